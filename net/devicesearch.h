#pragma once

#include "deviceinfo.h"
#include "hostnetwork.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

class QUdpSocket;

// One discovery run: sends the request to every target, waits up to 1000 ms
// for a first answer, then collects answers for 2000 ms. The run is driven by
// timers and never blocks its thread: start() returns at once and finished()
// brings the records.
class DeviceSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int SendTimeoutMs = 500;
    static constexpr int FirstAnswerTimeoutMs = 1000;
    static constexpr int CollectMs = 2000;
    static constexpr int PassMs = 100;

    explicit DeviceSearch(const HostNetwork &network = HostNetwork::system(),
                          QObject *parent = nullptr);
    ~DeviceSearch() override;

    // Explicit destinations replace the interface broadcasts.
    void setTargets(const QList<QHostAddress> &targets);
    // Destination port, 6667 unless a test says otherwise.
    void setPort(quint16 port);

    // With exactly one interface: 255.255.255.255; otherwise the broadcast
    // address of every IPv4 entry (null for entries without one, whose send fails).
    static QList<QHostAddress> broadcastTargets(const QList<HostInterface> &interfaces);
    // The destinations of the next run.
    QList<QHostAddress> targets() const;

    // Starts the search (one request per distinct destination); finished()
    // follows with one record per answering address (its first valid answer),
    // in arrival order.
    void start();
    // The same, waiting for the end in an event loop of its own (for callers
    // that have nothing else to do meanwhile).
    QList<DeviceInfo> run();

signals:
    void finished(QList<DeviceInfo> devices);

private:
    void firstAnswer();
    void collect();
    void finish();

    const HostNetwork &m_network;
    QList<QHostAddress> m_targets;
    bool m_explicitTargets = false;
    quint16 m_port;
    QUdpSocket *m_socket = nullptr;
    QList<DeviceInfo> m_devices;
    QTimer m_firstAnswerTimer;
    QTimer m_passTimer;
    QElapsedTimer m_collecting;
    bool m_running = false;
};
