#pragma once

#include "measurementsample.h"
#include "showevent.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

inline uint qHash(ShowEvent::Kind kind, uint seed = 0)
{
    return ::qHash(int(kind), seed);
}

// Which events a reader returns.
struct EventFilter
{
    QDateTime from, until;         // invalid = open; `until` is exclusive
    QList<QHostAddress> addresses; // empty = every dimmer
    QSet<ShowEvent::Kind> kinds;   // empty = every kind
    QStringList events;            // empty = every event word
    bool activeOnly = false;       // raised and not cleared yet
};

// The read side of the show log: a read-only connection of its own to the
// store's file, used on the thread that made it. It reads what the writer
// has committed, while the writer goes on (WAL).
class HistoryReader
{
public:
    HistoryReader();
    ~HistoryReader();
    HistoryReader(const HistoryReader &) = delete;
    HistoryReader &operator=(const HistoryReader &) = delete;

    // False with the reason in `error` when the file is missing, not a show
    // log or from a newer version.
    bool open(const QString &path, QString *error = nullptr);
    bool isOpen() const;
    void close();

    // Events newest first; alarms still active first when `activeFirst`.
    QList<ShowEvent> events(const EventFilter &f, int limit = -1, int offset = 0,
                            bool activeFirst = true) const;
    int eventCount(const EventFilter &f) const;
    // Events oldest first, as `zq707ctl log` prints them.
    QList<ShowEvent> eventsInOrder(const EventFilter &f) const;
    // The samples of `a` from `from` (inclusive) to `until` (exclusive),
    // oldest first: every sample where they are kept, folded minute rows
    // where they are older.
    QList<MeasurementSample> measurements(const QHostAddress &a, const QDateTime &from,
                                          const QDateTime &until) const;
    // Every dimmer in the store with its last known name, by address.
    QList<QPair<QHostAddress, QString>> dimmers() const;
    // A "raised" event not cleared yet.
    bool isActive(const ShowEvent &raised) const;
    // The time of the oldest and newest event or sample (invalid when empty).
    QPair<QDateTime, QDateTime> span() const;

private:
    QString m_connection;
};
