#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// The wait of a DeviceSession until answers that came too late have stopped
// arriving on its socket, dropping them: the line must have been quiet one
// answer budget, and the wait ends after LimitMs at most. Quiet is what is
// hoped for here, so the end of the wait is no time-out.
class LateAnswerDrain : public QObject
{
    Q_OBJECT

public:
    static constexpr int QuietMs = 1000;
    static constexpr int LimitMs = 5000;

    LateAnswerDrain(QTcpSocket *socket, QObject *parent);

    void start();
    // Bytes have arrived: they are dropped, and the quiet counts afresh.
    void read();
    // The connection is back after a loss: the quiet counts from now, within the limit.
    void reconnected();
    void stop() { m_quiet.stop(); }

signals:
    // The line has been quiet long enough, or the limit is reached.
    void quiet();

private:
    QTcpSocket *m_socket;
    QTimer m_quiet;
    QElapsedTimer m_clock;
};
