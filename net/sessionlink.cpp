/*
 * Keeps one dimmer connection for a session: opening it under a time budget, retrying refused
 * attempts, reconnecting after losses and counting connection ends. open() stores a callback that
 * endOpen() calls at most once, on a connection, a final failure or the end of the budget, unless
 * close() hands it back first. Each counted end bumps the connection id and forgets the log-in.
 */
#include "sessionlink.h"

#include "deviceprotocol.h"
#include "devicesession.h"

#include <QTcpSocket>
#include <QtDebug>

// The texts go out under the session's name (DeviceSession::tr): the
// translations know them by it.

SessionLink::SessionLink(const QHostAddress &address, bool loginRequired, const QString &password,
                         QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
    , m_address(address)
    , m_loginRequired(loginRequired)
    , m_password(password)
{
    for (QTimer *timer : {&m_retryTimer, &m_openTimer, &m_openRetry})
        timer->setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { reconnectAfter(0); });
    // The budget ran out: with keepTrying the last attempt's error is reported instead of a plain
    // time-out, since refusals were what kept the opening going.
    connect(&m_openTimer, &QTimer::timeout, this, [this] {
        m_openRetry.stop();
        m_socket->abort();
        endOpen(SessionOutcome::Failed,
                m_keepTrying ? m_openReason : QAbstractSocket::SocketTimeoutError);
    });
    connect(&m_openRetry, &QTimer::timeout, this, [this] {
        if (m_openTimer.isActive())
            m_socket->connectToHost(m_address, Protocol::DevicePort, QIODevice::ReadWrite);
    });
}

bool SessionLink::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void SessionLink::setLogin(bool required, const QString &password)
{
    m_loginRequired = required;
    m_password = password;
    // The connection was opened without a password, or with the one that no
    // longer holds.
    m_loggedIn = false;
}

void SessionLink::open(int timeoutMs, bool keepTrying, Opened done)
{
    m_openDone = std::move(done);
    m_keepTrying = keepTrying;
    // Reset so that a budget ending before any refusal reports a time-out.
    m_openReason = QAbstractSocket::SocketTimeoutError;
    m_openTimer.start(timeoutMs);
    m_socket->connectToHost(m_address, Protocol::DevicePort, QIODevice::ReadWrite);
}

void SessionLink::openAttemptFailed(QAbstractSocket::SocketError error)
{
    m_openReason = error;
    // With 1000 ms left the next attempt comes after 250 ms; with 100 ms left, after 100 ms.
    const int left = m_openTimer.remainingTime();
    if (m_keepTrying && left > 0) {
        // Refused: the dimmer is not listening on its new address yet.
        m_socket->abort();
        m_openRetry.start(qMin(RestartPollMs, left));
        return;
    }
    m_openTimer.stop();
    m_socket->abort();
    endOpen(SessionOutcome::Failed, error);
}

void SessionLink::endOpen(SessionOutcome outcome, QAbstractSocket::SocketError reason)
{
    m_openTimer.stop();
    m_openRetry.stop();
    // Taken out of the member before the call, so a callback that starts a new opening keeps its
    // own new callback.
    auto done = std::move(m_openDone);
    m_openDone = nullptr;
    if (done)
        done(outcome, reason);
}

bool SessionLink::connectionMade()
{
    m_endCounted = false;
    // A connection made with no opening waiting is one got back after a loss.
    if (!m_openDone)
        return false;
    endOpen(SessionOutcome::Done, QAbstractSocket::UnknownSocketError);
    return true;
}

void SessionLink::reconnectAfter(int delayMs)
{
    if (m_closed)
        return;
    if (delayMs > 0) {
        m_retryTimer.start(delayMs);
        return;
    }
    // A socket already connecting or connected is left alone, so overlapping retries start only
    // one attempt.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    m_loggedIn = false;
    qDebug() << "Try reconnect" << m_address;
    m_socket->connectToHost(m_address, Protocol::DevicePort, QIODevice::ReadWrite);
}

bool SessionLink::countEnd()
{
    if (m_endCounted)
        return false;
    m_endCounted = true;
    ++m_connectionId;
    m_loggedIn = false;
    return true;
}

QString SessionLink::lossReason(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        return DeviceSession::tr("the dimmer closed or reset the connection");
    case QAbstractSocket::NetworkError:
        return DeviceSession::tr("the connection broke off");
    default:
        return DeviceSession::tr("the connection was lost");
    }
}

SessionLink::Opened SessionLink::close()
{
    // Set first: reconnectAfter() ignores every call from now on.
    m_closed = true;
    for (QTimer *timer : {&m_retryTimer, &m_openTimer, &m_openRetry})
        timer->stop();
    // A live connection is closed gracefully, letting bytes already written go out; any other
    // state is dropped at once.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->disconnectFromHost();
    else
        m_socket->abort();
    auto openDone = std::move(m_openDone);
    m_openDone = nullptr;
    return openDone;
}
