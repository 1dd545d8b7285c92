#pragma once

#include "deviceinfo.h"
#include "devicesession.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;

// The manager's connections: every DeviceSession in the order it was made,
// those still being opened too. Sessions are made and closed here, and
// found again by their socket; what a session reports about its connection
// comes out of here with the session it concerns.
class SessionRegistry : public QObject
{
    Q_OBJECT

public:
    // Connections and downloads of a large rig are started this many at a
    // time per pass of the event loop.
    static constexpr int SessionsPerTurn = 16;

    explicit SessionRegistry(QObject *parent);

    DeviceSession *create(const DeviceInfo &device, const QString &password);
    // Takes `session` out of the list and closes it; it is deleted from the
    // event loop.
    void close(DeviceSession *session);
    // Closes every session at once, for the end of the manager: nothing
    // they still emit reaches anyone.
    void closeAll();

    // Every session, in the order it was made.
    QList<DeviceSession *> all() const { return m_sessions; }
    // The sessions that are part of the rig (connected and logged in once).
    QList<DeviceSession *> established() const;
    // The sessions of the rig whose dimmer is at `addr` (by its IPv4 address).
    QList<DeviceSession *> establishedAt(const QHostAddress &addr) const;
    DeviceSession *sessionOf(QTcpSocket *sock) const;
    bool contains(const DeviceSession *session) const;

    // Runs step(0) .. step(count - 1), SessionsPerTurn of them per pass of the event loop.
    void inTurns(int count, std::function<void(int)> step, int first = 0);

signals:
    // `session`'s socket reported `error`; an answer that did not come within
    // its budget comes as SocketTimeoutError.
    void sessionError(DeviceSession *session, QAbstractSocket::SocketError error);
    // `session`'s dimmer refused the log-in of a connection that needed one again.
    void sessionLoginRefused(DeviceSession *session);

private:
    QList<DeviceSession *> m_sessions;
};
