// zq707ctl against dimmers that misbehave in the middle of an operation: each
// command either gives exactly the right result (the file equal to what the
// dimmer holds, the dimmer holding what was sent) or exits with 1 and names
// the dimmer's address, the step that failed and why, leaving an existing
// file as it was. Every fault runs at once, each in a simulator of its own,
// beside a healthy dimmer and one that splits its answers.
// Addresses: 127.0.122.0/24.

#include "configcomparison.h"
#include "configfilename.h"
#include "ctlrunner.h"
#include "dimmerconfig.h"
#include "simprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One simulated dimmer: its fault, and where an operation on it stops.
struct Case
{
    const char *name;
    // Extra simulator arguments that set up the fault, appended after --address and --state.
    QStringList arguments;
    QString downloadStep; // empty: every operation succeeds
    // The step named in an upload failure line. Empty when uploads to this dimmer succeed.
    QString uploadStep;
    // It is inserted into failureLine's expression without escaping, so alternatives and escaped
    // parentheses work as written.
    QString reason; // a pattern
};

// The faults on the configuration's commands (5 scenes, 6 program, 7 curves).
const QList<Case> &transferCases()
{
    // Built once and shared by every row. Index k picks each simulator's address and heldConfig
    // seed. The reboot row names a different step text for uploads than for downloads.
    static const QList<Case> list = {
        {"healthy", {}, {}, {}, {}},
        {"split answers", {"--split-answers"}, {}, {}, {}},
        {"reboot",
         {"--fault-commands", "5", "--reboot-at", "2", "--reboot-fresh"},
         "scene block 3",
         "scene block 3 (scenes 64..95)",
         "the dimmer closed or reset the connection"},
        {"reset",
         {"--fault-commands", "7", "--reset-at", "3"},
         "curve 2",
         "curve 2",
         "the dimmer closed or reset the connection"},
        {"garbage",
         {"--fault-commands", "7", "--garbage"},
         "curve 0",
         "curve 0",
         "(not a valid answer|no whole answer within 1 s)"},
        {"wrong command",
         {"--fault-commands", "5", "--wrong-command"},
         "scene block 1",
         "scene block 1",
         "not a valid answer \\(command \\d+ instead of \\d+\\)"},
        {"wrong length",
         {"--fault-commands", "6", "--wrong-length"},
         "program",
         "program",
         "(not a valid answer \\(length field \\d+, \\d+ bytes came\\)|no whole answer within 1 "
         "s)"},
        {"late",
         {"--fault-commands", "7", "--late-answers"},
         "curve 0",
         "curve 0",
         "no answer within 1 s"},
        {"silent",
         {"--fault-commands", "5", "--no-answer"},
         "scene block 1",
         "scene block 1",
         "no answer within 1 s"},
    };
    return list;
}

// The same faults on the status polls (9 status, 10 channel states).
const QList<Case> &statusCases()
{
    // No row has an upload step, because status --all only reads. fails() therefore looks at
    // downloadStep alone for these cases.
    static const QList<Case> list = {
        {"healthy", {}, {}, {}, {}},
        {"split answers", {"--split-answers"}, {}, {}, {}},
        {"reboot",
         {"--fault-commands", "10", "--reboot-at", "1"},
         "status",
         {},
         "(the dimmer closed or reset the connection|not connected)"},
        {"reset",
         {"--fault-commands", "10", "--reset-at", "1"},
         "channel states",
         {},
         "the dimmer closed or reset the connection"},
        {"garbage",
         {"--fault-commands", "10", "--garbage"},
         "channel states",
         {},
         "(not a valid answer|no whole answer within 1 s)"},
        {"wrong command",
         {"--fault-commands", "10", "--wrong-command"},
         "channel states",
         {},
         "not a valid answer \\(command 74 instead of 10\\)"},
        {"wrong length",
         {"--fault-commands", "10", "--wrong-length"},
         "channel states",
         {},
         "not a valid answer \\(length field"},
        {"late",
         {"--fault-commands", "10", "--late-answers"},
         "channel states",
         {},
         "no answer within 1 s"},
        {"silent",
         {"--fault-commands", "10", "--no-answer"},
         "channel states",
         {},
         "no answer within 1 s"},
    };
    return list;
}

