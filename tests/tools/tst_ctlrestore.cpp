// zq707ctl upload --verify and restore against zq707-sim on loopback: the
// read-back after a send, and a rig brought back from a folder of
// configuration files, with the lines, the summaries and the exit statuses.
// Addresses: 127.0.229.0/24.

#include "ctlrunner.h"
#include "dimmerconfig.h"
#include "simprocess.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Edit = std::function<void(DimmerConfig &)>;
// Registers the edit type with Qt's metatype system so a lambda can be a QTest data column and be
// taken back with QFETCH.
Q_DECLARE_METATYPE(Edit)

namespace {

// Reads, edits and writes back one configuration file. It returns false without editing when the
// file can not be read.
bool editConfig(const QString &path, const Edit &edit)
{
    DimmerConfig config;
    if (!readConfig(path, config))
        return false;
    edit(config);
    return writeFile(path, config.toJson());
}

// The lines of `text`, sorted: the dimmers of a restore end in any order,
// each with the lines that belong to it right after its own.
QStringList blocks(const QString &text)
{
    // A line starting with a tab is joined to the line before it. So "a\tx\n\tdetail\nb" becomes
    // {"a\tx\n\tdetail", "b"}, and sorting then keeps each detail with its dimmer. Expected lists
    // must be given in sorted order, or be sorted too.
    QStringList result;
    for (const QString &line : text.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('\t') && !result.isEmpty())
            result.last() += '\n' + line;
        else
            result.append(line);
    }
    result.sort();
    return result;
}

// The configuration writes the simulator logged since `from`.
QStringList writesSince(const QString &log, int from)
{
    // `from` is a character offset into the log, which is why callers take marks from
    // log().size().
    QStringList writes;
    for (const QString &line : log.mid(from).split('\n')) {
        if (line.contains(QLatin1String("write ")))
            writes.append(line);
    }
    return writes;
}

} // namespace

class TestCtlRestore : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void uploadVerified();
    void uploadToDimmerThatLosesWrites_data();
    void uploadToDimmerThatLosesWrites();
    void restoreRig();
    void restoreFailures();
    void restoreMovedDimmer();
    void hostileNamesAreEscaped();
    void twoFilesForOneDimmer();
};

void TestCtlRestore::usage_data()
{
    // Each row holds the arguments, the exit status and the start of standard error. usage checks
    // only that start, so more help text may follow.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    QTest::newRow("no folder") << QStringList{"restore"} << 2
                               << "zq707ctl: missing DIR\nUsage: zq707ctl restore  DIR "
                                  "[--password P] [--dry-run]\n";
    QTest::newRow("two folders") << QStringList{"restore", "a", "b"} << 2
                                 << "zq707ctl: unexpected argument 'b'\n";
    QTest::newRow("--verify is for upload")
        << QStringList{"restore", "a", "--verify"} << 2 << "zq707ctl: Unknown option 'verify'.\n";
    QTest::newRow("--dry-run is for restore")
        << QStringList{"upload", "127.0.229.1", "a.cfg707", "--dry-run"} << 2
        << "zq707ctl: Unknown option 'dry-run'.\n";
    QTest::newRow("--all is not for restore")
        << QStringList{"restore", "a", "--all"} << 2 << "zq707ctl: Unknown option 'all'.\n";
    // A folder that can not be read gives 1, not the usage status 2.
    QTest::newRow("no such folder") << QStringList{"restore", "/nonexistent/rig"} << 1
                                    << "Can not read /nonexistent/rig: no such folder\n";
    QTest::newRow("a file, not a folder") << QStringList{"restore", "/dev/null"} << 1
                                          << "Can not read /dev/null: it is not a folder\n";
}

