/*
 * Keeps the show log's SQLite file on the writer's thread: opens it in WAL mode, brings its schema
 * up to date, writes each poll round as one transaction and folds and prunes old rows. open must
 * succeed first; it loads the known dimmers into m_dimmers and sets m_ok, and writeRound and
 * maintain do nothing without it. dimmerId maps an address to a row id, adding or renaming dimmers
 * as rounds name them. Every SQL error goes through fail, which rolls back, clears m_ok, reports a
 * reason from HistorySchema::reason and queues close.
 */
#include "historywriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtMath>

#include <atomic>

namespace {

// Value columns in MeasurementSample's index order; the sample insert binds s.value(i) by
// position, so this order must match the index order.
const char *const ValueColumns[MeasurementSample::ValueCount] = {
    "v1", "v2", "v3", "current", "frequency", "temp1", "temp2", "fan1", "fan2"};

QString sampleColumns()
{
    QStringList names;
    for (const char *c : ValueColumns)
        names.append(QLatin1String(c));
    return names.join(QLatin1Char(','));
}

// Three columns per value, _min, _mean and _max, in the same order as the min, avg and max
// aggregates runMaintenance builds, since INSERT ... SELECT pairs them by position.
QString minuteColumns()
{
    QStringList names;
    for (const char *c : ValueColumns) {
        const QString n = QLatin1String(c);
        names << n + QLatin1String("_min") << n + QLatin1String("_mean")
              << n + QLatin1String("_max");
    }
    return names.join(QLatin1Char(','));
}

// Version 1: dimmers by address, events, every sample, minute rows.
QStringList schemaVersion1()
{
    QStringList sql = {
        QStringLiteral("CREATE TABLE dimmers(id INTEGER PRIMARY KEY, address TEXT NOT NULL "
                       "UNIQUE, name TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE events(id INTEGER PRIMARY KEY, t INTEGER NOT NULL, "
                       "dimmer INTEGER NOT NULL REFERENCES dimmers(id), name TEXT NOT NULL, "
                       "event TEXT NOT NULL, place TEXT NOT NULL, state TEXT NOT NULL, "
                       "duration REAL, kind INTEGER NOT NULL, open INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX events_by_time ON events(t)"),
        QStringLiteral("CREATE INDEX events_by_dimmer ON events(dimmer, t)"),
        QStringLiteral("CREATE INDEX events_open ON events(dimmer, event, place) WHERE open = 1"),
        // The tab's order: alarms still active first, then newest first.
        QStringLiteral("CREATE INDEX events_by_state ON events(open, t)"),
    };
    QStringList sampleDefs;
    for (const char *c : ValueColumns)
        sampleDefs.append(QLatin1String(c) + QLatin1String(" INTEGER"));
    // Samples are keyed by dimmer and millisecond time with no rowid, so under INSERT OR REPLACE a
    // second sample for the same dimmer and instant replaces the first.
    sql.append(QStringLiteral("CREATE TABLE samples(dimmer INTEGER NOT NULL, t INTEGER NOT NULL, "
                              "%1, PRIMARY KEY(dimmer, t)) WITHOUT ROWID")
                   .arg(sampleDefs.join(QLatin1Char(','))));
    QStringList minuteDefs;
    for (const char *c : ValueColumns) {
        const QString n = QLatin1String(c);
        minuteDefs << n + QLatin1String("_min INTEGER") << n + QLatin1String("_mean REAL")
                   << n + QLatin1String("_max INTEGER");
    }
    // Minute rows use the same key with t at the start of the minute; count is how many samples
    // went into the row.
    sql.append(QStringLiteral("CREATE TABLE minutes(dimmer INTEGER NOT NULL, t INTEGER NOT NULL, "
                              "count INTEGER NOT NULL, %1, PRIMARY KEY(dimmer, t)) WITHOUT ROWID")
                   .arg(minuteDefs.join(QLatin1Char(','))));
    return sql;
}

QString localized(const char *text)
{
    return QCoreApplication::translate("HistoryStore", text);
}

// Shared by every writer and atomic, so each writer gets a distinct Qt connection name even when
// several are made.
std::atomic<int> s_connections{0};

// An empty text, never NULL, for the NOT NULL columns.
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

namespace HistorySchema {

int version(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool migrate(QSqlDatabase &db, QString *error, bool *newer)
{
    *newer = false;
    const int from = version(db);
    if (from < 0) {
        *error = reason(db.lastError());
        return false;
    }
    if (from > HistoryStore::SchemaVersion) {
        *newer = true;
        *error = localized(QT_TRANSLATE_NOOP(
            "HistoryStore", "The show log was written by a newer version of the program."));
        return false;
    }
    if (from == HistoryStore::SchemaVersion)
        return true;
    // One list of statements per step, in order; a step is never changed
    // once released, a later version adds the next one.
    const QList<QStringList> steps = {schemaVersion1()};
    QSqlQuery q(db);
    // BEGIN IMMEDIATE takes the write lock at the start, so a file held by another writer fails
    // here, after the busy timeout, rather than midway through the steps.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = reason(q.lastError());
        return false;
    }
    // steps.at(v) takes a file from version v to v + 1: a new file reads 0 and runs schemaVersion1
    // alone, so steps needs one entry for each version below SchemaVersion.
    for (int v = from; v < HistoryStore::SchemaVersion; ++v) {
        for (const QString &sql : steps.at(v)) {
            if (!q.exec(sql)) {
                *error = reason(q.lastError());
                q.exec(QStringLiteral("ROLLBACK"));
                return false;
            }
        }
    }
    // user_version is set inside the same transaction, so a failed step or commit leaves both the
    // tables and the version as they were.
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(HistoryStore::SchemaVersion)) ||
        !q.exec(QStringLiteral("COMMIT"))) {
        *error = reason(q.lastError());
        q.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

qint64 toStored(double value)
{
    // Rounded to the nearest tenth: 230.47 becomes 2305, which fromStored reads back as 230.5.
    return qRound64(value * 10);
}

double fromStored(double stored)
{
    return stored / 10.0;
}

QString reason(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    const QString detail = error.text().trimmed();
    // SQLite's primary result codes (the low byte of an extended one).
    const int primary = code.toInt() & 0xff;
    switch (primary) {
    case 13: // SQLITE_FULL
        return localized(QT_TRANSLATE_NOOP("HistoryStore", "The disk is full."));
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return localized(
            QT_TRANSLATE_NOOP("HistoryStore", "The file is locked by another program."));
    case 14: // SQLITE_CANTOPEN
    case 23: // SQLITE_AUTH
    case 8:  // SQLITE_READONLY
        return localized(QT_TRANSLATE_NOOP("HistoryStore", "The file cannot be opened (%1)."))
            .arg(detail);
    case 26: // SQLITE_NOTADB
    case 11: // SQLITE_CORRUPT
        return localized(
            QT_TRANSLATE_NOOP("HistoryStore", "The file is not a show log or is damaged."));
    // Without a code it knows, the message text is searched for the locked and full cases before
    // the generic write failure carrying the driver's text.
    default:
        if (detail.contains(QLatin1String("locked"), Qt::CaseInsensitive))
            return localized(
                QT_TRANSLATE_NOOP("HistoryStore", "The file is locked by another program."));
        if (detail.contains(QLatin1String("full"), Qt::CaseInsensitive))
            return localized(QT_TRANSLATE_NOOP("HistoryStore", "The disk is full."));
        return localized(QT_TRANSLATE_NOOP("HistoryStore", "The file cannot be written (%1)."))
            .arg(detail);
    }
}

} // namespace HistorySchema

HistoryWriter::HistoryWriter(QObject *parent)
    : QObject(parent), m_connection(QStringLiteral("showlog-writer-%1").arg(++s_connections))
{}

HistoryWriter::~HistoryWriter()
{
    close();
}

// Runs one statement whose rows are not needed; false means fail has already rolled back and
// marked the writer failed.
bool HistoryWriter::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    return fail(q.lastError());
}

