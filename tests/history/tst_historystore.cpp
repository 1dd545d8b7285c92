// The show log's store: what is written is read back; samples fold into
// minute rows at the sample limit; old rows go at the retention limit; a
// killed writer leaves an intact file; a full, locked or newer file says so
// once while the recorder goes on.

#include "historyreader.h"
#include "historystore.h"
#include "historywriter.h"
#include "showrecorder.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>

namespace {

// Fixed UTC origin; the helpers and the checks give every time as an offset from it.
const QDateTime Start = QDateTime(QDate(2026, 3, 14), QTime(20, 0), Qt::UTC);
// The two dimmers; the helpers pick "Balcony" or "Stage left" as the name from the address.
const QHostAddress Rack(QStringLiteral("10.0.0.21"));
const QHostAddress Stage(QStringLiteral("10.0.0.22"));

// atS is in seconds after Start; a duration of -1 renders as an empty text in the read-back rows,
// as the expected "raised " row shows.
ShowEvent showEvent(const QHostAddress &a, int atS, const QString &word, const QString &place,
                    const QString &state, double duration = -1)
{
    ShowEvent e;
    e.time = Start.addSecs(atS);
    e.address = a;
    e.name = a == Rack ? QStringLiteral("Balcony") : QStringLiteral("Stage left");
    e.event = word;
    e.place = place;
    e.state = state;
    e.durationS = duration;
    return e;
}

// Phases 2 and 3 are volts + 1 and + 2, so a sample of 231.5 V reads back 233.5 on phase 3; the
// other fields are fixed so the round trip can be compared.
MeasurementSample sample(const QHostAddress &a, qint64 atMs, double volts, double temp = 35.5)
{
    MeasurementSample s;
    s.time = Start.addMSecs(atMs);
    s.address = a;
    s.name = a == Rack ? QStringLiteral("Balcony") : QStringLiteral("Stage left");
    s.phaseVoltage[0] = volts;
    s.phaseVoltage[1] = volts + 1;
    s.phaseVoltage[2] = volts + 2;
    s.current = 12.3;
    s.frequency = 49.9;
    s.temperature[0] = temp;
    s.temperature[1] = 31.2;
    s.fan[0] = 1;
    return s;
}

// Opens `store` and waits until the writer is ready.
bool openAndWait(HistoryStore &store, const QString &path, const HistoryLimits &limits = {})
{
    // The spy exists before open is called, so a signal emitted early is still caught.
    QSignalSpy opened(&store, &HistoryStore::opened);
    store.open(path, limits);
    return opened.wait(10000);
}

bool writeAndWait(HistoryStore &store, const QList<ShowEvent> &events,
                  const QList<MeasurementSample> &samples)
{
    // Waits for one committed round only; false if none comes within ten seconds.
    QSignalSpy committed(&store, &HistoryStore::roundCommitted);
    store.writeRound(events, samples);
    return committed.wait(10000);
}

// Runs SQLite's integrity check on its own connection and returns its first row, which is "ok" for
// an intact file and empty if the file can't be opened or queried.
QString integrity(const QString &path)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                result = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return result;
}

} // namespace

class TestHistoryStore : public QObject
{
    Q_OBJECT

private slots:
    void writtenAndReadBack();
    void samplesFoldIntoMinutesAtTheLimit();
    void retentionDropsOldRowsButKeepsOpenAlarms();
    void killedWriterLeavesAnIntactFile();
    void unavailableOnce_data();
    void unavailableOnce();
    void fullStoreStopsWritingButNotTheRecorder_data();
    void fullStoreStopsWritingButNotTheRecorder();
    void recorderWritesOneRoundPerPoll();
};

