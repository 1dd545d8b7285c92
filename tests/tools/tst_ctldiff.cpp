// zq707ctl diff: two files, and a dimmer (zq707-sim on loopback) against a
// file, with the lines, the texts on standard error and the exit statuses.
// Addresses: 127.0.187.0/24.

#include "ctlrunner.h"
#include "dimmerconfig.h"
#include "simprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Edit = std::function<void(DimmerConfig &)>;
// Registers the edit function type so QFETCH can carry it in twoFiles_data.
Q_DECLARE_METATYPE(Edit)

namespace {

QString lines(const QStringList &list)
{
    // Ends each expected line with a newline. An empty list gives an empty string, which matches
    // an empty stdout. Example: {"a", "b"} gives "a\nb\n".
    return list.isEmpty() ? QString() : list.join('\n') + '\n';
}

} // namespace

class TestCtlDiff : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void twoFiles_data();
    void twoFiles();
    void unreadableFiles();
    void dimmerAgainstFile_data();
    void dimmerAgainstFile();
    void dimmerThatLostAWrite();
    void dimmerErrors();
};

void TestCtlDiff::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    // Each row is a misuse of diff. The reason is the text after "zq707ctl: " on stderr, and the
    // usage lines follow it.
    QTest::newRow("nothing to compare") << QStringList{"diff"} << "missing ADDR or FILE_A";
    QTest::newRow("one file") << QStringList{"diff", "a.cfg707"} << "missing FILE";
    QTest::newRow("three files") << QStringList{"diff", "a.cfg707", "b.cfg707", "c.cfg707"}
                                 << "unexpected argument 'c.cfg707'";
    // "127.187" is refused as an address instead of being expanded.
    QTest::newRow("shorthand address")
        << QStringList{"diff", "127.187", "b.cfg707"} << "'127.187' is not an IPv4 address";
    QTest::newRow("password for a file")
        << QStringList{"diff", "a.cfg707", "b.cfg707", "--password", "1"}
        << "--password is for a dimmer; 'a.cfg707' is a file";
    // --json belongs to another command, so diff rejects it as unknown.
    QTest::newRow("option of another command")
        << QStringList{"diff", "127.0.187.1", "b.cfg707", "--json"} << "Unknown option 'json'.";
}

void TestCtlDiff::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const CtlResult r = runCtl(arguments);
    QVERIFY(r.finished);
    // Exit 2 marks a usage error, apart from 1 for failures and 3 for differences, both checked
    // below.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("zq707ctl: " + reason +
                              "\nUsage: zq707ctl diff     ADDR FILE.cfg707 [--password P]\n"
                              "       zq707ctl diff     FILE_A.cfg707 FILE_B.cfg707\n"),
             qPrintable(r.err));
    QVERIFY(r.out.isEmpty());

    // --help prints the same usage on stdout and exits 0.
    const CtlResult help = runCtl({"diff", "--help"});
    RUN_OK(help);
    QVERIFY(help.out.startsWith("Usage: zq707ctl diff     ADDR FILE.cfg707 [--password P]\n"));
    QVERIFY(help.out.contains("Exit status: 0 equal, 3 different,"));
}

void TestCtlDiff::twoFiles_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("summary");

    // Edit() is an empty function. twoFiles skips calling it, so b stays equal to a.
    QTest::newRow("equal") << Edit() << 0 << QStringList() << "";
    // The edit leaves b equal to a, so twoFiles writes b as compact JSON, and diff must still find
    // nothing.
    QTest::newRow("the same in other bytes")
        << Edit([](DimmerConfig &c) { c.scenes[3].channels[0] = 0; }) << 0 << QStringList() << "";
    // One change in each of three sections. Indices start at 0 in code and at 1 in the output:
    // channels[4] is channel 5, scenes[11] is scene 12, and scene channel 2 is channel 3. A level
    // of 255 shows as 100 %.
    QTest::newRow("one field on each page")
        << Edit([](DimmerConfig &c) {
               c.channels[4].offsets[0] = 105;
               c.scenes[11].channels[2] = 255;
               c.ip = QHostAddress("192.168.0.30");
           })
        << 3
        << QStringList{"Channels, channel 5: DMX1 address 5 → 105",
                       "Programming, scene 12, channel 3: 0 % → 100 %",
                       "Settings: IP 192.168.0.20 → 192.168.0.30"}
        << "3 differences, in scene block 1 (scenes 1–32), general settings.";
    // The same fade time changed in all 128 scenes gives one line over the range, while the
    // summary still names all four scene blocks.
    QTest::newRow("a changed default")
        << Edit([](DimmerConfig &c) {
               for (SceneConfig &scene : c.scenes)
                   scene.intime = SceneTime{0, 3};
           })
        << 3 << QStringList{"Programming, scenes 1–128: fade time 00:02 → 00:03"}
        << "1 difference, in scene block 1 (scenes 1–32), scene block 2 (scenes 33–64), scene "
           "block 3 (scenes 65–96), scene block 4 (scenes 97–128).";
    // Between two files a leading zero is a difference, unlike dimmerAgainstFile, where the dimmer
    // can not tell the two passwords apart.
    QTest::newRow("passwords written in another way")
        << Edit([](DimmerConfig &c) { c.admin = "05937"; }) << 3
        << QStringList{"Settings: administrator password 5937 → 05937"}
        << "1 difference, in general settings.";
    // The newline in the name is printed escaped inside quotes, so it can not add a fake output
    // line.
    QTest::newRow("a name that would break the line")
        << Edit([](DimmerConfig &c) { c.name = "Truss\nChannels, channel 1: x → y"; }) << 3
        << QStringList{"Devices: name \"Zq707 dimmer\" → \"Truss\\nChannels, channel 1: x → y\""}
        << "1 difference, in general settings.";
}