void TestCtlRestore::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    const CtlResult r = runCtl(arguments);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.startsWith(error), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());

    // An empty folder holds nothing to restore: that is no success.
    QTemporaryDir dir;
    // This part does not depend on the data row and runs again for each one.
    QVERIFY(dir.isValid());
    const CtlResult empty = runCtl({"restore", dir.path()});
    QCOMPARE(empty.exitCode, 1);
    // An empty folder is an error, exit status 1, even though nothing failed.
    QCOMPARE(empty.err, "No configuration file (*.cfg707) in " + dir.path() + ".\n");

    // --help goes to standard output and succeeds.
    const CtlResult help = runCtl({"restore", "--help"});
    RUN_OK(help);
    QVERIFY(help.out.startsWith("Usage: zq707ctl restore  DIR [--password P] [--dry-run]\n"));
    QVERIFY(help.out.contains("  --dry-run "));
    const CtlResult uploadHelp = runCtl({"upload", "--help"});
    RUN_OK(uploadHelp);
    QVERIFY(uploadHelp.out.contains("  --verify "));
}

void TestCtlRestore::uploadVerified()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimProcess sim;
    // The dimmer is protected by password 31, which every command below passes.
    QVERIFY2(sim.start({"--address", "127.0.229.1", "--password", "31"}), qPrintable(sim.log()));
    const QString file = dir.filePath("dimmer.cfg707");
    RUN_OK(runCtl({"download", "127.0.229.1", "--password", "31", "--output", file}));
    // A name longer than a dimmer keeps and a password with a leading zero
    // are no mismatch: the dimmer holds all of them it can.
    QVERIFY(editConfig(file, [](DimmerConfig &c) {
        c.name = QStringLiteral("A label much longer than the thirty-two bytes");
        c.admin = QStringLiteral("031");
        // Index 40 is scene 41. This is a real change, so the verify has something to compare.
        c.scenes[40].channels[5] = 128;
    }));

    const CtlResult r = runCtl({"upload", "127.0.229.1", file, "--password", "31", "--verify"});
    RUN_OK(r);
    QVERIFY(r.out.isEmpty());
    // A successful check writes only to standard error.
    QCOMPARE(r.err, QStringLiteral("Checked: the dimmer at 127.0.229.1 holds what was sent.\n"));
}

void TestCtlRestore::uploadToDimmerThatLosesWrites_data()
{
    // "commands" is the block kind passed to the simulator's fault command. "lines" is standard
    // output, and "parts" is the summary the error message is built from.
    QTest::addColumn<QString>("commands");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("parts");

    // Index 100 is scene 101, which falls in block 4 (scenes 97–128). The value 51 is 51 / 255 =
    // 20 %, and the dimmer keeps 0 %.
    QTest::newRow("scene block")
        << "5" << Edit([](DimmerConfig &c) { c.scenes[100].channels[0] = 51; })
        << QStringList{"Programming, scene 101, channel 1: 20 % → 0 %"}
        << "1 difference (what was sent → what it holds), in scene block 4 (scenes 97–128).";
    // Two steps, the second scene 5. The dimmer keeps one step, which gives two differences.
    QTest::newRow("program") << "6" << Edit([](DimmerConfig &c) {
        c.programscenes = {0, 4};
    })
                             << QStringList{"Programming, program: steps 2 → 1",
                                            "Programming, program step 2: scene 5 → (none)"}
                             << "2 differences (what was sent → what it holds), in program.";
    // Both differences come from the same general settings block: channel 1's max current and the
    // no signal scene.
    QTest::newRow("general settings")
        << "4" << Edit([](DimmerConfig &c) {
               c.channels[0].maxcurrent = 10;
               c.nosignalscene = 7;
           })
        << QStringList{"Channels, channel 1: max current 10 A → 16 A",
                       "Settings: no signal scene 7 → 1"}
        << "2 differences (what was sent → what it holds), in general settings.";
}