void TestHistoryStore::writtenAndReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log/showlog.sqlite"));
    HistoryStore store;
    QVERIFY(openAndWait(store, path));
    QSignalSpy recorded(&store, &HistoryStore::eventsRecorded);
    // The first round raises an overload on the rack and a phase loss on the stage; the second
    // clears the overload 15 s after it was raised.
    QVERIFY(writeAndWait(store,
                         {showEvent(Rack, 3, "overload", "channel 7", "raised"),
                          showEvent(Stage, 3, "phaseLoss", "phase 2", "raised")},
                         {sample(Rack, 3000, 230), sample(Stage, 3000, 228)}));
    QVERIFY(writeAndWait(store, {showEvent(Rack, 18, "overload", "channel 7", "cleared", 15)},
                         {sample(Rack, 6000, 231.5)}));
    // eventsRecorded comes once per round and carries the events with their ids already assigned,
    // which the id > 0 check relies on.
    QTRY_COMPARE(recorded.size(), 2);
    const auto first = recorded.at(0).at(0).value<QList<ShowEvent>>();
    QCOMPARE(first.size(), 2);
    QVERIFY(first.at(0).id > 0);

    HistoryReader reader;
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QStringList rows;
    // Active events show "active" in place of a duration.
    for (const ShowEvent &e : reader.events(EventFilter()))
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(Start.secsTo(e.time))
                    .arg(e.address.toString(), e.name, e.event, e.place, e.state)
                    .arg(e.active ? "active" : ShowEventText::duration(e.durationS));
    // Alarms still active first, then newest first.
    QCOMPARE(rows, (QStringList{"3 10.0.0.22 Stage left phaseLoss phase 2 raised active",
                                "18 10.0.0.21 Balcony overload channel 7 cleared 15",
                                "3 10.0.0.21 Balcony overload channel 7 raised "}));

    // Exactly one of the three events is of the Error kind.
    EventFilter errors;
    errors.kinds = {ShowEvent::Kind::Error};
    QCOMPARE(reader.eventCount(errors), 1);
    // From 10 s on, only the clear at 18 s passes for the rack; its raise at 3 s is earlier.
    EventFilter rack;
    rack.addresses = {Rack};
    rack.from = Start.addSecs(10);
    QCOMPARE(reader.eventCount(rack), 1);
    // The phase loss is never cleared, so it is the only active event.
    EventFilter active;
    active.activeOnly = true;
    QCOMPARE(reader.events(active).value(0).event, QStringLiteral("phaseLoss"));
    QVERIFY(reader.isActive(reader.events(active).value(0)));

    // Both rack samples, at 3 s and 6 s, fall inside the minute; the second is the 231.5 V one.
    const QList<MeasurementSample> samples = reader.measurements(Rack, Start, Start.addSecs(60));
    QCOMPARE(samples.size(), 2);
    QCOMPARE(samples.at(1).time, Start.addSecs(6));
    QCOMPARE(samples.at(1).phaseVoltage[0], 231.5);
    QCOMPARE(samples.at(1).phaseVoltage[2], 233.5);
    QCOMPARE(samples.at(1).current, 12.3);
    QCOMPARE(samples.at(1).frequency, 49.9);
    QCOMPARE(samples.at(1).temperature[0], 35.5);
    QCOMPARE(samples.at(1).fan[0], 1);
    QCOMPARE(samples.at(1).name, QStringLiteral("Balcony"));
    // dimmers() gives address and name pairs; the stage is second here.
    QCOMPARE(reader.dimmers().size(), 2);
    QCOMPARE(reader.dimmers().at(1).second, QStringLiteral("Stage left"));

    // A second store on the same file later resumes the open phase loss.
    store.close();
    // opened carries the alarms still open in the file, so a new store picks up the phase loss
    // left by the first.
    HistoryStore again;
    QSignalSpy opened(&again, &HistoryStore::opened);
    again.open(path, HistoryLimits());
    QVERIFY(opened.wait(10000));
    const auto open = opened.at(0).at(0).value<QList<ShowEvent>>();
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.at(0).event, QStringLiteral("phaseLoss"));
}