bool HistoryWriter::fail(const QSqlError &error)
{
    return fail(HistorySchema::reason(error));
}

bool HistoryWriter::fail(const QString &reason)
{
    // The rollback is sent whether or not a transaction is open, and its result is ignored.
    if (m_db.isOpen()) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    m_ok = false;
    emit failed(reason);
    // Closed once the statements of the caller are gone.
    QMetaObject::invokeMethod(this, &HistoryWriter::close, Qt::QueuedConnection);
    return false;
}

void HistoryWriter::open(const QString &path, const HistoryLimits &limits)
{
    m_limits = limits;
    const QFileInfo info(path);
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops the open.
    if (!QDir().mkpath(info.absolutePath())) {
        fail(localized(QT_TRANSLATE_NOOP("HistoryStore", "The file cannot be opened (%1)."))
                 .arg(localized(QT_TRANSLATE_NOOP("HistoryStore", "no folder %1"))
                          .arg(info.absolutePath())));
        return;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    // A lock held by someone else is waited for a moment, on this thread only.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1500"));
    if (!m_db.open()) {
        fail(m_db.lastError());
        return;
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next()) {
        fail(q.lastError());
        return;
    }
    const QString mode = q.value(0).toString();
    // A statement left open would hold up every COMMIT.
    q.finish();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        fail(
            localized(QT_TRANSLATE_NOOP("HistoryStore", "The file is locked by another program.")));
        return;
    }
    // In WAL mode NORMAL loses nothing committed when the program dies; only
    // a power cut may take the last rounds, and the file stays whole.
    if (!exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return;
    QString error;
    bool newer = false;
    if (!HistorySchema::migrate(m_db, &error, &newer)) {
        fail(error);
        return;
    }
    if (m_limits.maxSizeMB > 0) {
        QSqlQuery size(m_db);
        if (size.exec(QStringLiteral("PRAGMA page_size")) && size.next()) {
            // max_page_count counts pages, so megabytes are divided by the page size: 10 MB with
            // 4096-byte pages gives 10 × 1024 × 1024 / 4096 = 2560 pages, and at least 1 is kept.
            // A failure goes through exec and fail, which is why the connection is checked next.
            const qint64 pages = qint64(m_limits.maxSizeMB) * 1024 * 1024 / size.value(0).toInt();
            exec(QStringLiteral("PRAGMA max_page_count = %1").arg(qMax<qint64>(pages, 1)));
        }
    }
    if (!m_db.isOpen())
        return;
    QSqlQuery dimmers(m_db);
    if (!dimmers.exec(QStringLiteral("SELECT id, address, name FROM dimmers"))) {
        fail(dimmers.lastError());
        return;
    }
    // Filling the cache from the file lets later rounds reuse existing ids rather than insert an
    // address again, which the UNIQUE column would reject.
    while (dimmers.next())
        m_dimmers.insert(dimmers.value(1).toString(),
                         qMakePair(dimmers.value(0).toLongLong(), dimmers.value(2).toString()));
    m_ok = true;
    // Emitted only once the cache and m_ok are set, so the conditions reach the store from a
    // writer ready to take rounds.
    emit opened(loadOpen());
}

// Rows still marked open, oldest first, rebuilt as raised and active; when the query fails the
// list comes back empty and the writer is not marked failed.
QList<ShowEvent> HistoryWriter::loadOpen()
{
    QList<ShowEvent> out;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT e.id, e.t, d.address, e.name, e.event, e.place "
                               "FROM events e JOIN dimmers d ON d.id = e.dimmer "
                               "WHERE e.open = 1 ORDER BY e.t")))
        return out;
    while (q.next()) {
        ShowEvent e;
        e.id = q.value(0).toLongLong();
        e.time = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC);
        e.address = QHostAddress(q.value(2).toString());
        e.name = q.value(3).toString();
        e.event = q.value(4).toString();
        e.place = q.value(5).toString();
        e.state = QStringLiteral("raised");
        e.active = true;
        out.append(e);
    }
    return out;
}