void TestCtlRestore::uploadToDimmerThatLosesWrites()
{
    // The dimmer acknowledges the writes of one kind of block and keeps what
    // it had: the upload itself reports success, the read-back does not.
    QFETCH(QString, commands);
    QFETCH(Edit, edit);
    QFETCH(QStringList, lines);
    QFETCH(QString, parts);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.229.5"}), qPrintable(sim.log()));
    const QString file = dir.filePath("dimmer.cfg707");
    RUN_OK(runCtl({"download", "127.0.229.5", "--output", file}));
    QVERIFY(editConfig(file, edit));
    // The upload starts only once both fault commands are acknowledged.
    sim.send("fault lose on");
    QVERIFY(sim.waitForOutput("ok: fault lose on"));
    sim.send("fault commands " + commands);
    QVERIFY(sim.waitForOutput("ok: fault commands " + commands));

    const CtlResult r = runCtl({"upload", "127.0.229.5", file, "--verify"});
    QVERIFY(r.finished);
    // The upload itself succeeded, but the failed read-back makes the exit status 1.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, lines.join('\n') + '\n');
    // chopped(1) drops the final period of "parts", since the message goes on with ". Send the
    // file again.".
    QCOMPARE(r.err, "The dimmer at 127.0.229.5 does not hold what was sent: " + parts.chopped(1) +
                        ". Send the file again.\n");

    // Without --verify the same upload looks fine: that is what the check is for.
    RUN_OK(runCtl({"upload", "127.0.229.5", file}));
}