// Fills every scene with levels worked out from scene s, channel c and seed k, modulo 256. For s
// 2, c 1 and k 3 the level is (10 + 11 + 3) % 256 = 24. Each dimmer therefore holds its own data.
DimmerConfig heldConfig(const QHostAddress &address, int k)
{
    DimmerConfig config;
    config.name = QStringLiteral("Held %1").arg(k);
    config.ip = address;
    config.address = address;
    for (int s = 0; s < DimmerConfig::SceneCount; ++s) {
        SceneConfig scene = config.scenes.at(s);
        for (int c = 0; c < SceneConfig::LevelCount; ++c)
            scene.channels[c] = quint8((s * 5 + c * 11 + k) % 256);
        // The scene is copied out, changed, and stored back through setScene.
        config.setScene(s, scene);
    }
    return config;
}

DimmerConfig sentConfig(const QHostAddress &address, int k)
{
    // The seed k + 30 and the "Sent" name make a successful upload visibly replace what heldConfig
    // put on the dimmer.
    DimmerConfig config = heldConfig(address, k + 30);
    config.name = QStringLiteral("Sent %1").arg(k);
    config.ip = address;
    config.address = address;
    return config;
}

bool sameOnWire(const DimmerConfig &a, const DimmerConfig &b)
{
    // Two configurations count as equal when a comparison limited to ConfigComparison::WireFields
    // finds no difference.
    return ConfigComparison(a, b, ConfigComparison::WireFields).isEmpty();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that are not a configuration. After a failed download, the file must still hold exactly
// these bytes.
const QByteArray Previous = "a file kept from before\n";

} // namespace

class TestCtlFaults : public QObject
{
    Q_OBJECT

private slots:
    void operation_data();
    void operation();
    void logIn_data();
    void logIn();

private:
    // Counts the operation rows so each row gets its own addresses. Row r uses 127.0.122.(20r + k
    // + 1): for row 2 and k 3 that is 127.0.122.44. With nine cases and seven rows, the highest
    // address is .129, below the .201 range of logIn.
    int m_round = 0;
};