void TestHistoryStore::samplesFoldIntoMinutesAtTheLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("showlog.sqlite"));
    HistoryStore store;
    HistoryLimits limits;
    // 24 hours of full samples; older minutes are folded.
    limits.sampleHours = 24;
    QVERIFY(openAndWait(store, path, limits));
    // Minute 0 holds three samples, minute 1 one.
    QVERIFY(writeAndWait(store, {},
                         {sample(Rack, 0, 220, 30), sample(Rack, 20000, 230, 40),
                          sample(Rack, 40000, 240, 50), sample(Rack, 61000, 250, 60)}));
    // 24 hours after minute 1 has begun: minute 0 is folded, minute 1 not yet.
    QSignalSpy committed(&store, &HistoryStore::roundCommitted);
    // Cut-off = now − 24 h = Start + 90 s: minute 0 (0–60 s) lies wholly before it and folds,
    // while minute 1 runs to 120 s and stays.
    store.maintain(Start.addSecs(24 * 3600 + 90));
    store.writeRound({showEvent(Rack, 0, "configSent", "", "")}, {}); // behind the maintenance
    QVERIFY(committed.wait(10000));

    HistoryReader reader;
    QVERIFY(reader.open(path));
    const QList<MeasurementSample> rows =
        reader.measurements(Rack, Start.addSecs(-60), Start.addSecs(3600));
    // Minute 0 folds its three samples into one row timed at the minute's start: mean 230 V (220,
    // 230, 240), temperature mean 40 and maximum 50.
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).folded);
    QCOMPARE(rows.at(0).time, Start);
    QCOMPARE(rows.at(0).count, 3);
    QCOMPARE(rows.at(0).phaseVoltage[0], 230.0);
    QCOMPARE(rows.at(0).minimum[MeasurementSample::Phase1Voltage], 220.0);
    QCOMPARE(rows.at(0).maximum[MeasurementSample::Phase1Voltage], 240.0);
    QCOMPARE(rows.at(0).temperature[0], 40.0);
    QCOMPARE(rows.at(0).maximum[MeasurementSample::Temperature1], 50.0);
    QVERIFY(!rows.at(1).folded);
    QCOMPARE(rows.at(1).time, Start.addSecs(61));
    QCOMPARE(rows.at(1).phaseVoltage[0], 250.0);
}

void TestHistoryStore::retentionDropsOldRowsButKeepsOpenAlarms()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("showlog.sqlite"));
    HistoryStore store;
    HistoryLimits limits;
    // Rows older than 90 days go, except events of alarms still open.
    limits.retentionDays = 90;
    QVERIFY(openAndWait(store, path, limits));
    QVERIFY(writeAndWait(store,
                         {showEvent(Rack, 0, "overload", "channel 1", "raised"),
                          showEvent(Rack, 0, "phaseLoss", "phase 1", "raised"),
                          showEvent(Rack, 5, "overload", "channel 1", "cleared", 5)},
                         {sample(Rack, 0, 230)}));
    QVERIFY(writeAndWait(store, {showEvent(Rack, 89 * 24 * 3600, "configSent", "", "")}, {}));
    QSignalSpy committed(&store, &HistoryStore::roundCommitted);
    // Cut-off = Start + 60 s: the overload raised at 0 s and cleared at 5 s goes, as does the
    // sample at 0 s; the uncleared phase loss and the configSent at 89 days stay.
    store.maintain(Start.addDays(90).addSecs(60));
    store.writeRound({showEvent(Rack, 90 * 24 * 3600 + 60, "errorsCleared", "", "")}, {});
    QVERIFY(committed.wait(10000));

    HistoryReader reader;
    QVERIFY(reader.open(path));
    QStringList words;
    for (const ShowEvent &e : reader.eventsInOrder(EventFilter()))
        words << e.event + QLatin1Char(' ') + e.state;
    QCOMPARE(words, (QStringList{"phaseLoss raised", "configSent ", "errorsCleared "}));
    // Null bounds ask for every row, so this shows no sample is left.
    QVERIFY(reader.measurements(Rack, QDateTime(), QDateTime()).isEmpty());
}

void TestHistoryStore::killedWriterLeavesAnIntactFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("showlog.sqlite"));
    QProcess writer;
    // The helper binary's path comes from the build as ZQ707_HISTORY_HELPER.
    writer.start(QStringLiteral(ZQ707_HISTORY_HELPER), {path});
    QVERIFY(writer.waitForStarted(10000));
    qint64 committed = 0;
    QByteArray pending;
    QDeadlineTimer deadline(60000);
    // Runs until 40 rounds are committed, 60 s pass, or the helper exits; only the last "round N"
    // line counts.
    while (committed < 40 && !deadline.hasExpired() && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(1000);
        pending += writer.readAllStandardOutput();
        int end;
        // A partial line stays in pending until the rest of it arrives.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("round "))
                committed = line.mid(6).toLongLong();
        }
    }
    // If the helper fails, its standard error (for example the unavailable reason) becomes the
    // failure message.
    QVERIFY2(committed >= 40, writer.readAllStandardError().constData());
    ::kill(pid_t(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(10000));

    QCOMPARE(integrity(path), QStringLiteral("ok"));
    HistoryReader reader;
    QVERIFY(reader.open(path));
    // Every round it said was committed is there, whole.
    QVERIFY(reader.eventCount(EventFilter()) >= committed);
    const int rounds = reader.eventCount(EventFilter());
    QCOMPARE(reader.measurements(QHostAddress("10.0.0.64"), QDateTime(), QDateTime()).size(),
             rounds);
}