void TestCtlDiff::twoFiles()
{
    QFETCH(Edit, edit);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    QFETCH(QString, summary);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DimmerConfig a;
    a.ip = QHostAddress("192.168.0.20");
    for (SceneConfig &scene : a.scenes)
        scene.intime = SceneTime{0, 2};
    DimmerConfig b = a;
    if (edit)
        edit(b);
    const QString fileA = dir.filePath("a.cfg707");
    const QString fileB = dir.filePath("b.cfg707");
    QVERIFY(writeFile(fileA, a.toJson()));
    // The same configuration in other bytes: compact JSON.
    QByteArray bytesB = b.toJson();
    // b == a holds for the empty Edit and for the edit that sets a value it already had.
    if (b == a)
        bytesB = QJsonDocument::fromJson(bytesB).toJson(QJsonDocument::Compact);
    QVERIFY(writeFile(fileB, bytesB));

    const CtlResult r = runCtl({"diff", fileA, fileB});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, lines(expected));
    // Equal files are reported on stderr alone. Differences go line by line to stdout, with the
    // summary on stderr.
    if (exitCode == 0)
        QCOMPARE(r.err, fileA + " and " + fileB + " hold the same configuration.\n");
    else
        QCOMPARE(r.err, "From " + fileA + " to " + fileB + ":\n" + summary + '\n');
}

void TestCtlDiff::unreadableFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString good = dir.filePath("good.cfg707");
    QVERIFY(writeFile(good, DimmerConfig().toJson()));
    const QString other = dir.filePath("other.cfg707");
    QVERIFY(writeFile(other, "{\"name\": \"x\"}"));
    const QString missing = dir.filePath("missing.cfg707");

    // Each pair holds the arguments after diff and the only stderr line expected. The order shows
    // the files are read in turn: with other before missing, other's parse error is reported. The
    // address case names the folder, and no simulator listens at 127.0.187.99.
    const QList<QPair<QStringList, QString>> cases{
        {{good, missing}, "Can not read " + missing + ": No such file or directory"},
        {{missing, good}, "Can not read " + missing + ": No such file or directory"},
        {{good, other}, other + ": Missing config section."},
        {{other, missing}, other + ": Missing config section."},
        {{dir.path(), good}, "Can not read " + dir.path() + ": it is a folder"},
        {{"127.0.187.99", dir.path()}, "Can not read " + dir.path() + ": it is a folder"},
    };
    for (const auto &c : cases) {
        const CtlResult r = runCtl(QStringList{"diff"} + c.first);
        QVERIFY(r.finished);
        // Any unreadable input ends with exit 1 and nothing on stdout.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, c.second + '\n');
        QVERIFY(r.out.isEmpty());
    }
}

void TestCtlDiff::dimmerAgainstFile_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    // The open dimmer has no password. The protected one is started with --password 4321, and
    // every zq707ctl call then passes the same password through login.
    QTest::newRow("open dimmer") << "127.0.187.1"
                                 << "";
    QTest::newRow("protected dimmer") << "127.0.187.11"
                                      << "4321";
}

