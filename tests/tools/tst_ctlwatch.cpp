// zq707ctl watch and log end to end: the real program against zq707-sim
// processes with scheduled alarms on loopback. Addresses: 127.0.126.0/24.

#include "ctlrunner.h"
#include "simprocess.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Runs zq707ctl watch against simulators whose alarms are scheduled to rise and fall, then checks
// three results of one run: the lines printed on standard output, the metrics file rewritten while
// the watch runs, and the database that zq707ctl log reads back as CSV or JSON lines. WatchProcess
// keeps the watch running and splits its output into lines as they arrive, so a test can wait for
// a given event before it looks at the files. parseMetrics and select turn the metrics text into
// samples and pick them by name and labels. csvRows and withoutTimes drop the parts of log output
// that change from run to run.
const QString RackA = QStringLiteral("127.0.126.10");
// Second dimmer of the two-dimmer simulator started at RackA with --count 2; the checks expect it
// to be named "Rack 2".
const QString RackB = QStringLiteral("127.0.126.11");

// Reads a running watch's standard output as it comes, line by line.
class WatchProcess
{
public:
    // The program starts at once. Its output is read only when waitForLine, terminate or errors is
    // called; lines() reads nothing new.
    explicit WatchProcess(const QStringList &arguments) { startCtl(m_process, arguments); }
    // A watch still running when the test ends, for example after a failed check returned early,
    // is killed and awaited for up to 5 seconds.
    ~WatchProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits (bounded) for a line matching `pattern`; the lines so far are in lines().
    bool waitForLine(const QRegularExpression &pattern, int timeoutMs = 40000)
    {
        // One deadline covers the whole wait, not each read.
        QDeadlineTimer deadline(timeoutMs);
        while (true) {
            // All lines collected so far are searched on every pass, so a line printed before this
            // call, even one an earlier wait already matched, counts too; each later wait
            // therefore needs a pattern that only the new event matches.
            collect();
            for (const QString &line : qAsConst(m_lines)) {
                if (pattern.match(line).hasMatch())
                    return true;
            }
            // This is checked after the search, so lines printed just before the program exited
            // are still found; a stopped program prints nothing more, so it returns false at once
            // instead of waiting out the deadline.
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            // Wakes at new output or after 200 ms, whichever comes first, then collects and
            // searches again.
            m_process.waitForReadyRead(200);
        }
    }
    // Stops the watch with SIGTERM and waits up to 20 seconds, returning false if it is still
    // running then. exitCode gets the program's own code, or -1 when it did not exit normally, so
    // a test can require exit code 0 after SIGTERM.
    bool terminate(int &exitCode)
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(20000))
            return false;
        // Collects what was printed between the last read and the exit, so lines() is complete
        // afterwards.
        collect();
        exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        return true;
    }
    // Holds only what collect() has split off; a final piece without a line feed stays in
    // m_pending and never appears here.
    QStringList lines() const { return m_lines; }
    // Everything on standard error so far.
    QString errors()
    {
        // readAllStandardError drains the buffer, so the bytes are kept here and every call
        // returns all of standard error since the start.
        m_errors += m_process.readAllStandardError();
        return QString::fromUtf8(m_errors);
    }

private:
    // Appends the new bytes to m_pending and moves each complete line into m_lines; a partial line
    // waits for its line feed. Decoding whole lines means a UTF-8 character split across two reads
    // is joined before it is decoded.
    void collect()
    {
        m_pending += m_process.readAllStandardOutput();
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromUtf8(m_pending.left(end)));
            m_pending.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_pending;
    QByteArray m_errors;
    QStringList m_lines;
};

// Gives an empty string when the file cannot be opened, for example before the watch first writes
// it, so the polling checks below keep waiting instead of failing.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One sample line of the text exposition format.
struct MetricLine
{
    QString name;
    // Label name to the raw text between the quotes; escapes such as \" are kept as written, not
    // undone.
    QMap<QString, QString> labels;
    double value = 0;
};

