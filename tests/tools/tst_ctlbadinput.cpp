// zq707ctl upload with configuration files a dimmer must not get, against a
// real zq707-sim on loopback: each is refused with its reason before anything
// reaches the dimmer. Addresses: 127.0.150.0/24.

#include "ctlrunner.h"
#include "dimmerconfig.h"
#include "simprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// A missing file and an empty one both give empty bytes. refusedFile checks that the stored state
// is non-empty, so the two cases can be told apart there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file document of a configuration for the dimmer at `address`, changed by `change`.
QByteArray configFile(const QString &address, const std::function<void(QJsonObject &)> &change)
{
    // Starts from a default DimmerConfig with ip and address set, turns it into its JSON object,
    // lets change edit that object, and serializes it again. Because the edit works on JSON, a row
    // can write values such as the text "12a" in admin.
    DimmerConfig config;
    config.ip = QHostAddress(address);
    config.address = config.ip;
    QJsonObject root = QJsonDocument::fromJson(config.toJson()).object();
    change(root);
    return QJsonDocument(root).toJson();
}

// Sets root[key][index][field][subindex] = value, as far as the path goes.
void setIn(QJsonObject &root, const QString &key, int index, const QString &field, int subindex,
           const QJsonValue &value)
{
    // Every level is copied out, changed and stored back, because QJsonObject and QJsonArray
    // values are held by value. A negative subindex sets the field itself. Example: setIn(r,
    // "scenes", 3, "channels", 5, -1) sets scenes[3].channels[5] to -1.
    QJsonArray array = root.value(key).toArray();
    QJsonObject entry = array.at(index).toObject();
    if (subindex < 0) {
        entry.insert(field, value);
    } else {
        QJsonArray inner = entry.value(field).toArray();
        inner.replace(subindex, value);
        entry.insert(field, inner);
    }
    array.replace(index, entry);
    root.insert(key, array);
}

} // namespace

using Change = std::function<void(QJsonObject &)>;
// Registers the lambda type so QFETCH can carry it as a column in refusedFile_data.
Q_DECLARE_METATYPE(Change)

class TestCtlBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedFile_data();
    void refusedFile();
    void emptyFileIsNamed();
    void nothingListens();
    void restartHalfWay();

private:
    // Waits until the simulator has printed everything it did so far.
    bool simSettled();

    // The folder handed to the simulator with --state. It lives for the whole test case, across
    // all rows.
    QTemporaryDir m_state;
    SimProcess m_sim;
    // The single dimmer that every refused-file row targets. The simulator for the whole run
    // listens here.
    const QString m_address = QStringLiteral("127.0.150.1");
    // Path of the stored configuration inside m_state. Each refused upload compares it byte for
    // byte before and after the run.
    QString m_stateFile;
};

void TestCtlBadInput::initTestCase()
{
    QVERIFY(m_state.isValid());
    // A stored configuration, so that any accepted write would change the file.
    DimmerConfig stored;
    stored.ip = QHostAddress(m_address);
    stored.address = stored.ip;
    stored.name = QStringLiteral("Kept");
    // The stored file is named after the address with .cfg707, inside the folder the simulator
    // gets as --state.
    m_stateFile = m_state.filePath(m_address + ".cfg707");
    QVERIFY(writeFile(m_stateFile, stored.toJson()));
    QVERIFY2(m_sim.start({"--address", m_address, "--state", m_state.path()}),
             qPrintable(m_sim.log()));
}

void TestCtlBadInput::cleanupTestCase()
{
    int exitCode = 0;
    QProcess::ExitStatus status;
    // SIGTERM asks the simulator to end. The exit code and status are collected but not checked.
    m_sim.stop(SIGTERM, exitCode, status);
}

bool TestCtlBadInput::simSettled()
{
    // Asking for the list and waiting for the address to show up in the reply ensures the earlier
    // output has arrived before the log is read or marked.
    m_sim.send(QStringLiteral("list"));
    return m_sim.waitForOutput(m_address);
}

void TestCtlBadInput::refusedFile_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");

    // Each row pairs an edit of the JSON file with the reason that must follow "file: " at the
    // start of stderr.
    QTest::newRow("ip") << Change([](QJsonObject &r) { r.insert("ip", "0.0.0.0"); })
                        << "ip: 0.0.0.0 is not a usable device address";
    QTest::newRow("netmask") << Change([](QJsonObject &r) { r.insert("netmask", "255.0.255.0"); })
                             << "netmask: 255.0.255.0 is not a valid network mask";
    // 65 steps is one more than the limit of 64 that the message names.
    QTest::newRow("65 program steps") << Change([](QJsonObject &r) {
        QJsonArray program;
        for (int i = 0; i < 65; ++i)
            program.append(i);
        r.insert("programscenes", program);
    }) << "programscenes: 65 steps, at most 64";
    QTest::newRow("program index 128") << Change([](QJsonObject &r) {
        r.insert("programscenes", QJsonArray{0, 5, 9, 128});
    }) << "programscenes[3]: 128 is out of range 0..127";
    QTest::newRow("password letters") << Change([](QJsonObject &r) { r.insert("admin", "12a"); })
                                      << "admin: \"12a\" is not a password of digits 0..10000";
    QTest::newRow("password 70000") << Change([](QJsonObject &r) { r.insert("admin", "70000"); })
                                    << "admin: \"70000\" is not a password of digits 0..10000";
    QTest::newRow("scene level -1")
        << Change([](QJsonObject &r) { setIn(r, "scenes", 3, "channels", 5, -1); })
        << "scenes[3].channels[5]: -1 is out of range 0..255";
    QTest::newRow("patch offset 70000")
        << Change([](QJsonObject &r) { setIn(r, "channels", 2, "offsets", 1, 70000); })
        << "channels[2].offsets[1]: 70000 is out of range 0..65535";
    QTest::newRow("scene time 09:00:00")
        << Change([](QJsonObject &r) { setIn(r, "scenes", 3, "intime", -1, "090000"); })
        << "scenes[3].intime: 090000 is out of range 000000..";
}

