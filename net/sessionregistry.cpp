#include "sessionregistry.h"

#include <QTcpSocket>
#include <QTimer>

SessionRegistry::SessionRegistry(QObject *parent) : QObject(parent) {}

DeviceSession *SessionRegistry::create(const DeviceInfo &device, const QString &password)
{
    auto *session = new DeviceSession(device.address, device.loginRequired, password, this);
    connect(
        session, &DeviceSession::socketError, this,
        [this, session](QAbstractSocket::SocketError error) { emit sessionError(session, error); });
    connect(session, &DeviceSession::answerTimedOut, this,
            [this, session] { emit sessionError(session, QAbstractSocket::SocketTimeoutError); });
    connect(session, &DeviceSession::loginRefused, this,
            [this, session] { emit sessionLoginRefused(session); });
    m_sessions.append(session);
    return session;
}

void SessionRegistry::close(DeviceSession *session)
{
    m_sessions.removeAll(session);
    session->disconnect(this);
    session->close();
    // Queued signals that still name its socket stay harmless.
    session->deleteLater();
}

void SessionRegistry::closeAll()
{
    // The sessions go with their owner; their sockets are closed here, on
    // the worker thread, and nothing they still emit reaches anyone.
    const QList<DeviceSession *> sessions = m_sessions;
    for (DeviceSession *session : sessions) {
        session->disconnect(this);
        session->close();
    }
    m_sessions.clear();
}

QList<DeviceSession *> SessionRegistry::established() const
{
    QList<DeviceSession *> sessions;
    for (DeviceSession *session : m_sessions) {
        if (session->isEstablished())
            sessions.append(session);
    }
    return sessions;
}

QList<DeviceSession *> SessionRegistry::establishedAt(const QHostAddress &addr) const
{
    QList<DeviceSession *> sessions;
    for (DeviceSession *session : m_sessions) {
        if (session->isEstablished() && session->address().toIPv4Address() == addr.toIPv4Address())
            sessions.append(session);
    }
    return sessions;
}

DeviceSession *SessionRegistry::sessionOf(QTcpSocket *sock) const
{
    for (DeviceSession *session : m_sessions) {
        if (session->socket() == sock)
            return session;
    }
    return nullptr;
}

bool SessionRegistry::contains(const DeviceSession *session) const
{
    return m_sessions.contains(const_cast<DeviceSession *>(session));
}

void SessionRegistry::inTurns(int count, std::function<void(int)> step, int first)
{
    // A rig of hundreds of dimmers is set going a few at a time, each turn a
    // pass of the event loop of its own, so that answers, time-outs and the
    // window's requests are served in between.
    const int end = qMin(count, first + SessionsPerTurn);
    for (int i = first; i < end; ++i)
        step(i);
    if (end < count)
        QTimer::singleShot(0, this, [this, count, step, end] { inTurns(count, step, end); });
}