void TestCtlFaults::operation_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"download", "diff", "upload", "upload --verify", "restore",
                             "download --all", "status --all"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestCtlFaults::operation()
{
    QFETCH(QString, kind);
    const QList<Case> &cases = kind == "status --all" ? statusCases() : transferCases();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int row = m_round++;

    QList<std::shared_ptr<SimProcess>> sims;
    QList<QHostAddress> addresses;
    for (int k = 0; k < cases.size(); ++k) {
        const QHostAddress address(QStringLiteral("127.0.122.%1").arg(row * 20 + k + 1));
        const QString state = dir.filePath(QStringLiteral("state%1").arg(k));
        // Each simulator gets its own state folder, seeded with heldConfig(address, k). Downloads
        // read from it, and an upload's result is checked in it through statePath.
        QVERIFY(QDir().mkpath(state));
        QVERIFY(writeFile(QDir(state).filePath(address.toString() + ".cfg707"),
                          heldConfig(address, k).toJson()));
        auto sim = std::make_shared<SimProcess>();
        QVERIFY2(sim->start(QStringList{"--address", address.toString(), "--state", state} +
                            cases.at(k).arguments),
                 qPrintable(sim->log()));
        // Kept in sims so every simulator stays alive until the function returns.
        sims.append(sim);
        addresses.append(address);
    }
    const auto statePath = [&](int k) {
        return QDir(dir.filePath(QStringLiteral("state%1").arg(k)))
            .filePath(addresses.at(k).toString() + ".cfg707");
    };
    const auto fileOf = [&](int k) {
        return dir.filePath(QStringLiteral("dimmer%1.cfg707").arg(k));
    };

    // The word of the failure lines: what the command was doing when it stopped.
    const bool uploads = kind == "upload" || kind == "upload --verify";
    // Picks the word that precedes "failed at" in the failure line. For status it reads "no
    // status:", giving "no status: failed at".
    const QString word = uploads                  ? QStringLiteral("upload")
                         : kind == "status --all" ? QStringLiteral("no status:")
                                                  : QStringLiteral("download");
    const auto failureLine = [&](int k) {
        const Case &c = cases.at(k);
        return QRegularExpression(
            QStringLiteral("(^|\\n)%1\\b[^\\n]*: %2 failed at %3( \\([^)]*\\))?: %4")
                .arg(QRegularExpression::escape(addresses.at(k).toString()), word,
                     QRegularExpression::escape(uploads ? c.uploadStep : c.downloadStep),
                     c.reason));
    };
    const auto fails = [&](int k) {
        // Upload kinds look at uploadStep and every other kind at downloadStep. An empty step
        // means the dimmer must give the right result.
        return !(uploads ? cases.at(k).uploadStep : cases.at(k).downloadStep).isEmpty();
    };

    // Per-dimmer commands: all processes start before any is waited for, so every fault runs at
    // the same time.
    if (kind == "download" || kind == "diff" || uploads) {
        // One zq707ctl per dimmer, all at once.
        QList<std::shared_ptr<QProcess>> runs;
        for (int k = 0; k < cases.size(); ++k) {
            const QString address = addresses.at(k).toString();
            QStringList arguments;
            if (kind == "download") {
                // The download target already holds Previous, so a failure can be seen to leave it
                // alone.
                QVERIFY(writeFile(fileOf(k), Previous));
                arguments = QStringList{"download", address, "--output", fileOf(k)};
            } else if (kind == "diff") {
                // The file equals what the dimmer holds, so a successful diff exits 0. For diff
                // rows, the exit code is all that is checked.
                QVERIFY(writeFile(fileOf(k), heldConfig(addresses.at(k), k).toJson()));
                arguments = QStringList{"diff", address, fileOf(k)};
            } else {
                QVERIFY(writeFile(fileOf(k), sentConfig(addresses.at(k), k).toJson()));
                arguments = QStringList{"upload", address, fileOf(k)};
                if (kind == "upload --verify")
                    arguments.append("--verify");
            }
            auto process = std::make_shared<QProcess>();
            startCtl(*process, arguments);
            runs.append(process);
        }
        // Results are collected in the order the processes started. finishCtl bounds each wait.
        for (int k = 0; k < cases.size(); ++k) {
            const CtlResult r = finishCtl(*runs.at(k));
            const QString what = QStringLiteral("%1: %2").arg(cases.at(k).name, describe(r));
            QVERIFY2(r.finished, qPrintable(what));
            if (fails(k)) {
                QVERIFY2(r.exitCode == 1, qPrintable(what));
                QVERIFY2(r.err.contains(failureLine(k)), qPrintable(what));
                if (kind == "download")
                    QVERIFY2(readAll(fileOf(k)) == Previous, qPrintable(what));
                continue;
            }
            QVERIFY2(r.exitCode == 0, qPrintable(what));
            DimmerConfig got;
            if (kind == "download") {
                QVERIFY2(readConfig(fileOf(k), got), qPrintable(what));
                QVERIFY2(sameOnWire(got, heldConfig(addresses.at(k), k)), qPrintable(what));
            } else if (uploads) {
                QVERIFY2(readConfig(statePath(k), got), qPrintable(what));
                QVERIFY2(sameOnWire(got, sentConfig(addresses.at(k), k)), qPrintable(what));
            }
        }
        return;
    }

    // The rig commands: one zq707ctl for every dimmer.
    QStringList arguments;
    const QString folder = dir.filePath("rig");
    QVERIFY(QDir().mkpath(folder));
    // One file per dimmer in a single folder, each holding sentConfig for its dimmer's address.
    if (kind == "restore") {
        for (int k = 0; k < cases.size(); ++k)
            QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("dimmer%1.cfg707").arg(k)),
                              sentConfig(addresses.at(k), k).toJson()));
        arguments = QStringList{"restore", folder};
    } else {
        // A file of an earlier download for each dimmer, under the name a
        // new one would take.
        for (int k = 0; k < cases.size(); ++k)
            QVERIFY(writeFile(QDir(folder).filePath(configFileName(
                                  heldConfig(addresses.at(k), k).name, addresses.at(k))),
                              Previous));
        arguments = kind == "status --all"
                        ? QStringList{"status", "--all"}
                        : QStringList{"download", "--all", "--output-dir", folder};
        // Every simulator is named with --target, so no search goes beyond these addresses.
        for (const QHostAddress &address : addresses)
            arguments += QStringList{"--target", address.toString()};
    }
    const CtlResult r = runCtl(arguments);
    // The rig command as a whole exits 1, because each case list holds failing dimmers.
    QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
    for (int k = 0; k < cases.size(); ++k) {
        const QString what = QStringLiteral("%1: %2").arg(cases.at(k).name, describe(r));
        const QString address = addresses.at(k).toString();
        if (fails(k)) {
            QVERIFY2(r.err.contains(failureLine(k)), qPrintable(what));
            if (kind == "download --all")
                QVERIFY2(readAll(QDir(folder).filePath(configFileName(
                             heldConfig(addresses.at(k), k).name, addresses.at(k)))) == Previous,
                         qPrintable(what));
            continue;
        }
        // The healthy dimmers of the rig get their right result.
        QVERIFY2(!r.err.contains(QRegularExpression(
                     QStringLiteral("(^|\\n)%1\\b").arg(QRegularExpression::escape(address)))),
                 qPrintable(what));
        DimmerConfig got;
        if (kind == "restore") {
            QVERIFY2(readConfig(statePath(k), got), qPrintable(what));
            QVERIFY2(sameOnWire(got, sentConfig(addresses.at(k), k)), qPrintable(what));
        } else if (kind == "download --all") {
            // The file is looked up under the name configFileName gives for the held name and
            // address, the same file that was pre-filled with Previous.
            QVERIFY2(readConfig(QDir(folder).filePath(configFileName(
                                    heldConfig(addresses.at(k), k).name, addresses.at(k))),
                                got),
                     qPrintable(what));
            QVERIFY2(sameOnWire(got, heldConfig(addresses.at(k), k)), qPrintable(what));
        } else {
            // A status line is the address, a tab, "Held k", a tab and a digit.
            QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("(^|\\n)%1\\tHeld %2\\t\\d")
                                                           .arg(QRegularExpression::escape(address))
                                                           .arg(k))),
                     qPrintable(what));
        }
    }
}

