/*
 * Reads a show log, a SQLite file, without writing to it, through a Qt SQL connection whose name
 * is unique to each HistoryReader. open() checks the file and its schema version and closes again
 * on any problem. Every query method first checks isOpen() and returns an empty or zero result on
 * a closed reader or a failed query. The event queries share one column list, one filter builder
 * and one row decoder, so a new column or filter must be added to all three. measurements() joins
 * the per-minute rows and the raw samples of one dimmer into one list ordered by time.
 */
#include "historyreader.h"

#include "historystore.h"
#include "historywriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace {

// Numbers the connection names, e.g. "showlog-reader-1" then "-2". It is atomic so that readers
// created on different threads still get distinct names.
std::atomic<int> s_readers{0};

// An IPv4 address and its IPv4-mapped IPv6 form both give the dotted IPv4 text, so either form of
// one dimmer looks up the same row.
QString addressKey(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

// The WHERE clause of `f` and its values, in order.
QString whereClause(const EventFilter &f, QVariantList &values)
{
    // Each placeholder is matched by one entry appended to values in the same order. Example: from
    // plus two addresses gives " WHERE e.t >= ? AND d.address IN (?,?)" with values [fromMs, a1,
    // a2]. An empty filter gives an empty string.
    QStringList terms;
    if (f.from.isValid()) {
        terms << QStringLiteral("e.t >= ?");
        values << f.from.toMSecsSinceEpoch();
    }
    if (f.until.isValid()) {
        // The upper bound is exclusive, so consecutive ranges never count an event twice.
        terms << QStringLiteral("e.t < ?");
        values << f.until.toMSecsSinceEpoch();
    }
    if (!f.addresses.isEmpty()) {
        QStringList marks;
        for (const QHostAddress &a : f.addresses) {
            marks << QStringLiteral("?");
            values << addressKey(a);
        }
        terms << QStringLiteral("d.address IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    if (!f.kinds.isEmpty()) {
        QStringList kinds;
        // Kinds are written into the text as integers rather than bound.
        for (ShowEvent::Kind k : f.kinds)
            kinds << QString::number(int(k));
        // Sorting gives the same SQL text for the same set of kinds in any order.
        kinds.sort();
        terms << QStringLiteral("e.kind IN (%1)").arg(kinds.join(QLatin1Char(',')));
    }
    if (!f.events.isEmpty()) {
        QStringList marks;
        for (const QString &e : f.events) {
            marks << QStringLiteral("?");
            values << e;
        }
        terms << QStringLiteral("e.event IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    if (f.activeOnly)
        terms << QStringLiteral("e.open = 1");
    return terms.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + terms.join(QLatin1String(" AND "));
}

// The column indexes follow the order of EventColumns. A NULL duration becomes -1, and times are
// read as UTC milliseconds.
ShowEvent eventFrom(const QSqlQuery &q)
{
    ShowEvent e;
    e.id = q.value(0).toLongLong();
    e.time = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC);
    e.address = QHostAddress(q.value(2).toString());
    e.name = q.value(3).toString();
    e.event = q.value(4).toString();
    e.place = q.value(5).toString();
    e.state = q.value(6).toString();
    e.durationS = q.value(7).isNull() ? -1 : q.value(7).toDouble();
    e.active = q.value(8).toInt() != 0;
    return e;
}

// The column order here is the one eventFrom reads; both must change together.
const char *const EventColumns =
    "SELECT e.id, e.t, d.address, e.name, e.event, e.place, e.state, "
    "e.duration, e.open FROM events e JOIN dimmers d ON d.id = e.dimmer";

} // namespace

HistoryReader::HistoryReader() : m_connection(QStringLiteral("showlog-reader-%1").arg(++s_readers))
{}

HistoryReader::~HistoryReader()
{
    close();
}

bool HistoryReader::open(const QString &path, QString *error)
{
    // Closing first lets the reader be reopened under the same connection name.
    close();
    // Stores the reason only when the caller passed somewhere to put it, then leaves the reader
    // closed and returns false.
    const auto failWith = [this, error](const QString &why) {
        if (error)
            *error = why;
        close();
        return false;
    };
    if (!QFileInfo(path).isFile())
        return failWith(
            QCoreApplication::translate("HistoryStore", "There is no show log at %1.").arg(path));
    QString problem;
    {
        // The block limits the lifetime of db, so no handle to the connection is still alive when
        // failWith's close() removes it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(path);
        // Read-only, and waits up to a second on a locked file instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (!db.open()) {
            problem = HistorySchema::reason(db.lastError());
        } else {
            // A negative version means the version query itself failed. Zero means a file without
            // the show log schema. Anything above SchemaVersion is refused because this code may
            // not understand it.
            const int version = HistorySchema::version(db);
            if (version < 0)
                problem = HistorySchema::reason(db.lastError());
            else if (version > HistoryStore::SchemaVersion)
                problem = QCoreApplication::translate(
                    "HistoryStore", "The show log was written by a newer version of the program.");
            else if (version < 1)
                problem = QCoreApplication::translate("HistoryStore",
                                                      "The file is not a show log or is damaged.");
        }
    }
    if (!problem.isEmpty())
        return failWith(problem);
    return true;
}

bool HistoryReader::isOpen() const
{
    // contains() comes first, so a reader that was never opened reports false without touching an
    // unknown connection.
    return QSqlDatabase::contains(m_connection) &&
           QSqlDatabase::database(m_connection, false).isOpen();
}

void HistoryReader::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // Scoped for the same reason as in open(): removeDatabase needs every handle released.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QList<ShowEvent> HistoryReader::events(const EventFilter &f, int limit, int offset,
                                       bool activeFirst) const
{
    QList<ShowEvent> out;
    if (!isOpen())
        return out;
    QVariantList values;
    QString sql = QLatin1String(EventColumns) + whereClause(f, values);
    // The id breaks ties between events with the same timestamp, so pages taken with limit and
    // offset do not overlap or skip rows.
    sql += activeFirst ? QStringLiteral(" ORDER BY e.open DESC, e.t DESC, e.id DESC")
                       : QStringLiteral(" ORDER BY e.t DESC, e.id DESC");
    // A limit of -1 with offset 0 adds nothing. Limit 50 with offset 100 gives " LIMIT 50 OFFSET
    // 100". A negative limit with a positive offset gives LIMIT -1, which SQLite treats as no
    // limit.
    if (limit >= 0 || offset > 0)
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(qMax(0, offset));
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : qAsConst(values))
        q.addBindValue(v);
    if (!q.exec())
        return out;
    while (q.next())
        out.append(eventFrom(q));
    return out;
}