void TestCtlBadInput::refusedFile()
{
    QFETCH(Change, change);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("bad.cfg707");
    QVERIFY(writeFile(file, configFile(m_address, change)));
    // An empty snapshot would make the final comparison prove nothing, so it is rejected here.
    const QByteArray stateBefore = readFile(m_stateFile);
    QVERIFY(!stateBefore.isEmpty());

    // Settling before the mark keeps earlier output from falling after it.
    QVERIFY(simSettled());
    m_sim.mark();
    const CtlResult r = runCtl({"upload", m_address, file});
    // Exit 1, the reason first on stderr, and nothing on stdout show that the file was refused as
    // a whole.
    QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
    QVERIFY2(r.err.startsWith(file + ": " + message), qPrintable(describe(r)));
    QVERIFY2(r.out.isEmpty(), qPrintable(describe(r)));

    // Nothing reached the dimmer: no write in its log, its stored state as it was.
    QVERIFY(simSettled());
    const QString log = m_sim.log();
    QVERIFY2(!log.contains(" write "), qPrintable(log));
    QCOMPARE(readFile(m_stateFile), stateBefore);
}

void TestCtlBadInput::emptyFileIsNamed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("empty.cfg707");
    QVERIFY(writeFile(file, QByteArray()));
    DimmerConfig probe;
    QString reason;
    // The expected reason comes from DimmerConfig::fromJson on empty input, so the test follows
    // the parser's own text instead of a fixed string.
    QVERIFY(!probe.fromJson(QByteArray(), reason));
    const CtlResult r = runCtl({"upload", m_address, file});
    QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
    // All of stderr must be the file name, that reason and one newline.
    QCOMPARE(r.err, file + ": " + reason + '\n');
}

void TestCtlBadInput::nothingListens()
{
    // No dimmer there: the connection is refused at once, and the message
    // says so rather than calling the address occupied.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CtlResult r =
        runCtl({"download", "127.0.150.99", "--output", dir.filePath("never.cfg707")});
    QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
    QCOMPARE(r.err, QStringLiteral("Can not connect to 127.0.150.99: the connection was refused "
                                   "(nothing listens on port 6666 there).\n"));
}

void TestCtlBadInput::restartHalfWay()
{
    // A separate address and simulator without the shared state folder, so restarting it leaves
    // m_sim alone.
    const QString address = QStringLiteral("127.0.150.11");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A unique_ptr lets the simulator be destroyed and replaced while zq707ctl is still running.
    auto sim = std::make_unique<SimProcess>();
    QVERIFY2(sim->start({"--address", address}), qPrintable(sim->log()));
    const QString file = dir.filePath("good.cfg707");
    QVERIFY(writeFile(file, configFile(address, [](QJsonObject &r) { r.insert("name", "New"); })));

    QProcess ctl;
    startCtl(ctl, {"upload", address, file});
    QVERIFY(ctl.waitForStarted(15000));
    // The dimmer goes away in the middle of the curves and comes back.
    QVERIFY2(sim->waitForOutput("write curve 2", 30000), qPrintable(sim->log()));
    // Destroying the first simulator takes the dimmer away. The new one starts on the same address
    // without the data written so far.
    sim.reset();
    sim = std::make_unique<SimProcess>();
    QVERIFY2(sim->start({"--address", address}), qPrintable(sim->log()));

    // The zq707ctl started above is only waited for now, after the restart.
    const CtlResult r = finishCtl(ctl);
    QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
    QVERIFY2(r.err.startsWith("Error while sending configuration. The dimmer now holds part of "
                              "the new configuration; send it again.\n"),
             qPrintable(describe(r)));
    // [2-9] lets the failure land on curve 2 or a later one, depending on how far the upload got
    // before the restart. The block count may be any number.
    QVERIFY2(
        r.err.contains(QRegularExpression("\n127\\.0\\.150\\.11: upload failed at curve [2-9]: "
                                          "[^\n]+; \\d+ blocks had been taken\\.\n$")),
        qPrintable(describe(r)));
}

QTEST_GUILESS_MAIN(TestCtlBadInput)
#include "tst_ctlbadinput.moc"