void TestHistoryStore::unavailableOnce_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
    QTest::newRow("locked") << "locked"
                            << "The file is locked by another program.";
    QTest::newRow("newer version") << "newer"
                                   << "The show log was written by a newer version of the program.";
    QTest::newRow("not a show log") << "garbage"
                                    << "The file is not a show log or is damaged.";
    // An empty reason means any text is accepted.
    QTest::newRow("cannot be opened") << "folder"
                                      << "";
}

void TestHistoryStore::unavailableOnce()
{
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("showlog.sqlite"));
    const QString holder = QStringLiteral("holder");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        if (setup == QLatin1String("locked")) {
            // Another program holds the file for itself.
            QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE other(x)")));
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO other VALUES(1)")));
        } else if (setup == QLatin1String("newer")) {
            // The schema version is set one above what the store knows.
            QVERIFY(q.exec(
                QStringLiteral("PRAGMA user_version = %1").arg(HistoryStore::SchemaVersion + 1)));
        }
    }
    if (setup != QLatin1String("locked"))
        QSqlDatabase::removeDatabase(holder);
    if (setup == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 8192 bytes of 'x' with no SQLite header.
        file.write(QByteArray(8192, 'x'));
    } else if (setup == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("showlog.d")));
        // The path given to the store is a directory.
        path = dir.filePath(QStringLiteral("showlog.d"));
    }

    HistoryStore store;
    QSignalSpy unavailable(&store, &HistoryStore::unavailable);
    store.open(path, HistoryLimits());
    QVERIFY(unavailable.wait(10000));
    if (!reason.isEmpty())
        QCOMPARE(unavailable.at(0).at(0).toString(), reason);
    QVERIFY(!store.isAvailable());
    // A write after the failure must not bring a second signal; the 200 ms wait gives it time to
    // show.
    store.writeRound({showEvent(Rack, 0, "configSent", "", "")}, {});
    QTest::qWait(200);
    QCOMPARE(unavailable.size(), 1);
    store.close();
    if (setup == QLatin1String("locked")) {
        QSqlDatabase::database(holder).close();
        QSqlDatabase::removeDatabase(holder);
    }
    // The reader refuses the newer file with the same message the store gave.
    if (setup == QLatin1String("newer")) {
        HistoryReader reader;
        QString error;
        QVERIFY(!reader.open(path, &error));
        QCOMPARE(error, reason);
    }
}

void TestHistoryStore::fullStoreStopsWritingButNotTheRecorder_data()
{
    QTest::addColumn<bool>("smallDisk");
    // A store that may not grow past one megabyte is full as a small disk is.
    QTest::newRow("size limit") << false;
    // A real small disk: a tmpfs of 512 KiB in a mount namespace of this
    // test's own (where the test may make one).
    QTest::newRow("small tmpfs") << true;
}