// Oldest first and unpaged, unlike events().
QList<ShowEvent> HistoryReader::eventsInOrder(const EventFilter &f) const
{
    QList<ShowEvent> out;
    if (!isOpen())
        return out;
    QVariantList values;
    const QString sql = QLatin1String(EventColumns) + whereClause(f, values) +
                        QStringLiteral(" ORDER BY e.t, e.id");
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : qAsConst(values))
        q.addBindValue(v);
    if (!q.exec())
        return out;
    while (q.next())
        out.append(eventFrom(q));
    return out;
}

int HistoryReader::eventCount(const EventFilter &f) const
{
    if (!isOpen())
        return 0;
    QVariantList values;
    // Uses the same join and filter as events(), so the count matches the rows that events() would
    // list without a limit.
    const QString sql =
        QStringLiteral("SELECT count(*) FROM events e JOIN dimmers d ON d.id = e.dimmer") +
        whereClause(f, values);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(sql);
    for (const QVariant &v : qAsConst(values))
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toInt();
}

QList<MeasurementSample> HistoryReader::measurements(const QHostAddress &a, const QDateTime &from,
                                                     const QDateTime &until) const
{
    QList<MeasurementSample> out;
    if (!isOpen())
        return out;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery dimmer(db);
    // An address with no dimmer row returns an empty list.
    dimmer.prepare(QStringLiteral("SELECT id, address, name FROM dimmers WHERE address = ?"));
    dimmer.addBindValue(addressKey(a));
    if (!dimmer.exec() || !dimmer.next())
        return out;
    const qint64 id = dimmer.value(0).toLongLong();
    const QHostAddress address(dimmer.value(1).toString());
    const QString name = dimmer.value(2).toString();
    // An invalid bound becomes the extreme qint64, so that end of the range is open.
    const qint64 fromMs =
        from.isValid() ? from.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    const qint64 untilMs =
        until.isValid() ? until.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    constexpr int N = MeasurementSample::ValueCount;

    QSqlQuery minutes(db);
    minutes.setForwardOnly(true);
    minutes.prepare(QStringLiteral("SELECT * FROM minutes WHERE dimmer = ? AND t >= ? AND t < ? "
                                   "ORDER BY t"));
    minutes.addBindValue(id);
    minutes.addBindValue(fromMs);
    minutes.addBindValue(untilMs);
    if (minutes.exec()) {
        while (minutes.next()) {
            MeasurementSample s;
            s.time = QDateTime::fromMSecsSinceEpoch(minutes.value(1).toLongLong(), Qt::UTC);
            s.address = address;
            s.name = name;
            s.folded = true;
            // Minute rows hold the time in column 1 and the count in column 2. From column 3 on
            // there is one minimum, value, maximum triple per value; value i=1 uses columns 6, 7
            // and 8.
            s.count = minutes.value(2).toInt();
            for (int i = 0; i < N; ++i) {
                s.minimum[i] = HistorySchema::fromStored(minutes.value(3 + 3 * i).toDouble());
                s.setValue(i, HistorySchema::fromStored(minutes.value(4 + 3 * i).toDouble()));
                s.maximum[i] = HistorySchema::fromStored(minutes.value(5 + 3 * i).toDouble());
            }
            out.append(s);
        }
    }
    QSqlQuery samples(db);
    samples.setForwardOnly(true);
    samples.prepare(QStringLiteral("SELECT * FROM samples WHERE dimmer = ? AND t >= ? AND t < ? "
                                   "ORDER BY t"));
    samples.addBindValue(id);
    samples.addBindValue(fromMs);
    samples.addBindValue(untilMs);
    if (samples.exec()) {
        // Only the boundary between the two lists is checked. The stable sort runs only when the
        // first sample is older than the last minute row, and it keeps the order of equal times.
        const int minuteRows = out.size();
        while (samples.next()) {
            MeasurementSample s;
            s.time = QDateTime::fromMSecsSinceEpoch(samples.value(1).toLongLong(), Qt::UTC);
            s.address = address;
            s.name = name;
            for (int i = 0; i < N; ++i) {
                // Raw sample values start at column 2. A single reading is its own minimum and
                // maximum.
                const double v = HistorySchema::fromStored(samples.value(2 + i).toDouble());
                s.setValue(i, v);
                s.minimum[i] = s.maximum[i] = v;
            }
            out.append(s);
        }
        // Minute rows are older than every sample kept, but a change of the
        // limits may leave them interleaved.
        if (minuteRows > 0 && out.size() > minuteRows &&
            out.at(minuteRows).time < out.at(minuteRows - 1).time)
            std::stable_sort(out.begin(), out.end(),
                             [](const MeasurementSample &x, const MeasurementSample &y) {
                                 return x.time < y.time;
                             });
    }
    return out;
}

