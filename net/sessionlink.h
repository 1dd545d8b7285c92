#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QTcpSocket;

// How a job of a DeviceSession, or the opening of its connection, ended.
enum class SessionOutcome { Done, Failed, Cancelled };

// The connection of a DeviceSession to its dimmer: the socket and where it
// goes, the log-in the connection holds, opening it within a budget (asking a
// restarting dimmer again and again), getting it back after a loss with
// pauses that grow with the attempts, and the count of its ends, so that each
// loss is told once and a job knows the connection it began on. The socket's
// events are the session's to handle; it learns here what they mean for the
// connection.
class SessionLink : public QObject
{
    Q_OBJECT

public:
    // While a dimmer restarts on its new address, a connection attempt is
    // refused at once; it is repeated after this pause.
    static constexpr int RestartPollMs = 250;

    using Opened = std::function<void(SessionOutcome outcome, QAbstractSocket::SocketError reason)>;

    SessionLink(const QHostAddress &address, bool loginRequired, const QString &password,
                QObject *parent);

    QTcpSocket *socket() const { return m_socket; }
    QHostAddress address() const { return m_address; }
    void setAddress(const QHostAddress &address) { m_address = address; }
    bool isConnected() const;

    bool loginRequired() const { return m_loginRequired; }
    // The password of the next log-ins.
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    // The dimmer now asks for `password` (or for none): the connection must
    // log in afresh.
    void setLogin(bool required, const QString &password);
    // The connection there is now has been logged in; every new connection
    // and every loss forgets it.
    bool isLoggedIn() const { return m_loggedIn; }
    void setLoggedIn(bool loggedIn) { m_loggedIn = loggedIn; }

    // Opens the connection (see DeviceSession::open). While it is being
    // opened, the socket's connection and errors are the opening's.
    void open(int timeoutMs, bool keepTrying, Opened done);
    bool isOpening() const { return bool(m_openDone); }
    // An attempt of the opening failed with `error`: a restarting dimmer is
    // asked again while the budget lasts, else the opening ends.
    void openAttemptFailed(QAbstractSocket::SocketError error);
    // The socket has connected: a new connection, whose end is yet to be
    // counted. True when it ends the opening, false when it is a connection
    // got back after a loss.
    bool connectionMade();

    // Reconnection after a loss: the attempt starts after `delayMs` (0: now)
    // unless one is already waiting. The attempts since the last good
    // exchange are counted here.
    bool reconnectPending() const { return m_retryTimer.isActive(); }
    int takeRetryAttempt() { return m_retryAttempt++; }
    void resetRetryAttempts() { m_retryAttempt = 0; }
    void reconnectAfter(int delayMs);

    // Which connection this is: it changes with every end.
    quint64 connectionId() const { return m_connectionId; }
    // The connection there was has ended (closed, reset, broken off). False
    // when its end has been counted already: the error and the
    // disconnection of one loss both come here, and so do the refusals of
    // the attempts to get it back, which end no connection.
    bool countEnd();
    // Why a connection ended, for the user.
    static QString lossReason(QAbstractSocket::SocketError error);

    // Ends the connection for good and hands back the opening's callback,
    // if one is waiting, for the caller to tell of the end.
    Opened close();

private:
    void endOpen(SessionOutcome outcome, QAbstractSocket::SocketError reason);

    QTcpSocket *m_socket;
    QHostAddress m_address;
    bool m_loginRequired;
    QString m_password;
    bool m_loggedIn = false;
    bool m_closed = false;

    int m_retryAttempt = 0;
    QTimer m_retryTimer; // the pause before the next reconnection attempt
    // Counts the ends of connections: a job whose connection is not the
    // current one any more must not go on.
    quint64 m_connectionId = 0;
    bool m_endCounted = false;

    // Opening.
    Opened m_openDone;
    QTimer m_openTimer; // the whole opening's budget
    QTimer m_openRetry; // the pause before asking a restarting dimmer again
    bool m_keepTrying = false;
    QAbstractSocket::SocketError m_openReason = QAbstractSocket::UnknownSocketError;
};