qint64 HistoryWriter::dimmerId(const QHostAddress &address, const QString &name)
{
    // An IPv4 address, also in its IPv4-mapped IPv6 form, is keyed by its plain dotted text, so
    // both forms reach the same dimmer row; other addresses use their own text.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    const QString key = isV4 ? QHostAddress(v4).toString() : address.toString();
    const auto it = m_dimmers.find(key);
    if (it != m_dimmers.end()) {
        // An empty name never overwrites a known one; a different non-empty name updates both the
        // row and the cache.
        if (!name.isEmpty() && name != it->second) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("UPDATE dimmers SET name = ? WHERE id = ?"));
            q.addBindValue(name);
            q.addBindValue(it->first);
            if (!q.exec()) {
                fail(q.lastError());
                return -1;
            }
            it->second = name;
        }
        return it->first;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO dimmers(address, name) VALUES(?, ?)"));
    q.addBindValue(key);
    q.addBindValue(text(name));
    if (!q.exec()) {
        fail(q.lastError());
        return -1;
    }
    const qint64 id = q.lastInsertId().toLongLong();
    m_dimmers.insert(key, qMakePair(id, name));
    return id;
}

void HistoryWriter::writeRound(const QList<ShowEvent> &events,
                               const QList<MeasurementSample> &samples)
{
    if (!m_ok)
        return;
    if (!exec(QStringLiteral("BEGIN")))
        return;
    // Dimmer ids of this round, inserted before the statements are prepared.
    QList<ShowEvent> written = events;
    QDateTime latest;
    QSqlQuery insertEvent(m_db);
    insertEvent.prepare(QStringLiteral("INSERT INTO events(t, dimmer, name, event, place, state, "
                                       "duration, kind, open) VALUES(?,?,?,?,?,?,?,?,?)"));
    QSqlQuery closeRaise(m_db);
    closeRaise.prepare(QStringLiteral("UPDATE events SET open = 0 WHERE open = 1 AND dimmer = ? "
                                      "AND event = ? AND place = ?"));
    for (ShowEvent &e : written) {
        // dimmerId may insert a row or fail; when it fails, fail has already rolled back the
        // round, so returning is all that is left.
        const qint64 dimmer = dimmerId(e.address, e.name);
        if (dimmer < 0)
            return;
        // A clear first closes every open raise with the same dimmer, event and place, so a clear
        // finds its raise by those three columns, not by id.
        if (e.isCleared()) {
            closeRaise.addBindValue(dimmer);
            closeRaise.addBindValue(text(e.event));
            closeRaise.addBindValue(text(e.place));
            if (!closeRaise.exec()) {
                fail(closeRaise.lastError());
                return;
            }
        }
        insertEvent.addBindValue(e.time.toMSecsSinceEpoch());
        insertEvent.addBindValue(dimmer);
        insertEvent.addBindValue(text(e.name));
        insertEvent.addBindValue(text(e.event));
        insertEvent.addBindValue(text(e.place));
        insertEvent.addBindValue(text(e.state));
        insertEvent.addBindValue(e.durationS >= 0 ? QVariant(e.durationS) : QVariant());
        insertEvent.addBindValue(int(e.kind()));
        // Only a raise is stored open; these are the rows the events_open index and loadOpen
        // cover.
        insertEvent.addBindValue(e.isRaised() ? 1 : 0);
        if (!insertEvent.exec()) {
            fail(insertEvent.lastError());
            return;
        }
        e.id = insertEvent.lastInsertId().toLongLong();
        e.active = e.isRaised();
        // latest is the newest time among the round's events and samples; it, not the clock,
        // drives maintenance below.
        if (!latest.isValid() || e.time > latest)
            latest = e.time;
    }
    QSqlQuery insertSample(m_db);
    // Two key columns plus one per value column make the eleven placeholders.
    insertSample.prepare(QStringLiteral("INSERT OR REPLACE INTO samples(dimmer, t, %1) "
                                        "VALUES(?,?,?,?,?,?,?,?,?,?,?)")
                             .arg(sampleColumns()));
    for (const MeasurementSample &s : samples) {
        const qint64 dimmer = dimmerId(s.address, s.name);
        if (dimmer < 0)
            return;
        insertSample.addBindValue(dimmer);
        insertSample.addBindValue(s.time.toMSecsSinceEpoch());
        for (int i = 0; i < MeasurementSample::ValueCount; ++i)
            insertSample.addBindValue(HistorySchema::toStored(s.value(i)));
        if (!insertSample.exec()) {
            fail(insertSample.lastError());
            return;
        }
        if (!latest.isValid() || s.time > latest)
            latest = s.time;
    }
    if (!exec(QStringLiteral("COMMIT")))
        return;
    // The round number advances only after a commit, so the first committed round is 1.
    // Maintenance then runs on the first round, after a minute of round time or when round time
    // goes back: rounds at 12:00:10, 12:00:50 and 12:01:10 run it after the first and the third.
    emit committed(written, ++m_round);

    // Folding and pruning follow the rounds' own time, once a minute of it.
    if (latest.isValid() && (!m_lastMaintenance.isValid() ||
                             m_lastMaintenance.secsTo(latest) >= 60 || latest < m_lastMaintenance))
        runMaintenance(latest);
}

