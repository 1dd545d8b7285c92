#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>

class QUdpSocket;

// Stand-in dimmers for discovery runs: UDP sockets bound to loopback
// addresses, each answering a valid discovery request with its scripted
// datagrams. Move the object to a thread of its own before start(), so that
// it answers while the test thread is blocked in a run; the other public
// functions may be called from any thread.
class UdpResponders : public QObject
{
    Q_OBJECT

public:
    struct Responder
    {
        QHostAddress address;
        QList<QByteArray> answers;
        int delayMs = 0;
    };

    explicit UdpResponders(quint16 port, QObject *parent = nullptr);

    // Only before start().
    void add(const Responder &responder);
    // The datagrams responder `index` received.
    QList<QByteArray> received(int index) const;

public slots:
    bool start();

private:
    void readRequests(int index);

    const quint16 m_port;
    QList<Responder> m_responders;
    QList<QUdpSocket *> m_sockets;
    mutable QMutex m_mutex;
    QList<QList<QByteArray>> m_received;
};