QList<QPair<QHostAddress, QString>> HistoryReader::dimmers() const
{
    QList<QPair<QHostAddress, QString>> out;
    if (!isOpen())
        return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT address, name FROM dimmers")))
        return out;
    while (q.next())
        out.append(qMakePair(QHostAddress(q.value(0).toString()), q.value(1).toString()));
    std::sort(out.begin(), out.end(), [](const auto &x, const auto &y) {
        bool okX = false, okY = false;
        const quint32 vx = x.first.toIPv4Address(&okX), vy = y.first.toIPv4Address(&okY);
        return okX && okY ? vx < vy : x.first.toString() < y.first.toString();
    });
    return out;
}

bool HistoryReader::isActive(const ShowEvent &raised) const
{
    if (!isOpen() || !raised.isRaised())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // A stored event is looked up by id. An event without an id counts as active when any open
    // event matches its dimmer, event and place.
    if (raised.id > 0) {
        q.prepare(QStringLiteral("SELECT open FROM events WHERE id = ?"));
        q.addBindValue(raised.id);
    } else {
        q.prepare(
            QStringLiteral("SELECT count(*) FROM events e JOIN dimmers d ON d.id = e.dimmer "
                           "WHERE e.open = 1 AND d.address = ? AND e.event = ? AND e.place = ?"));
        q.addBindValue(addressKey(raised.address));
        q.addBindValue(raised.event);
        // A null place is bound as an empty string rather than NULL, since NULL never compares
        // equal in SQL.
        q.addBindValue(raised.place.isNull() ? QStringLiteral("") : raised.place);
    }
    // A failed query answers false.
    return q.exec() && q.next() && q.value(0).toInt() != 0;
}

QPair<QDateTime, QDateTime> HistoryReader::span() const
{
    QPair<QDateTime, QDateTime> out;
    if (!isOpen())
        return out;
    // Gives the earliest and latest time over events, samples and minute rows. min() and max()
    // skip NULLs, so dimmers without samples do not matter. When nothing is stored at all, both
    // times stay null.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Per dimmer, so that each minimum and maximum is one look into the key.
    if (!q.exec(QStringLiteral(
            "SELECT min(a), max(b) FROM ("
            "SELECT min(t) a, max(t) b FROM events UNION ALL "
            "SELECT (SELECT min(t) FROM samples WHERE dimmer = d.id), "
            "(SELECT max(t) FROM samples WHERE dimmer = d.id) FROM dimmers d UNION ALL "
            "SELECT (SELECT min(t) FROM minutes WHERE dimmer = d.id), "
            "(SELECT max(t) FROM minutes WHERE dimmer = d.id) FROM dimmers d)")) ||
        !q.next() || q.value(0).isNull())
        return out;
    out.first = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC);
    out.second = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC);
    return out;
}