void TestCtlRestore::restoreRig()
{
    // Three dimmers, one of them protected; after the backup two files are
    // edited, the third stays as its dimmer holds it.
    SimProcess open;
    // --count 2 gives .11 and .12, named Truss 1 and Truss 2. The protected dimmer at .13 uses
    // password 77.
    QVERIFY2(open.start({"--address", "127.0.229.11", "--count", "2", "--name", "Truss"}),
             qPrintable(open.log()));
    SimProcess locked;
    QVERIFY2(locked.start({"--address", "127.0.229.13", "--name", "Floor", "--password", "77"}),
             qPrintable(locked.log()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rig = dir.filePath("rig");
    // The download passes --password 77 for all three targets, and the unprotected ones still
    // succeed.
    RUN_OK(runCtl({"download", "--all", "--password", "77", "--output-dir", rig, "--target",
                   "127.0.229.11", "--target", "127.0.229.12", "--target", "127.0.229.13"}));
    QCOMPARE(QDir(rig).entryList(QDir::Files, QDir::Name),
             QStringList({"127.0.229.11_Truss_1.cfg707", "127.0.229.12_Truss_2.cfg707",
                          "127.0.229.13_Floor.cfg707"}));
    QVERIFY(editConfig(QDir(rig).filePath("127.0.229.12_Truss_2.cfg707"),
                       [](DimmerConfig &c) { c.scenes[2].channels[0] = 255; }));
    QVERIFY(editConfig(QDir(rig).filePath("127.0.229.13_Floor.cfg707"), [](DimmerConfig &c) {
        // The tab in the name is shown as "\t", so the tab-separated fields stay intact.
        c.name = QStringLiteral("Floor\tleft");
        c.channels[23].curve = ChannelConfig::CurveUser2;
    }));

    // A dry run without the password: the protected dimmer can not be read.
    const CtlResult noPassword = runCtl({"restore", rig, "--dry-run"});
    QVERIFY(noPassword.finished);
    // One dimmer could not be read, so the whole run exits with 1 although the others were
    // compared.
    QCOMPARE(noPassword.exitCode, 1);
    QCOMPARE(blocks(noPassword.out),
             QStringList({"127.0.229.11\tTruss 1\tunchanged",
                          "127.0.229.12\tTruss 2\twould be sent: 1 difference\n"
                          "\tProgramming, scene 3, channel 1: 0 % → 100 %",
                          "127.0.229.13\tFloor\\tleft\tfailed: the dimmer asks for a log-in; give "
                          "--password"}));

    // The mark is taken before the dry run. Any write by the dry run or the restore to the open
    // dimmers is then counted below.
    const int openMark = open.log().size();
    const CtlResult dry = runCtl({"restore", rig, "--dry-run", "--password", "77"});
    QVERIFY(dry.finished);
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(blocks(dry.out),
             QStringList({"127.0.229.11\tTruss 1\tunchanged",
                          "127.0.229.12\tTruss 2\twould be sent: 1 difference\n"
                          "\tProgramming, scene 3, channel 1: 0 % → 100 %",
                          "127.0.229.13\tFloor\\tleft\twould be sent: 2 differences\n"
                          "\tDevices: name \"Floor\" → \"Floor\\tleft\"\n"
                          "\tChannels, channel 24: curve Linear → User2"}));
    // The summary goes to standard error and says nothing was sent.
    QCOMPARE(dry.err,
             "3 dimmers from " + rig + ": 1 unchanged, 2 would be sent. Nothing was sent.\n");

    const CtlResult restore = runCtl({"restore", rig, "--password", "77"});
    QVERIFY(restore.finished);
    QCOMPARE(restore.exitCode, 0);
    QCOMPARE(blocks(restore.out), QStringList({"127.0.229.11\tTruss 1\tunchanged",
                                               "127.0.229.12\tTruss 2\tsent and checked",
                                               "127.0.229.13\tFloor\\tleft\tsent and checked"}));
    QCOMPARE(restore.err, "3 dimmers from " + rig + ": 1 unchanged, 2 sent and checked.\n");
    // Waits until each simulator has logged a general settings write before its log is searched.
    QVERIFY(locked.waitForOutput("write general"));
    // The dry run sent nothing; the restore sent only to the dimmer that differed.
    QVERIFY(open.waitForOutput("write general"));
    const QStringList writes = writesSince(open.log(), openMark);
    // Every write since the mark must name .12. A single write to .11 from the dry run or the
    // restore fails the check.
    QVERIFY2(!writes.isEmpty() &&
                 std::all_of(writes.cbegin(), writes.cend(),
                             [](const QString &line) { return line.contains("127.0.229.12"); }),
             qPrintable(writes.join('\n')));

    // Right after, nothing is left to send.
    open.mark();
    locked.mark();
    // Character offsets into both logs, taken before the second restore.
    const int againMark = open.log().size();
    const int lockedMark = locked.log().size();
    const CtlResult again = runCtl({"restore", rig, "--password", "77"});
    QVERIFY(again.finished);
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(blocks(again.out),
             QStringList({"127.0.229.11\tTruss 1\tunchanged", "127.0.229.12\tTruss 2\tunchanged",
                          "127.0.229.13\tFloor\\tleft\tunchanged"}));
    // Waits for the comparison's reads to show in both logs before the logs are checked for
    // writes.
    QVERIFY(open.waitForOutput("read curve 9"));
    QVERIFY(locked.waitForOutput("read curve 9"));
    QCOMPARE(writesSince(open.log(), againMark), QStringList());
    QCOMPARE(writesSince(locked.log(), lockedMark), QStringList());
}

void TestCtlRestore::restoreFailures()
{
    // One dimmer is restored; around it a file for an address where nobody
    // answers, files that are none, a file the dimmer would refuse, and a
    // dimmer that drops the scene blocks it is sent.
    SimProcess good;
    QVERIFY2(good.start({"--address", "127.0.229.21", "--name", "Good"}), qPrintable(good.log()));
    SimProcess lossy;
    // Set up from the command line so that writes of the scene blocks are acknowledged but
    // dropped.
    QVERIFY2(lossy.start({"--address", "127.0.229.22", "--name", "Lossy", "--lose-writes",
                          "--fault-commands", "5"}),
             qPrintable(lossy.log()));
    SimProcess strict;
    QVERIFY2(strict.start({"--address", "127.0.229.23", "--name", "Strict"}),
             qPrintable(strict.log()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rig = dir.filePath("rig");
    RUN_OK(runCtl({"download", "--all", "--output-dir", rig, "--target", "127.0.229.21", "--target",
                   "127.0.229.22", "--target", "127.0.229.23"}));
    const QDir folder(rig);
    // Index 99 is scene 100, channel 8. It lies in scene block 4, the block the lossy dimmer
    // drops.
    const Edit louder = [](DimmerConfig &c) { c.scenes[99].channels[7] = 255; };
    QVERIFY(editConfig(folder.filePath("127.0.229.21_Good.cfg707"), louder));
    QVERIFY(editConfig(folder.filePath("127.0.229.22_Lossy.cfg707"), louder));
    QVERIFY(editConfig(folder.filePath("127.0.229.23_Strict.cfg707"), [](DimmerConfig &c) {
        c.scenes[0].channels[0] = 1;
        c.netmask = QHostAddress(QStringLiteral("255.0.255.0"));
    }));
    // A copy moved to .29, where no simulator answers, so it is reported as not found.
    QFile::copy(folder.filePath("127.0.229.21_Good.cfg707"), folder.filePath("absent.cfg707"));
    QVERIFY(editConfig(folder.filePath("absent.cfg707"), [](DimmerConfig &c) {
        c.address = QHostAddress(QStringLiteral("127.0.229.29"));
        c.ip = c.address;
        c.name = QStringLiteral("Gone");
    }));
    // Not JSON, so it is read as no configuration.
    QVERIFY(writeFile(folder.filePath("broken.cfg707"), "drivertype ZQ707"));
    QVERIFY(folder.mkdir("folder.cfg707"));
    // Lacking the .cfg707 suffix, it is neither read nor counted.
    QVERIFY(writeFile(folder.filePath("notes.txt"), "not a configuration, and not named one"));

    const QString broken = folder.filePath("broken.cfg707");
    const QString subfolder = folder.filePath("folder.cfg707");
    // Files that can not be read are listed by path, not by address.
    const QStringList fileLines{
        broken + "\tfailed: no configuration: illegal value",
        subfolder + "\tfailed: can not read it: it is a folder",
    };

    const CtlResult dry = runCtl({"restore", rig, "--dry-run"});
    QVERIFY(dry.finished);
    QCOMPARE(dry.exitCode, 1);
    QStringList dryLines =
        QStringList{"127.0.229.21\tGood\twould be sent: 1 difference\n"
                    "\tProgramming, scene 100, channel 8: 0 % → 100 %",
                    "127.0.229.22\tLossy\twould be sent: 1 difference\n"
                    "\tProgramming, scene 100, channel 8: 0 % → 100 %",
                    "127.0.229.23\tStrict\tfailed: netmask: 255.0.255.0 is not a valid "
                    "network mask; the file is not sent",
                    "127.0.229.29\tGone\tnot found"} +
        fileLines;
    // Sorted to match what blocks returns.
    dryLines.sort();
    QCOMPARE(blocks(dry.out), dryLines);

    const CtlResult r = runCtl({"restore", rig});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 1);
    QStringList lines =
        QStringList{"127.0.229.21\tGood\tsent and checked",
                    "127.0.229.22\tLossy\tfailed: sent, but the dimmer does not hold it: 1 "
                    "difference, in scene block 4 (scenes 97–128); restore again",
                    "127.0.229.23\tStrict\tfailed: netmask: 255.0.255.0 is not a valid "
                    "network mask; the file is not sent",
                    "127.0.229.29\tGone\tnot found"} +
        fileLines;
    lines.sort();
    QCOMPARE(blocks(r.out), lines);
    // Four dimmers: Good is sent; Lossy and Strict fail; Gone is not found. The two files that
    // could not be read are broken.cfg707 and folder.cfg707. notes.txt is not counted.
    QVERIFY2(r.err.startsWith("4 dimmers from " + rig +
                              ": 0 unchanged, 1 sent and checked, 2 failed, 1 not found; 2 "
                              "files could not be read.\n"),
             qPrintable(r.err));
    // Standard error lists the lost difference as what was sent → what it holds: 100 % → 0 %.
    QVERIFY2(r.err.contains("127.0.229.22 (Lossy): sent, but the dimmer does not hold it: 1 "
                            "difference, in scene block 4 (scenes 97–128); restore again\n"
                            "  Programming, scene 100, channel 8: 100 % → 0 %\n"),
             qPrintable(r.err));
    QVERIFY2(r.err.contains("127.0.229.29 (Gone): no dimmer answered there (file " +
                            folder.filePath("absent.cfg707") + ")\n"),
             qPrintable(r.err));
    // Nothing at all reached the dimmer whose file it would refuse.
    QCOMPARE(writesSince(strict.log(), 0), QStringList());
}

void TestCtlRestore::restoreMovedDimmer()
{
    // A file that gives its dimmer another address: the dimmer restarts
    // there and is read back at the new address.
    SimProcess sim;
    // The simulator takes 300 ms to come back after an address change.
    QVERIFY2(
        sim.start({"--address", "127.0.229.31", "--name", "Mover", "--restart-delay-ms", "300"}),
        qPrintable(sim.log()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rig = dir.filePath("rig");
    RUN_OK(runCtl({"download", "--all", "--output-dir", rig, "--target", "127.0.229.31"}));
    QVERIFY(editConfig(QDir(rig).filePath("127.0.229.31_Mover.cfg707"), [](DimmerConfig &c) {
        // Only the IP changes. The file's address still finds the dimmer at .31, and the read-back
        // follows it to .39.
        c.ip = QHostAddress(QStringLiteral("127.0.229.39"));
    }));
    const CtlResult r = runCtl({"restore", rig});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("127.0.229.39\tMover\tsent and checked\n"));

    // upload --verify follows a move the same way.
    const QString file = dir.filePath("back.cfg707");
    RUN_OK(runCtl({"download", "127.0.229.39", "--output", file}));
    QVERIFY(editConfig(
        file, [](DimmerConfig &c) { c.ip = QHostAddress(QStringLiteral("127.0.229.31")); }));
    // Sent to .39 with a file giving .31. The tool reports the move, then checks at .31.
    const CtlResult back = runCtl({"upload", "127.0.229.39", file, "--verify"});
    RUN_OK(back);
    QCOMPARE(back.err,
             QStringLiteral("The dimmer now answers at 127.0.229.31.\n"
                            "Checked: the dimmer at 127.0.229.31 holds what was sent.\n"));
}

void TestCtlRestore::hostileNamesAreEscaped()
{
    // A folder, a file and a label may hold line breaks and tabs: each
    // dimmer and each file stays one line of output, its fields intact.
    SimProcess sim;
    // The name holds an escape character. The output shows it as "\x1B", and the file name keeps
    // only "Left_2J".
    QVERIFY2(sim.start({"--address", "127.0.229.41", "--name", "Left\x1b[2J"}),
             qPrintable(sim.log()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rig = dir.filePath("rig\nnew");
    // The newline in the folder name appears as backslash-n wherever the path is printed.
    const QString shown = dir.filePath("rig\\nnew");
    const CtlResult backup =
        runCtl({"download", "--all", "--output-dir", rig, "--target", "127.0.229.41"});
    RUN_OK(backup);
    QCOMPARE(backup.out, "127.0.229.41\tLeft\\x1B[2J\t" + shown + "/127.0.229.41_Left_2J.cfg707\n");

    // A tab in a file name, shown as "\t" in its line.
    QVERIFY(writeFile(QDir(rig).filePath("bad\tone.cfg707"), "nonsense"));
    const CtlResult r = runCtl({"restore", rig});
    QCOMPARE(r.exitCode, 1);
    // Sorted: the path starts with '/'.
    QCOMPARE(blocks(r.out),
             QStringList({shown + "/bad\\tone.cfg707\tfailed: no configuration: illegal value",
                          "127.0.229.41\tLeft\\x1B[2J\tunchanged"}));
    // Only the one dimmer is counted, in the singular.
    QVERIFY2(r.err.startsWith("1 dimmer from " + shown), qPrintable(r.err));
}

void TestCtlRestore::twoFilesForOneDimmer()
{
    // Which of two backups a dimmer is to hold is not for the restore to
    // guess: neither is sent (and the dimmer is not even asked).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DimmerConfig config;
    // Both files give .51 and differ only by name. No simulator runs there.
    config.address = QHostAddress(QStringLiteral("127.0.229.51"));
    config.ip = config.address;
    config.name = QStringLiteral("Old");
    QVERIFY(writeFile(dir.filePath("a.cfg707"), config.toJson()));
    config.name = QStringLiteral("New");
    QVERIFY(writeFile(dir.filePath("b.cfg707"), config.toJson()));

    const CtlResult r = runCtl({"restore", dir.path()});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 1);
    // The line takes its name from a.cfg707 and lists both paths. The exit status is 1.
    QCOMPARE(r.out, "127.0.229.51\tOld\tfailed: more than one file is kept for this dimmer (" +
                        dir.filePath("a.cfg707") + ", " + dir.filePath("b.cfg707") +
                        "); none is sent\n");
}

// A GUI-less test main, as in the patch tests.
QTEST_GUILESS_MAIN(TestCtlRestore)
#include "tst_ctlrestore.moc"