void HistoryWriter::maintain(const QDateTime &now)
{
    // An invalid time means the clock in UTC; nothing runs before open succeeds or after a
    // failure.
    if (m_ok)
        runMaintenance(now.isValid() ? now : QDateTime::currentDateTimeUtc());
}

bool HistoryWriter::runMaintenance(const QDateTime &now)
{
    m_lastMaintenance = now;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Whole minutes only, so that a minute is folded once, with all its samples.
    const qint64 foldBefore = (nowMs - qint64(m_limits.sampleHours) * 3600 * 1000) / 60000 * 60000;
    const qint64 dropBefore = nowMs - qint64(m_limits.retentionDays) * 24 * 3600 * 1000;
    if (!exec(QStringLiteral("BEGIN")))
        return false;
    QStringList aggregates;
    for (const char *c : ValueColumns) {
        const QString n = QLatin1String(c);
        aggregates << QStringLiteral("min(%1)").arg(n) << QStringLiteral("avg(%1)").arg(n)
                   << QStringLiteral("max(%1)").arg(n);
    }
    QSqlQuery fold(m_db);
    // Each minute before the cutoff becomes one row per dimmer with the count and the min, mean
    // and max of each value, still in tenths; the samples folded are deleted next, in the same
    // transaction.
    fold.prepare(QStringLiteral("INSERT OR REPLACE INTO minutes(dimmer, t, count, %1) "
                                "SELECT dimmer, (t / 60000) * 60000, count(*), %2 FROM samples "
                                "WHERE dimmer = ? AND t < ? GROUP BY t / 60000")
                     .arg(minuteColumns(), aggregates.join(QLatin1Char(','))));
    QSqlQuery dropSamples(m_db);
    dropSamples.prepare(QStringLiteral("DELETE FROM samples WHERE dimmer = ? AND t < ?"));
    QSqlQuery dropMinutes(m_db);
    dropMinutes.prepare(QStringLiteral("DELETE FROM minutes WHERE dimmer = ? AND t < ?"));
    // The dimmers visited are those in the cache: the rows loaded at open plus those added since.
    for (const auto &dimmer : qAsConst(m_dimmers)) {
        fold.addBindValue(dimmer.first);
        fold.addBindValue(foldBefore);
        dropSamples.addBindValue(dimmer.first);
        dropSamples.addBindValue(foldBefore);
        dropMinutes.addBindValue(dimmer.first);
        dropMinutes.addBindValue(dropBefore);
        if (!fold.exec())
            return fail(fold.lastError());
        if (!dropSamples.exec())
            return fail(dropSamples.lastError());
        if (!dropMinutes.exec())
            return fail(dropMinutes.lastError());
    }
    // A condition still open is kept whatever its age: it is still going on.
    QSqlQuery dropEvents(m_db);
    dropEvents.prepare(QStringLiteral("DELETE FROM events WHERE t < ? AND open = 0"));
    dropEvents.addBindValue(dropBefore);
    if (!dropEvents.exec())
        return fail(dropEvents.lastError());
    return exec(QStringLiteral("COMMIT"));
}

// Nothing happens when no connection was made; m_db is reset before removeDatabase so no handle to
// the connection is held when it is removed.
void HistoryWriter::close()
{
    if (m_db.isValid()) {
        if (m_db.isOpen())
            m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_ok = false;
}