void TestCtlDiff::dimmerAgainstFile()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // --name sets the dimmer name that the expected "Devices" line starts from.
    QStringList simArguments{"--address", address, "--name", "Stage left"};
    QStringList login;
    if (!password.isEmpty()) {
        simArguments << "--password" << password;
        login << "--password" << password;
    }
    SimProcess sim;
    QVERIFY2(sim.start(simArguments), qPrintable(sim.log()));

    const QString file = dir.filePath("held.cfg707");
    // Downloading first makes the file hold exactly what the dimmer holds, so the next diff must
    // find nothing.
    RUN_OK(runCtl(QStringList{"download", address, "--output", file} + login));
    const CtlResult same = runCtl(QStringList{"diff", address, file} + login);
    QVERIFY(same.finished);
    QCOMPARE(same.exitCode, 0);
    QVERIFY(same.out.isEmpty());
    QCOMPARE(same.err, "The dimmer at " + address + " holds what " + file + " holds.\n");

    // What a dimmer can not hold apart is no difference to it: a password
    // with a leading zero is the same number.
    DimmerConfig config;
    QVERIFY(readConfig(file, config));
    config.user = "0" + config.user;
    // scenes[11] and channel 2 show up as scene 12, channel 3. A level of 255 is 100 %.
    config.scenes[11].channels[2] = 255;
    // channels[23] is channel 24 in the output.
    config.channels[23].curve = ChannelConfig::CurveUser2;
    // The tab is printed escaped as \t, just as newlines are.
    config.name = "Stage\tright";
    const QString edited = dir.filePath("edited.cfg707");
    QVERIFY(writeFile(edited, config.toJson()));
    const CtlResult r = runCtl(QStringList{"diff", address, edited} + login);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 3);
    // The lines come by section (Devices, Channels, Programming), not in the order of the edits.
    // The password with a leading zero gives no line.
    QCOMPARE(r.out, lines({"Devices: name \"Stage left\" → \"Stage\\tright\"",
                           "Channels, channel 24: curve Linear → User2",
                           "Programming, scene 12, channel 3: 0 % → 100 %"}));
    QCOMPARE(r.err, "From the dimmer at " + address + " to " + edited +
                        ":\n3 differences, in scene block 1 (scenes 1–32), general settings.\n");

    // Once sent, nothing is left to differ.
    RUN_OK(runCtl(QStringList{"upload", address, edited} + login));
    const CtlResult after = runCtl(QStringList{"diff", address, edited} + login);
    QCOMPARE(after.exitCode, 0);
    QVERIFY(after.out.isEmpty());
}

void TestCtlDiff::dimmerThatLostAWrite()
{
    // The dimmer acknowledges the scene blocks and keeps its old scenes: the
    // upload succeeds, the comparison after it names what was lost.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimProcess sim;
    // The faults are limited to command 5. The channel's maxcurrent change goes through anyway, so
    // only the scene line is left in the diff.
    QVERIFY2(sim.start({"--address", "127.0.187.21", "--lose-writes", "--fault-commands", "5"}),
             qPrintable(sim.log()));
    const QString file = dir.filePath("dimmer.cfg707");
    RUN_OK(runCtl({"download", "127.0.187.21", "--output", file}));
    DimmerConfig config;
    QVERIFY(readConfig(file, config));
    // scenes[100] is scene 101, in scene block 4 (97–128). A level of 51 out of 255 shows as 20 %.
    config.scenes[100].channels[0] = 51;
    config.channels[0].maxcurrent = 10;
    QVERIFY(writeFile(file, config.toJson()));

    // The upload exits 0 even though the simulator kept its old scenes.
    RUN_OK(runCtl({"upload", "127.0.187.21", file}));
    const CtlResult r = runCtl({"diff", "127.0.187.21", file});
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.out, lines({"Programming, scene 101, channel 1: 0 % → 20 %"}));
    QVERIFY2(r.err.endsWith("1 difference, in scene block 4 (scenes 97–128).\n"),
             qPrintable(r.err));
}

void TestCtlDiff::dimmerErrors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("x.cfg707");
    QVERIFY(writeFile(file, DimmerConfig().toJson()));

    // No simulator is started at 127.0.187.31.
    const CtlResult nobody = runCtl({"diff", "127.0.187.31", file});
    QVERIFY(nobody.finished);
    QCOMPARE(nobody.exitCode, 1);
    QCOMPARE(nobody.err, QStringLiteral("Can not connect to 127.0.187.31: the connection was "
                                        "refused (nothing listens on port 6666 there).\n"));
    QVERIFY(nobody.out.isEmpty());

    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.187.32", "--password", "77"}), qPrintable(sim.log()));
    // The simulator was started with password 77, and 78 is given here.
    const CtlResult wrong = runCtl({"diff", "127.0.187.32", file, "--password", "78"});
    QCOMPARE(wrong.exitCode, 1);
    QCOMPARE(wrong.err, QStringLiteral("Log-in to 127.0.187.32 refused: wrong password.\n"));

    // A dimmer that answers the download with nonsense is an error, not a
    // configuration of zeros.
    sim.send("fault garbage on");
    QVERIFY(sim.waitForOutput("ok: fault garbage on"));
    // The simulator takes fault settings on its input and confirms each with an "ok:" line.
    // Waiting for that line ensures the fault is active before zq707ctl connects.
    sim.send("fault commands 4");
    QVERIFY(sim.waitForOutput("ok: fault commands 4"));
    const CtlResult garbage = runCtl({"diff", "127.0.187.32", file, "--password", "77"});
    QCOMPARE(garbage.exitCode, 1);
    QVERIFY(garbage.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCtlDiff)
#include "tst_ctldiff.moc"
