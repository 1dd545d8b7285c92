#pragma once

#include "faultoptions.h"
#include "request.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>

class QTcpSocket;

// What a dimmer knows about the client of one connection.
struct ClientState
{
    QHostAddress local; // the dimmer's address the client reached
    QHostAddress peer;
    bool loggedIn = false;
};

// One client connection of a simulated dimmer: cuts the byte stream into
// request frames, keeps the connection's log-in state, and sends answers one
// after the other, with the delays, splits, garbage and drops the fault
// options ask for.
class DimmerConnection : public QObject
{
    Q_OBJECT
public:
    // A partial frame left alone this long is dropped when new bytes arrive,
    // so that one broken request does not spoil every later one.
    static constexpr int StaleFrameMs = 2000;

    // Takes ownership of the connected `socket`.
    DimmerConnection(QTcpSocket *socket, const FaultOptions *faults, QObject *parent = nullptr);

    enum class Cut { NeedMore, Frame, Malformed };

    QHostAddress localAddress() const { return m_client.local; }
    QHostAddress peerAddress() const { return m_client.peer; }
    QString peerText() const;
    ClientState &client() { return m_client; }

    // Takes the next request frame off the front of `buffer`. Malformed: the
    // announced length does not even cover the header, so there is no telling
    // where the next frame starts; `buffer` is emptied and `request.command`
    // is the frame's first byte.
    static Cut takeFrame(QByteArray &buffer, Request &request);

    // Queues one answer frame for the request `command`. `afterSent` runs once
    // the answer has been written, or when the connection ends before that.
    void sendAnswer(quint8 command, const QByteArray &answer,
                    const std::function<void()> &afterSent = {});
    // Closes the connection after writing what is already queued in the socket.
    void close();
    // Ends the connection at once with a reset, as a dimmer that loses power
    // does: nothing queued goes out, and the client sees the connection reset.
    void reset();

signals:
    void requestReceived(DimmerConnection *connection, const Request &request);
    void malformedFrame(DimmerConnection *connection, quint8 command, int announcedLength);
    void closed(DimmerConnection *connection);
    // The reboot fault's answer has gone out: the dimmer restarts now.
    void rebootDue(DimmerConnection *connection);

private slots:
    void readFrames();
    void socketClosed();

private:
    struct Outgoing
    {
        QByteArray bytes;
        int delayMs = 0;
        bool split = false;
        bool faulty = false; // the faults apply to its command
        std::function<void()> afterSent;
    };

    void sendNext();
    void finish(const Outgoing &outgoing);
    void runPendingCallbacks();

    QTcpSocket *m_socket;
    const FaultOptions *m_faults;
    ClientState m_client;
    quint16 m_peerPort = 0;
    QByteArray m_buffer;
    QElapsedTimer m_lastBytes;
    bool m_sending = false;
    bool m_closing = false;
    bool m_closedEmitted = false;
    int m_answers = 0;
    int m_faultyAnswers = 0; // of them, those the faults apply to
    bool m_rebootAfterAnswer = false;
    QList<Outgoing> m_queue;
    std::function<void()> m_inFlight;
};