void TestCtlFaults::logIn_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("single"); // the error of download ADDR
    QTest::addColumn<QString>("rig");    // the failure of download --all

    // The simulator's password is always 1234. The refused row gives a wrong password and no fault
    // flags, while the others give the right password together with a fault flag.
    QTest::newRow("refused") << "127.0.122.201" << QStringList{} << "999"
                             << "Log-in to 127.0.122.201 refused: wrong password."
                             << "log-in refused: wrong password";
    QTest::newRow("silent") << "127.0.122.202" << QStringList{"--no-answer"} << "1234"
                            << "127.0.122.202: log-in failed: no answer to the log-in"
                            << "log-in failed: no answer to the log-in";
    QTest::newRow("garbage") << "127.0.122.203" << QStringList{"--garbage"} << "1234"
                             << "127.0.122.203: log-in failed: not a valid answer to the log-in"
                             << "log-in failed: not a valid answer to the log-in";
}

void TestCtlFaults::logIn()
{
    QFETCH(QString, address);
    QFETCH(QStringList, faults);
    QFETCH(QString, password);
    QFETCH(QString, single);
    QFETCH(QString, rig);
    SimProcess sim;
    QVERIFY2(
        sim.start(QStringList{"--address", address, "--password", "1234", "--fault-commands", "3"} +
                  faults),
        qPrintable(sim.log()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("kept.cfg707");
    QVERIFY(writeFile(file, Previous));

    // A failed log-in must print only the single line and leave the existing file as it was.
    const CtlResult r = runCtl({"download", address, "--password", password, "--output", file});
    QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
    QCOMPARE(r.err, single + "\n");
    QCOMPARE(readAll(file), Previous);

    const CtlResult all = runCtl({"download", "--all", "--target", address, "--password", password,
                                  "--output-dir", dir.filePath("rig")});
    QVERIFY2(all.finished && all.exitCode == 1, qPrintable(describe(all)));
    // In the rig run, the failure is a whole line of its own: the address, the name "(ZQ707 sim)"
    // in parentheses, and the rig text.
    QVERIFY2(all.err.contains(QStringLiteral("\n%1 (ZQ707 sim): %2\n").arg(address, rig)),
             qPrintable(describe(all)));
}

QTEST_GUILESS_MAIN(TestCtlFaults)
#include "tst_ctlfaults.moc"