// Parses `text` line by line; false (with `why`) at the first line that is
// not a HELP, a TYPE gauge or a sample of a family whose TYPE came before.
bool parseMetrics(const QString &text, QList<MetricLine> &samples, QString &why)
{
    // Family names must be zq707_ followed by lower-case letters and underscores. A TYPE other
    // than gauge matches no pattern and fails the parse like a bad sample would.
    static const QRegularExpression help(QStringLiteral("^# HELP (zq707_[a-z_]+) .+$"));
    static const QRegularExpression type(QStringLiteral("^# TYPE (zq707_[a-z_]+) gauge$"));
    static const QRegularExpression sample(
        QStringLiteral("^(zq707_[a-z_]+)\\{((?:[a-z_]+=\"(?:[^\"\\\\]|\\\\.)*\",?)*)\\} (\\S+)$"));
    static const QRegularExpression label(QStringLiteral("([a-z_]+)=\"((?:[^\"\\\\]|\\\\.)*)\""));
    // Families whose TYPE line has been seen; a sample that comes before its family's TYPE fails.
    QSet<QString> typed;
    // A text whose last line has no line feed is refused here; the split below would hide that.
    if (!text.endsWith(QLatin1Char('\n'))) {
        why = QStringLiteral("no line end at the end");
        return false;
    }
    // Empty pieces are skipped, so blank lines between families pass.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QRegularExpressionMatch m;
        if ((m = help.match(line)).hasMatch())
            continue;
        if ((m = type.match(line)).hasMatch()) {
            typed.insert(m.captured(1));
            continue;
        }
        m = sample.match(line);
        // why gets the offending line itself, so the failure message shows it.
        if (!m.hasMatch() || !typed.contains(m.captured(1))) {
            why = line;
            return false;
        }
        MetricLine s;
        s.name = m.captured(1);
        bool ok = false;
        s.value = m.captured(3).toDouble(&ok);
        if (!ok) {
            why = line;
            return false;
        }
        // Splits the label text into name and value pairs. A repeated label name keeps its last
        // value, because QMap::insert replaces.
        auto it = label.globalMatch(m.captured(2));
        while (it.hasNext()) {
            const QRegularExpressionMatch l = it.next();
            s.labels.insert(l.captured(1), l.captured(2));
        }
        samples.append(s);
    }
    return true;
}

// Returns the samples of family name whose labels contain every given pair; an empty map selects
// the whole family. A label the sample lacks reads as an empty string, so {"address", RackB} never
// picks a sample with no address label.
QList<MetricLine> select(const QList<MetricLine> &all, const QString &name,
                         const QMap<QString, QString> &labels)
{
    QList<MetricLine> out;
    for (const MetricLine &m : all) {
        if (m.name != name)
            continue;
        bool match = true;
        for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
            match = match && m.labels.value(it.key()) == it.value();
        if (match)
            out.append(m);
    }
    return out;
}

// CSV rows end in CRLF. The empty piece after the final CRLF is dropped, so "h\r\nr\r\n" gives two
// rows; output with bare LF endings would come back as one row.
QStringList csvRows(const QString &out)
{
    QStringList rows = out.split(QStringLiteral("\r\n"));
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

// Time and duration left out: "address,name,event,place,state,has duration".
QStringList withoutTimes(const QStringList &rows)
{
    QStringList out;
    // Skips the header row. Field 0 (the time) is left out and field 6 is reduced to whether a
    // duration is present, so rows from different runs compare equal. Rows are split on every
    // comma, with no CSV quoting.
    for (const QString &row : rows.mid(1)) {
        const QStringList f = row.split(QLatin1Char(','));
        out << QStringList{f.value(1), f.value(2), f.value(3),
                           f.value(4), f.value(5), f.value(6).isEmpty() ? "" : "duration"}
                   .join(QLatin1Char(','));
    }
    return out;
}

} // namespace

// Each slot starts its own simulators and watch in a fresh temporary folder.
class TestCtlWatch : public QObject
{
    Q_OBJECT

private slots:
    void watchRecordsTheShowAndLogReadsIt();
    void jsonLinesAndALostDimmerComingBack();
};

