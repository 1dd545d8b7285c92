#pragma once

#include "showevent.h"
#include "statusinfo.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

// What changed between two status records of one dimmer, as events without
// time, address or duration: every alarm flag that went on ("raised") or off
// ("cleared") with its place, and every channel whose input went to the
// no-signal source or back ("signalLost"). With no previous record
// (`previous` null), every flag that is set is raised. Pure.
QList<ShowEvent> deriveStatusChanges(const StatusInfo *previous, const StatusInfo &next);

// Derives the events of a show from what the connection manager reports,
// one dimmer at a time: it keeps each dimmer's last status record and the
// conditions still open (alarms, signal losses, a lost connection) with the
// time they began, so that a clear carries its duration. Holds no clock:
// every call is given its time.
class ShowEventDeriver
{
public:
    // A new status record of `addr`. The first after a lost connection
    // clears the loss; the first of a dimmer not seen before raises whatever
    // is set and clears any condition left open by `resume` that is no
    // longer set.
    QList<ShowEvent> status(const QHostAddress &addr, const StatusInfo &info,
                            const QDateTime &time);
    // The connection to `addr` went (once per loss; a dimmer never seen
    // answering is not reported).
    QList<ShowEvent> connectionLost(const QHostAddress &addr, const QDateTime &time);
    // Single happenings.
    QList<ShowEvent> loginRefused(const QHostAddress &addr, const QDateTime &time);
    QList<ShowEvent> configSent(const QHostAddress &addr, const QDateTime &time);
    QList<ShowEvent> configChecked(const QHostAddress &addr, bool matches, const QDateTime &time);
    QList<ShowEvent> errorsCleared(const QHostAddress &addr, const QDateTime &time);
    // The conditions the store still holds open from an earlier session,
    // so that they go on (or are cleared) rather than raised twice.
    void resume(const QList<ShowEvent> &stillActive);
    // The open conditions of every dimmer, oldest first.
    QList<ShowEvent> openConditions() const;
    // The dimmer's name as its last status gave it ("" when none yet).
    QString nameOf(const QHostAddress &addr) const;
    bool isConnected(const QHostAddress &addr) const;
    // Forgets a dimmer taken out of the rig, its open conditions staying open.
    void forget(const QHostAddress &addr);

private:
    struct Dimmer
    {
        bool seen = false; // a status record has come in this session
        bool lost = false;
        StatusInfo last;
        QString name;
        QHash<QString, ShowEvent> open; // "event|place" -> its raise
    };
    ShowEvent make(const QHostAddress &addr, const Dimmer &d, const QString &event,
                   const QString &place, const QString &state, const QDateTime &time) const;
    void raise(QList<ShowEvent> &out, const QHostAddress &addr, Dimmer &d, const QString &event,
               const QString &place, const QDateTime &time);
    void clear(QList<ShowEvent> &out, const QHostAddress &addr, Dimmer &d, const QString &event,
               const QString &place, const QDateTime &time);
    static QString key(const QString &event, const QString &place);
    static QString addressKey(const QHostAddress &addr);

    QHash<QString, Dimmer> m_dimmers;
};
