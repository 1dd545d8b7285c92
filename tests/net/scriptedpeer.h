#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// A stand-in dimmer for the exchange tests. It listens on 127.0.0.1, takes the
// request frames of one connection and answers each with the next scripted
// reply, piece by piece at the given delays. Move it to a thread of its own so
// that it answers while the test thread is blocked in an exchange; the other
// public functions may be called from any thread.
class ScriptedPeer : public QObject
{
    Q_OBJECT

public:
    struct Piece
    {
        int delayMs; // counted from the arrival of the request
        QByteArray bytes;
    };
    using Reply = QList<Piece>;

    explicit ScriptedPeer(QObject *parent = nullptr);

    // Queues the answer to the next request; an empty reply means silence.
    void addReply(const Reply &reply);
    // Convenience: the whole answer at once, right away.
    void addAnswer(const QByteArray &answer) { addReply({{0, answer}}); }
    // Every request frame received so far, in order.
    QList<QByteArray> requests() const;
    int piecesSent() const;
    quint16 port() const;

public slots:
    bool listen();

private slots:
    void takeConnection();
    void readRequests();

private:
    void sendPiece(const QByteArray &bytes);

    mutable QMutex m_mutex;
    QTcpServer *m_server = nullptr;
    QTcpSocket *m_connection = nullptr;
    QByteArray m_buffer;
    QList<Reply> m_replies;
    QList<QByteArray> m_requests;
    int m_piecesSent = 0;
    quint16 m_port = 0;
};