// The schedule raises an overload on channel 7 of the first dimmer and later clears it, and raises
// signal loss on channels 1 to 3 and phase loss on phase 2 of the second dimmer; the checks below
// expect exactly these six events.
void TestCtlWatch::watchRecordsTheShowAndLogReadsIt()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("show.sqlite"));
    const QString metrics = dir.filePath(QStringLiteral("zq707.prom"));
    SimProcess sim;
    QVERIFY2(sim.start({"--address", RackA, "--count", "2", "--name", "Rack", "--at",
                        "4 alarm 7:overload @1", "--at", "9 unalarm 7:overload @1", "--at",
                        "4 signal lost 1,2,3 @2", "--at", "4 alarm phase:2:loss @2"}),
             qPrintable(sim.log()));

    // One watch covers both addresses, records events to db and keeps the metrics file current.
    WatchProcess watch(
        {"watch", "--target", RackA, "--target", RackB, "--db", db, "--metrics-file", metrics});
    // Waits for the phase loss raise on the second dimmer. Standard error is added to the failure
    // text, so a watch that failed to start shows why.
    QVERIFY2(watch.waitForLine(QRegularExpression(
                 "^\\S+ 127\\.0\\.126\\.11 \"Rack 2\" phaseLoss phase 2 raised$")),
             qPrintable(watch.lines().join('\n') + watch.errors()));

    // While the alarms are on, the metrics say so.
    QList<MetricLine> samples;
    QString why;
    // The file can lag behind the printed line, so it is polled for up to 10 s until the phase
    // loss alarm shows before it is parsed.
    QTRY_VERIFY_WITH_TIMEOUT(readText(metrics).contains("event=\"phaseLoss\",place=\"phase 2\"} 1"),
                             10000);
    QVERIFY2(parseMetrics(readText(metrics), samples, why), qPrintable(why));
    // One zq707_up sample per watched address, and both must be answering (value 1).
    QCOMPARE(select(samples, "zq707_up", {}).size(), 2);
    for (const MetricLine &up : select(samples, "zq707_up", {}))
        QCOMPARE(up.value, 1.0);
    QCOMPARE(select(samples, "zq707_up", {{"address", RackB}}).value(0).labels.value("name"),
             QStringLiteral("Rack 2"));
    // Phase 2 of the second dimmer reads 0 V while its phase loss is on, while phase 1 of the
    // first dimmer reads above 200 V.
    QCOMPARE(select(samples, "zq707_phase_voltage_volts", {{"address", RackB}, {"phase", "2"}})
                 .value(0)
                 .value,
             0.0);
    QVERIFY(select(samples, "zq707_phase_voltage_volts", {{"address", RackA}, {"phase", "1"}})
                .value(0)
                .value > 200);
    // 24 channel ratios for the first dimmer alone, and every ratio of both dimmers within 0 to 1.
    QCOMPARE(select(samples, "zq707_channel_output_ratio", {{"address", RackA}}).size(), 24);
    for (const MetricLine &m : select(samples, "zq707_channel_output_ratio", {}))
        QVERIFY(m.value >= 0 && m.value <= 1);
    // One sample per dimmer for sensor 2, for fan 1, for frequency and for current.
    QCOMPARE(select(samples, "zq707_temperature_celsius", {{"sensor", "2"}}).size(), 2);
    QCOMPARE(select(samples, "zq707_fan_running", {{"fan", "1"}}).size(), 2);
    QCOMPARE(select(samples, "zq707_frequency_hertz", {}).size(), 2);
    QCOMPARE(select(samples, "zq707_current_amperes", {}).size(), 2);
    // Four active alarms on the second dimmer, the three signal losses and the phase loss; each
    // channel has its own place label, such as "channel 3".
    QCOMPARE(select(samples, "zq707_alarm_active", {{"address", RackB}}).size(), 4);
    QCOMPARE(
        select(samples, "zq707_alarm_active", {{"event", "signalLost"}, {"place", "channel 3"}})
            .size(),
        1);

    // A clear line gives how long the alarm lasted: "cleared after" and then a digit.
    QVERIFY2(watch.waitForLine(QRegularExpression(
                 "^\\S+ 127\\.0\\.126\\.10 \"Rack 1\" overload channel 7 cleared after \\d")),
             qPrintable(watch.lines().join('\n')));
    // Once cleared, the overload drops out of the metrics file entirely; it does not stay behind
    // with value 0.
    QTRY_VERIFY_WITH_TIMEOUT(!readText(metrics).contains("event=\"overload\""), 10000);
    int exitCode = -1;
    // SIGTERM is the normal way to end a watch, and it must exit with code 0.
    QVERIFY(watch.terminate(exitCode));
    QCOMPARE(exitCode, 0);
    const QStringList printed = watch.lines();
    // Six printed events in all: the overload raise and clear, three signal losses and one phase
    // loss.
    QCOMPARE(printed.size(), 6);
    // Each line starts with an ISO 8601 time with milliseconds and a UTC offset, then the address.
    QVERIFY(printed.at(0).contains(QRegularExpression(
        "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d 127")));

    // The log holds what was printed.
    CtlResult r = runCtl({"log", "--db", db});
    RUN_OK(r);
    const QStringList rows = csvRows(r.out);
    // The time column comes first and duration_s last; duration_s is empty for raises.
    QCOMPARE(rows.value(0), QStringLiteral("time,address,name,event,place,state,duration_s"));
    QStringList got = withoutTimes(rows);
    // Sorted, because events from the two dimmers come in no fixed order; order is checked
    // separately below.
    got.sort();
    QCOMPARE(got, (QStringList{
                      "127.0.126.10,Rack 1,overload,channel 7,cleared,duration",
                      "127.0.126.10,Rack 1,overload,channel 7,raised,",
                      "127.0.126.11,Rack 2,phaseLoss,phase 2,raised,",
                      "127.0.126.11,Rack 2,signalLost,channel 1,raised,",
                      "127.0.126.11,Rack 2,signalLost,channel 2,raised,",
                      "127.0.126.11,Rack 2,signalLost,channel 3,raised,",
                  }));
    // Oldest first: the raise before its clear.
    QVERIFY(rows.indexOf(QRegularExpression(".*overload.*raised.*")) <
            rows.indexOf(QRegularExpression(".*overload.*cleared.*")));

    // The filters.
    r = runCtl({"log", "--db", db, "--event", "signalLost", "--event", "phaseLoss"});
    RUN_OK(r);
    // Two --event options select either event: three signal losses and one phase loss, plus the
    // header.
    QCOMPARE(csvRows(r.out).size(), 1 + 4);
    r = runCtl({"log", "--db", db, "--target", RackA});
    RUN_OK(r);
    // Only the first dimmer: its overload raise and clear.
    QCOMPARE(withoutTimes(csvRows(r.out)).size(), 2);
    r = runCtl({"log", "--db", db, "--since", "2099-01-01"});
    RUN_OK(r);
    // A start after any event of this run leaves only the header.
    QCOMPARE(csvRows(r.out).size(), 1);
    r = runCtl({"log", "--db", db, "--until", "1h"});
    RUN_OK(r);
    // "1h" is read relative to now. Every event of this run is newer than an hour ago, so --until
    // 1h leaves only the header, while --since 1h below keeps them.
    QCOMPARE(csvRows(r.out).size(), 1);
    r = runCtl({"log", "--db", db, "--since", "1h", "--format", "jsonl", "--target", RackA});
    RUN_OK(r);
    // JSON lines have no header. There is one object per event, oldest first, so the clear is the
    // second line.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QJsonObject cleared = QJsonDocument::fromJson(lines.at(1).toUtf8()).object();
    // Seven keys, the same columns as the CSV, and the text must start with the time key.
    QCOMPARE(cleared.keys().size(), 7);
    QVERIFY(lines.at(1).startsWith("{\"time\":"));
    QCOMPARE(cleared.value("event").toString(), QStringLiteral("overload"));
    QCOMPARE(cleared.value("state").toString(), QStringLiteral("cleared"));
    // A clear has a positive duration and a time that parses as ISO 8601 with milliseconds.
    QVERIFY(cleared.value("duration_s").toDouble() > 0);
    QVERIFY(QDateTime::fromString(cleared.value("time").toString(), Qt::ISODateWithMs).isValid());

    // --measurements lists polled readings instead of events, here only for the second dimmer.
    r = runCtl({"log", "--db", db, "--measurements", "--target", RackB});
    RUN_OK(r);
    const QStringList measured = csvRows(r.out);
    QCOMPARE(measured.value(0),
             QStringLiteral("time,address,name,phase1_voltage_v,phase2_voltage_v,"
                            "phase3_voltage_v,current_a,frequency_hz,temperature1_c,"
                            "temperature2_c,fan1_running,fan2_running"));
    // At least three readings besides the header, each with 12 columns and the second dimmer's
    // address in the second.
    QVERIFY(measured.size() >= 4);
    for (const QString &row : measured.mid(1)) {
        QCOMPARE(row.split(',').size(), 12);
        QCOMPARE(row.split(',').at(1), RackB);
    }

    // A database that does not exist exits 1; an unknown event name exits 2, the code zq707ctl
    // uses for usage errors.
    r = runCtl({"log", "--db", dir.filePath("missing.sqlite")});
    QCOMPARE(r.exitCode, 1);
    r = runCtl({"log", "--db", db, "--event", "meltdown"});
    QCOMPARE(r.exitCode, 2);
}