void TestHistoryStore::fullStoreStopsWritingButNotTheRecorder()
{
    QFETCH(bool, smallDisk);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("showlog.sqlite"));
    HistoryLimits limits;
    if (smallDisk) {
        // A mount namespace of its own, with every mount made private so the tmpfs stays inside
        // it, then a 512 KiB tmpfs over the temporary directory; if any step fails (for example
        // without the rights), the row is skipped.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=512k") !=
                0)
            QSKIP("no mount namespace for a small tmpfs here");
    } else {
        limits.maxSizeMB = 1;
    }
    HistoryStore store;
    QVERIFY(openAndWait(store, path, limits));
    ShowRecorder recorder(&store);
    QSignalSpy unavailable(&store, &HistoryStore::unavailable);
    QSignalSpy derived(&recorder, &ShowRecorder::eventsDerived);
    int t = 0;
    // Up to 200 rounds of 500 samples, 100 ms apart, with a voltage of 200 + t % 50; the loop
    // stops as soon as the store reports the failure.
    for (int round = 0; round < 200 && unavailable.isEmpty(); ++round) {
        QList<MeasurementSample> samples;
        for (int i = 0; i < 500; ++i, ++t)
            samples.append(sample(Rack, qint64(t) * 100, 200 + t % 50));
        store.writeRound({}, samples);
        QTest::qWait(10);
    }
    QTRY_COMPARE_WITH_TIMEOUT(unavailable.size(), 1, 20000);
    QCOMPARE(unavailable.at(0).at(0).toString(), QStringLiteral("The disk is full."));
    // The recorder goes on deriving what happens, without the log.
    StatusInfo s;
    // A phase loss on phase 1; the recorder derives its event at once, without the store.
    s.errors.phaseLoss[0] = 1;
    recorder.onDeviceStatus(Rack, s);
    QCOMPARE(derived.size(), 1);
    QTest::qWait(100);
    QCOMPARE(unavailable.size(), 1);
    store.close();
    // Even filled to the limit, the file is intact after closing.
    QCOMPARE(integrity(path), QStringLiteral("ok"));
    // A lazy unmount, so the mount goes even if something still holds it.
    if (smallDisk)
        ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
}

void TestHistoryStore::recorderWritesOneRoundPerPoll()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("showlog.sqlite"));
    HistoryStore store;
    QVERIFY(openAndWait(store, path));
    ShowRecorder recorder(&store);
    QDateTime clock = Start;
    // The injected clock sets the time of each round.
    recorder.setClock([&clock] { return clock; });
    QSignalSpy committed(&store, &HistoryStore::roundCommitted);
    QSignalSpy derived(&recorder, &ShowRecorder::eventsDerived);

    StatusInfo rack, stage;
    rack.name = QStringLiteral("Balcony");
    stage.name = QStringLiteral("Stage left");
    // Round 1: nobody is known yet, so each answer is a round of its own.
    recorder.onDeviceStatus(Rack, rack);
    recorder.onDeviceStatus(Stage, stage);
    // Two commits, one per dimmer.
    QTRY_COMPARE_WITH_TIMEOUT(committed.size(), 2, 10000);
    // Round 2: an overload on the rack, a send the window saw.
    clock = Start.addSecs(3);
    rack.errors.overload[3] = 1;
    recorder.onDeviceStatus(Rack, rack);
    recorder.recordErrorsCleared(Stage);
    QTest::qWait(50);
    QCOMPARE(committed.size(), 2); // the round waits for the stage
    recorder.onDeviceStatus(Stage, stage);
    QTRY_COMPARE_WITH_TIMEOUT(committed.size(), 3, 10000);
    // Round 3: the stage's connection goes; the rack alone makes the round.
    clock = Start.addSecs(6);
    recorder.onConnectionError(Stage, QAbstractSocket::RemoteHostClosedError);
    recorder.onDeviceStatus(Rack, rack);
    QTRY_COMPARE_WITH_TIMEOUT(committed.size(), 4, 10000);
    // The overload counts as an active alarm.
    QCOMPARE(recorder.isUp(Stage), false);
    QCOMPARE(recorder.activeAlarms().size(), 1);

    HistoryReader reader;
    QVERIFY(reader.open(path));
    QStringList rows;
    for (const ShowEvent &e : reader.eventsInOrder(EventFilter()))
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(Start.secsTo(e.time))
                    .arg(e.name, e.event, e.place, e.state);
    // overload[3] is shown as channel 4; the stage's connection loss is stored as raised with no
    // place.
    QCOMPARE(rows,
             (QStringList{"3 Balcony overload channel 4 raised", "3 Stage left errorsCleared  ",
                          "6 Stage left connectionLost  raised"}));
    // The rack answered in all three rounds, the stage only in the first two.
    QCOMPARE(reader.measurements(Rack, QDateTime(), QDateTime()).size(), 3);
    QCOMPARE(reader.measurements(Stage, QDateTime(), QDateTime()).size(), 2);
    QCOMPARE(derived.size(), 3);
}

// A QCoreApplication without a GUI is enough for these tests.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