// With --jsonl each printed line is one JSON object. The test follows one dimmer through a signal
// loss, a simulator shutdown and a restart without the loss, then checks that every line parses
// and every clear has a positive duration.
void TestCtlWatch::jsonLinesAndALostDimmerComingBack()
{
    // A show log that cannot be opened (a folder) is said once; the watch goes on.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("show.d"));
    QVERIFY(QDir().mkpath(db));
    const QString address = QStringLiteral("127.0.126.20");
    // Held by pointer so that the simulator can be replaced by a new one at the same address once
    // it is stopped.
    auto sim = std::make_unique<SimProcess>();
    // The simulator starts with the signal on channel 24 already lost.
    QVERIFY2(sim->start({"--address", address, "--name", "Booth", "--signal-lost", "24"}),
             qPrintable(sim->log()));
    WatchProcess watch({"watch", "--target", address, "--db", db, "--jsonl"});
    QVERIFY2(watch.waitForLine(QRegularExpression("\"event\":\"signalLost\"")),
             qPrintable(watch.lines().join('\n') + watch.errors()));
    // value(0) is checked, so the signal loss must be the first line printed, with no other event
    // before it.
    const QJsonObject lost = QJsonDocument::fromJson(watch.lines().value(0).toUtf8()).object();
    QCOMPARE(lost.value("address").toString(), address);
    QCOMPARE(lost.value("name").toString(), QStringLiteral("Booth"));
    QCOMPARE(lost.value("place").toString(), QStringLiteral("channel 24"));
    QCOMPARE(lost.value("state").toString(), QStringLiteral("raised"));
    // A raise has duration_s set to null, not left out and not 0.
    QVERIFY(lost.value("duration_s").isNull());

    // The dimmer goes away and comes back.
    int exitCode = 0;
    QProcess::ExitStatus status;
    QVERIFY(sim->stop(SIGTERM, exitCode, status));
    // Losing the connection is itself an event, raised while the dimmer is gone.
    QVERIFY2(watch.waitForLine(QRegularExpression("\"event\":\"connectionLost\".*\"raised\"")),
             qPrintable(watch.lines().join('\n')));
    // The new simulator starts without --signal-lost, so the watch must report both the connection
    // loss and the signal loss as cleared.
    sim = std::make_unique<SimProcess>();
    QVERIFY2(sim->start({"--address", address, "--name", "Booth"}), qPrintable(sim->log()));
    QVERIFY2(watch.waitForLine(QRegularExpression("\"event\":\"connectionLost\".*\"cleared\"")),
             qPrintable(watch.lines().join('\n') + watch.errors()));
    // Without the option the signal is back.
    QVERIFY2(watch.waitForLine(QRegularExpression("\"event\":\"signalLost\".*\"cleared\"")),
             qPrintable(watch.lines().join('\n')));
    // Every line must be one JSON object; an empty object means the line did not parse.
    for (const QString &line : watch.lines()) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        QVERIFY2(!o.isEmpty(), qPrintable(line));
        if (o.value("state").toString() == QLatin1String("cleared"))
            QVERIFY(o.value("duration_s").toDouble() > 0);
    }
    QVERIFY(watch.terminate(exitCode));
    QCOMPARE(exitCode, 0);
    const QString errors = watch.errors();
    // The show log that cannot be opened is reported exactly once on standard error, no matter how
    // many events followed.
    QCOMPARE(errors.count(QStringLiteral("the show log is off")), 1);
}

QTEST_GUILESS_MAIN(TestCtlWatch)
#include "tst_ctlwatch.moc"
