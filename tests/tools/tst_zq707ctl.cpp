// zq707ctl end to end: the real program against real zq707-sim processes on
// loopback. Addresses: 127.0.50.0/24 .. 127.0.59.0/24 and 127.0.213.0/24.

#include "ctlrunner.h"
#include "dimmerconfig.h"
#include "hostnetwork.h"
#include "simprocess.h"
#include "statusjson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Runs the zq707ctl program end to end against zq707-sim processes on loopback addresses and
// checks its exit codes, standard output and standard error, mostly word for word. Usage errors
// must exit 2 with the reason and a usage text and print nothing on standard output. Failures to
// reach a dimmer or to read or write a file exit 1 with a short message, and help goes to standard
// output with exit 0. The helpers add a password only when one is given, and sort keys and lists
// so that output in no fixed order can be compared.
QStringList withPassword(QStringList arguments, const QString &password)
{
    // An empty password stands for an open dimmer, so --password is left out entirely rather than
    // passed empty.
    if (!password.isEmpty())
        arguments << "--password" << password;
    return arguments;
}

QStringList simArguments(const QString &address, const QString &password,
                         const QStringList &more = {})
{
    QStringList arguments = {"--address", address};
    // The simulator gets --password only when there is one, so an empty value starts an open
    // dimmer.
    if (!password.isEmpty())
        arguments << "--password" << password;
    return arguments + more;
}

// ok is true only when the run finished and exited 0. The object is returned anyway, and it is
// empty when the output does not parse as a JSON object.
QJsonObject statusOf(const QString &address, const QString &password, bool *ok)
{
    const CtlResult r = runCtl(withPassword({"status", address, "--json"}, password));
    *ok = r.finished && r.exitCode == 0;
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Evaluates `result` once: a run of the program inside it runs once.
class TestZq707Ctl : public QObject
{
    Q_OBJECT

private slots:
    void statusJsonFields();
    void usageErrors_data();
    void usageErrors();
    void help_data();
    void help();
    void discoverEnvironmentRefused_data();
    void discoverEnvironmentRefused();
    void discoverInterfaceRefused_data();
    void discoverInterfaceRefused();
    void hostileLabelIsEscaped();
    void outputTargets();

    void discoverTargets();
    void discoverFromEnvironment();
    void downloadAndUpload_data();
    void downloadAndUpload();
    void uploadMovesDimmer();
    void status_data();
    void status();
    void labelAndClearErrors_data();
    void labelAndClearErrors();
    void wrongPassword_data();
    void wrongPassword();
    void refusedFile_data();
    void refusedFile();
    void unreachableDimmer();
    void unwritableOutput();

    void statusOfAll_data();
    void statusOfAll();
    void downloadOfAll();
};

// Converts a StatusInfo to JSON inside the test, with no program run. Raw numbers are carried over
// unscaled (frequency 501, current 123), and parts left at their defaults still appear: all 24
// channels and every error array at full length.
void TestZq707Ctl::statusJsonFields()
{
    StatusInfo status;
    status.name = QStringLiteral("Rig");
    status.frequency = 501;
    status.temperatures = {405, 399};
    status.phaseVoltages = {230, 231, 229};
    status.current = 123;
    status.fans = {1, 0};
    status.channels[0].output = 1000;
    status.channels[0].inputValue = 255;
    status.channels[0].fuseOk = false;
    status.channels[0].spare = 7;
    status.channels[0].source = 6;
    // Only input 6 is set, yet the JSON must list all eight inputs, with 255 at index 6.
    status.channels[0].inputs[6] = 255;
    status.channels[0].override = 1;
    status.errors.overload[23] = 1;
    status.errors.phaseLoss[2] = 1;
    status.errors.anyError = 1;

    const QJsonObject json = statusInfoToJson(status);
    QCOMPARE(sortedKeys(json), sorted({"name", "channels", "frequency", "temperatures",
                                       "phaseVoltages", "current", "fans", "errors"}));
    QCOMPARE(json.value("name").toString(), QStringLiteral("Rig"));
    QCOMPARE(json.value("frequency").toInt(), 501);
    QCOMPARE(json.value("temperatures").toArray(), QJsonArray({405, 399}));
    QCOMPARE(json.value("phaseVoltages").toArray(), QJsonArray({230, 231, 229}));
    QCOMPARE(json.value("current").toInt(), 123);
    QCOMPARE(json.value("fans").toArray(), QJsonArray({1, 0}));

    const QJsonArray channels = json.value("channels").toArray();
    QCOMPARE(channels.size(), 24);
    const QJsonObject first = channels.at(0).toObject();
    QCOMPARE(first, QJsonObject({{"output", 1000},
                                 {"inputValue", 255},
                                 {"fuseOk", false},
                                 {"spare", 7},
                                 {"source", 6},
                                 {"inputs", QJsonArray({0, 0, 0, 0, 0, 0, 255, 0})},
                                 {"override", 1}}));
    // A channel left untouched reads fuseOk true, so true is the default.
    QCOMPARE(channels.at(1).toObject().value("fuseOk").toBool(), true);

    const QJsonObject errors = json.value("errors").toObject();
    QCOMPARE(sortedKeys(errors),
             sorted({"overload", "outputShorted", "fuseMissing", "openCircuit", "triacShorted",
                     "temperatureWarning", "phaseLoss", "moduleNotResponding", "phaseError",
                     "thermistorMissing", "thermistorShorted", "anyError"}));
    // Channel error arrays have 24 entries, and index 23 is the last channel. Phase arrays have 3
    // entries and thermistor arrays 2.
    QCOMPARE(errors.value("overload").toArray().size(), 24);
    QCOMPARE(errors.value("overload").toArray().at(23).toInt(), 1);
    QCOMPARE(errors.value("overload").toArray().at(22).toInt(), 0);
    QCOMPARE(errors.value("phaseLoss").toArray(), QJsonArray({0, 0, 1}));
    QCOMPARE(errors.value("thermistorShorted").toArray(), QJsonArray({0, 0}));
    QCOMPARE(errors.value("anyError").toInt(), 1);
}

// Each row gives the arguments and the exact reason printed after "zq707ctl: ". The user's text is
// quoted with control characters escaped (ESC as \x1B, line feed as \n), so an argument cannot
// clear the screen or fake a line of output.
void TestZq707Ctl::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no command") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"reboot"} << "unknown command 'reboot'";
    QTest::newRow("unknown command, escaped")
        << QStringList{"re\x1b[2Jboot"} << "unknown command 're\\x1B[2Jboot'";
    // Option names are quoted without their dashes. This message and "Missing value" start with a
    // capital and end with a full stop, unlike the others.
    QTest::newRow("unknown option, escaped")
        << QStringList{"status", "127.0.213.1", "--x\ny"} << "Unknown option 'x\\ny'.";
    QTest::newRow("download without output")
        << QStringList{"download", "127.0.50.1"} << "missing --output FILE";
    QTest::newRow("download without address")
        << QStringList{"download", "--output", "x.cfg707"} << "missing ADDR";
    QTest::newRow("address not IPv4")
        << QStringList{"status", "dimmer.local"} << "'dimmer.local' is not an IPv4 address";
    QTest::newRow("IPv6 address") << QStringList{"status", "::1"} << "'::1' is not an IPv4 address";
    QTest::newRow("upload without file") << QStringList{"upload", "127.0.50.1"} << "missing FILE";
    QTest::newRow("label without text") << QStringList{"label", "127.0.50.1"} << "missing TEXT";
    QTest::newRow("one argument too many")
        << QStringList{"clear-errors", "127.0.50.1", "now"} << "unexpected argument 'now'";
    QTest::newRow("option of another command")
        << QStringList{"label", "127.0.50.1", "x", "--json"} << "Unknown option 'json'.";
    QTest::newRow("password without value")
        << QStringList{"status", "127.0.50.1", "--password"} << "Missing value after '--password'.";
    QTest::newRow("discover target not IPv4")
        << QStringList{"discover", "--target", "255.255.255.256"}
        << "'255.255.255.256' is not an IPv4 address";
    QTest::newRow("discover wait not a number")
        << QStringList{"discover", "--wait-ms", "soon"}
        << "--wait-ms needs a positive number of milliseconds";

    // The --all rules: it excludes an address, --target and --output-dir are accepted only with
    // it, and it needs a folder, not a single file.
    QTest::newRow("--all and an address")
        << QStringList{"status", "127.0.50.1", "--all"}
        << "--all and an address ('127.0.50.1') exclude each other";
    QTest::newRow("--target without --all")
        << QStringList{"status", "127.0.50.1", "--target", "127.0.50.2"} << "--target needs --all";
    QTest::newRow("--all target not IPv4") << QStringList{"status", "--all", "--target", "127.0.50"}
                                           << "'127.0.50' is not an IPv4 address";
    QTest::newRow("download --all without folder")
        << QStringList{"download", "--all"} << "missing --output-dir DIR";
    QTest::newRow("download --all into one file")
        << QStringList{"download", "--all", "--output", "x.cfg707"}
        << "--all writes one file per dimmer: give --output-dir DIR, not --output";
    QTest::newRow("folder without --all")
        << QStringList{"download", "127.0.50.1", "--output-dir", "/tmp"}
        << "--output-dir needs --all";

    // Shorthand forms name other hosts than they seem to.
    QTest::newRow("three-part address")
        << QStringList{"download", "192.168.1", "--output", "x.cfg707"}
        << "'192.168.1' is not an IPv4 address";
    QTest::newRow("two-part address")
        << QStringList{"status", "127.1"} << "'127.1' is not an IPv4 address";
    QTest::newRow("address as one number")
        << QStringList{"upload", "2130706433", "x.cfg707"} << "'2130706433' is not an IPv4 address";
    // A part with a leading zero is refused as well, since some parsers read it as octal (010 as
    // 8).
    QTest::newRow("address with leading zero")
        << QStringList{"clear-errors", "127.0.213.010"} << "'127.0.213.010' is not an IPv4 address";
    // Only the exact dotted form is accepted: a trailing blank or a line feed is refused, not
    // trimmed.
    QTest::newRow("address with blank")
        << QStringList{"status", "127.0.213.1 "} << "'127.0.213.1 ' is not an IPv4 address";
    QTest::newRow("discover target shorthand")
        << QStringList{"discover", "--target", "127.0.213.1", "--target", "10.1"}
        << "'10.1' is not an IPv4 address";
    QTest::newRow("address with line feed") << QStringList{"status", "127.0.213.1\nfake"}
                                            << "'127.0.213.1\\nfake' is not an IPv4 address";

    // Labels a dimmer can not show are refused, not cut or mangled.
    QTest::newRow("label of 33 characters")
        << QStringList{"label", "127.0.213.1", QString(33, 'x')}
        << "the label has 33 characters; a dimmer keeps at most 32";
    // 33 characters is one more than the 32 a dimmer keeps. A refused label names its first
    // character outside printable ASCII as a U+ code point, here the line feed.
    QTest::newRow("label with line feed")
        << QStringList{"label", "127.0.213.1", "x\n127.0.40.9\tFAKE"}
        << "the label 'x\\n127.0.40.9\\tFAKE' holds U+000A, which a dimmer can not show "
           "(printable ASCII only)";
    QTest::newRow("label with escape")
        << QStringList{"label", "127.0.213.1", "a\x1b[2Jb"}
        << "the label 'a\\x1B[2Jb' holds U+001B, which a dimmer can not show (printable ASCII "
           "only)";
    // è is printable but lies beyond ASCII, so it is refused too.
    QTest::newRow("label beyond ASCII")
        << QStringList{"label", "127.0.213.1", QString::fromUtf8("Sc\u00e8ne")}
        << QString::fromUtf8("the label 'Sc\u00e8ne' holds U+00E8, which a dimmer can not show "
                             "(printable ASCII only)");
}

// For a usage error the program exits 2, standard output stays empty, and standard error starts
// with the reason followed by the usage text.
void TestZq707Ctl::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const CtlResult r = runCtl(arguments);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("zq707ctl: " + reason + "\nUsage: zq707ctl "), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TestZq707Ctl::discoverEnvironmentRefused_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("reason");
    QTest::newRow("set but empty")
        << ""
        << "ZQ707_DISCOVERY_ADDRESSES is set but holds no address; unset it to search by "
           "broadcast";
    QTest::newRow("only commas")
        << " , "
        << "ZQ707_DISCOVERY_ADDRESSES is set but holds no address; unset it to search "
           "by broadcast";
    QTest::newRow("one shorthand")
        << "127.0.213.1,127.0.70"
        << "ZQ707_DISCOVERY_ADDRESSES: '127.0.70' is not an IPv4 address";
}

// The second argument of runCtl fills ZQ707_DISCOVERY_ADDRESSES here. A variable that is set but
// holds no address is refused rather than treated as unset.
void TestZq707Ctl::discoverEnvironmentRefused()
{
    QFETCH(QString, variable);
    QFETCH(QString, reason);
    // Nothing is sent: the variable is checked before the manager starts.
    const CtlResult r = runCtl({"discover"}, variable);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("zq707ctl: " + reason + "\nUsage: zq707ctl discover"),
             qPrintable(r.err));
    QVERIFY(r.out.isEmpty());

    // An explicit --target makes the variable irrelevant.
    const CtlResult targeted = runCtl({"discover", "--target", "127.0.213.99"}, variable);
    RUN_OK(targeted);
    QVERIFY(targeted.out.isEmpty());
}

void TestZq707Ctl::discoverInterfaceRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("listed");

    // The host's first interface, used where a name must be accepted; the name is empty if the
    // host lists no interfaces.
    const QString known = HostNetwork::system().interfaces().value(0).name;
    // listed says whether standard error lists the host's interfaces between the reason and the
    // usage text; only the unknown-name rows expect the list.
    QTest::newRow("unknown name") << QStringList{"discover", "--interface", "nosuch0"} << QString()
                                  << "unknown interface 'nosuch0'" << true;
    QTest::newRow("unknown among known")
        << QStringList{"discover", "--interface", known, "--interface",
                       "eth\x1b"
                       "9"}
        << QString() << "unknown interface 'eth\\x1B9'" << true;
    // --interface together with --target, or with the environment variable set, is refused as a
    // conflict and gets no interface list.
    QTest::newRow("with --target")
        << QStringList{"discover", "--interface", known, "--target", "127.0.213.1"} << QString()
        << "--interface and --target exclude each other: --target names the only addresses "
           "asked"
        << false;
    QTest::newRow("environment set")
        << QStringList{"discover", "--interface", known} << "127.0.213.1"
        << "ZQ707_DISCOVERY_ADDRESSES is set and replaces the interface broadcasts; unset it to "
           "search by interface"
        << false;
}

void TestZq707Ctl::discoverInterfaceRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, reason);
    QFETCH(bool, listed);
    // Refused before the manager starts: nothing is sent.
    const CtlResult r = runCtl(arguments, variable);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith("zq707ctl: " + reason + "\n"), qPrintable(r.err));
    QVERIFY2(r.err.contains("\nUsage: zq707ctl discover"), qPrintable(r.err));
    if (!listed)
        return;
    // The host's interfaces, one line each, with their IPv4 addresses.
    const QStringList lines = r.err.split('\n');
    QCOMPARE(lines.value(1), QStringLiteral("Interfaces of this host:"));
    const QList<HostInterface> interfaces = HostNetwork::system().interfaces();
    // The i-th line after the heading describes interface i, in the order HostNetwork reports
    // them. It starts with two blanks, the name and two more blanks, and holds each IPv4 address
    // as address/prefix; the usage text comes right after the last interface.
    for (int i = 0; i < interfaces.size(); ++i) {
        const QString line = lines.value(2 + i);
        QVERIFY2(line.startsWith("  " + interfaces.at(i).name + "  "), qPrintable(r.err));
        for (const QNetworkAddressEntry &entry : interfaces.at(i).addressEntries) {
            // Addresses of other protocols, such as IPv6, are not required on the line.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                QVERIFY2(line.contains(entry.ip().toString() + "/" +
                                       QString::number(entry.prefixLength())),
                         qPrintable(r.err));
        }
    }
    QVERIFY2(lines.value(2 + interfaces.size()).startsWith("Usage: zq707ctl discover"),
             qPrintable(r.err));
}

// The first line of each help text is compared as is, including the blanks that line up the
// command names.
void TestZq707Ctl::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("overview") << QStringList{"--help"} << "Usage: zq707ctl <command> [options]";
    QTest::newRow("discover") << QStringList{"discover", "--help"}
                              << "Usage: zq707ctl discover [--target ADDR | --interface NAME]... "
                                 "[--wait-ms MS]";
    QTest::newRow("download")
        << QStringList{"download", "-h"}
        << "Usage: zq707ctl download ADDR [--password P] --output FILE.cfg707";
    QTest::newRow("upload")
        << QStringList{"upload", "--help"}
        << "Usage: zq707ctl upload   ADDR FILE.cfg707 [--password P] [--verify]";
    QTest::newRow("status") << QStringList{"status", "--help"}
                            << "Usage: zq707ctl status   ADDR [--password P] [--json]";
    QTest::newRow("label") << QStringList{"label", "--help"}
                           << "Usage: zq707ctl label    ADDR TEXT [--password P]";
    // --help still prints help when an address comes before it.
    QTest::newRow("clear-errors") << QStringList{"clear-errors", "127.0.50.1", "--help"}
                                  << "Usage: zq707ctl clear-errors ADDR [--password P]";
    QTest::newRow("restore") << QStringList{"restore", "--help"}
                             << "Usage: zq707ctl restore  DIR [--password P] [--dry-run]";
}

// Help is not an error: exit 0, the text on standard output, nothing on standard error.
void TestZq707Ctl::help()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const CtlResult r = runCtl(arguments);
    RUN_OK(r);
    QCOMPARE(r.out.section('\n', 0, 0), firstLine);
    QVERIFY(r.err.isEmpty());
}

// ---------------------------------------------------------------------------

void TestZq707Ctl::discoverTargets()
{
    // Three simulators run, two of them named by --target. The third is the only address in the
    // environment variable; because --target is given, it is not asked and must not be listed.
    SimProcess open;
    QVERIFY2(open.start(simArguments("127.0.50.1", QString(), {"--name", "Open one"})),
             qPrintable(open.log()));
    SimProcess locked;
    QVERIFY2(
        locked.start(simArguments("127.0.50.2", "1234", {"--name", "Locked", "--channels", "12"})),
        qPrintable(locked.log()));
    // Running, but not asked.
    SimProcess other;
    QVERIFY2(other.start(simArguments("127.0.50.3", QString())), qPrintable(other.log()));

    const CtlResult r =
        runCtl({"discover", "--target", "127.0.50.1", "--target", "127.0.50.2"}, "127.0.50.3");
    RUN_OK(r);
    // Each line holds the address, name, channel count and "open" or "login", separated by tabs.
    // The lines are sorted because answers come in no fixed order.
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines,
             QStringList({"127.0.50.1\tOpen one\t24\topen", "127.0.50.2\tLocked\t12\tlogin"}));
}

void TestZq707Ctl::discoverFromEnvironment()
{
    SimProcess sims;
    QVERIFY2(sims.start(simArguments("127.0.50.11", QString(), {"--count", "3"})),
             qPrintable(sims.log()));
    const CtlResult r = runCtl({"discover", "--wait-ms", "20000"}, "127.0.50.11,127.0.50.13");
    RUN_OK(r);
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines, QStringList({"127.0.50.11\tZQ707 sim 1\t24\topen",
                                 "127.0.50.13\tZQ707 sim 3\t24\topen"}));

    // Nobody there: an empty list is no failure.
    const CtlResult none = runCtl({"discover", "--target", "127.0.50.19"});
    RUN_OK(none);
    QVERIFY(none.out.isEmpty());
}

void TestZq707Ctl::hostileLabelIsEscaped()
{
    // A label that would print as a second, made-up dimmer line.
    const QString hostile = QStringLiteral("x\n127.0.40.9\tFAKE\t24\topen");
    SimProcess sim;
    QVERIFY2(sim.start(simArguments("127.0.213.1", QString(), {"--name", hostile})),
             qPrintable(sim.log()));

    // discover writes \n and \t in the label as backslash escapes, so each dimmer stays on one
    // line with four fields.
    const CtlResult found = runCtl({"discover", "--target", "127.0.213.1"});
    RUN_OK(found);
    QCOMPARE(found.out,
             QStringLiteral("127.0.213.1\tx\\n127.0.40.9\\tFAKE\\t24\\topen\t24\topen\n"));

    // The text form of status escapes the name in the same way.
    const CtlResult status = runCtl({"status", "127.0.213.1"});
    RUN_OK(status);
    QVERIFY2(status.out.startsWith("name\tx\\n127.0.40.9\\tFAKE\\t24\\topen\nfrequency\t"),
             qPrintable(status.out));

    // The longest label a dimmer keeps goes through whole; its backslash is
    // shown doubled so that it can not pass for an escape.
    const QString longest = QStringLiteral("Truss 2 \\ stage left ~ 32 chars!");
    // 32 characters, the most a dimmer keeps.
    QCOMPARE(longest.size(), 32);
    RUN_OK(runCtl({"label", "127.0.213.1", longest}));
    const CtlResult relabelled = runCtl({"discover", "--target", "127.0.213.1"});
    RUN_OK(relabelled);
    // The only change on output is the doubled backslash.
    QCOMPARE(relabelled.out,
             QStringLiteral("127.0.213.1\tTruss 2 \\\\ stage left ~ 32 chars!\t24\topen\n"));
}

void TestZq707Ctl::outputTargets()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimProcess sim;
    QVERIFY2(sim.start(simArguments("127.0.213.11", QString(), {"--name", "Out"})),
             qPrintable(sim.log()));

    // A FIFO, a folder and a device are no configuration files: refused
    // before the dimmer is asked, and left as they are.
    const QString fifo = dir.filePath("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("folder");
    QVERIFY(QDir().mkdir(folder));
    const QString link = dir.filePath("null-link");
    QVERIFY(QFile::link("/dev/null", link));
    // Each path is paired with the reason the program must give. The symlink to /dev/null is
    // judged by what it points to, so it gets the same reason as /dev/null.
    const QList<QPair<QString, QString>> refused{
        {fifo, "it is not a regular file"},
        {folder, "it is a folder"},
        {"/dev/null", "it is not a regular file"},
        {link, "it is not a regular file"},
    };
    for (const auto &target : refused) {
        sim.mark();
        const CtlResult r = runCtl({"download", "127.0.213.11", "--output", target.first});
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 1);
        // Exit 1 and exactly one line on standard error, naming the path and the reason.
        QCOMPARE(r.err, "Can not write " + target.first + ": " + target.second + '\n');
        QVERIFY(r.out.isEmpty());
        QVERIFY2(!sim.log().mid(sim.log().size()).contains("connection from"),
                 qPrintable(sim.log()));
    }
    // The refused targets are still there and still of the same kind.
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo(link).isSymLink());

    // Nor are they configuration files to upload; /dev/zero would never end.
    const QList<QPair<QString, QString>> unreadable{
        {fifo, "it is not a regular file"},
        {folder, "it is a folder"},
        {"/dev/zero", "it is not a regular file"},
    };
    for (const auto &source : unreadable) {
        const CtlResult r = runCtl({"upload", "127.0.213.11", source.first});
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "Can not read " + source.first + ": " + source.second + '\n');
    }

    // "-": the file's text on standard output.
    const CtlResult out = runCtl({"download", "127.0.213.11", "--output", "-"});
    RUN_OK(out);
    DimmerConfig config;
    QString error;
    QVERIFY2(config.fromJson(out.out.toUtf8(), error), qPrintable(error));
    QCOMPARE(config.name, QStringLiteral("Out"));
    QCOMPARE(config.ip, QHostAddress(QStringLiteral("127.0.213.11")));
    // No file named "-" appears in the temporary folder.
    QVERIFY(QDir(dir.path()).entryList(QStringList{"-"}).isEmpty());

    // A failed download leaves an existing file as it was.
    const QString kept = dir.filePath("kept.cfg707");
    QVERIFY(writeFile(kept, "old contents"));
    const CtlResult failed = runCtl({"download", "127.0.213.19", "--output", kept});
    QCOMPARE(failed.exitCode, 1);
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old contents"));
}

void TestZq707Ctl::downloadAndUpload_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::newRow("open dimmer") << "127.0.51.1"
                                 << "";
    QTest::newRow("protected dimmer") << "127.0.51.11"
                                      << "4321";
}

// Round trip: download, edit several parts of the configuration, upload, download again, and
// compare the whole configuration.
void TestZq707Ctl::downloadAndUpload()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimProcess sim;
    QVERIFY2(sim.start(simArguments(address, password)), qPrintable(sim.log()));

    const QString first = dir.filePath("first.cfg707");
    RUN_OK(runCtl(withPassword({"download", address, "--output", first}, password)));
    DimmerConfig config;
    QVERIFY(readConfig(first, config));
    QCOMPARE(config.ip, QHostAddress(address));
    // Both ip and address equal the simulator's address, and passwords is true only for the
    // protected row.
    QCOMPARE(config.address, QHostAddress(address));
    QCOMPARE(config.name, QStringLiteral("ZQ707 sim"));
    QCOMPARE(config.passwords, !password.isEmpty());
    // Written whole and atomically: nothing but the file itself is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"first.cfg707"}));

    config.name = QStringLiteral("Provisioned");
    SceneConfig scene;
    // Channel c gets level 3c+1, so no two channels share a level and a shifted level shows up in
    // the final comparison.
    for (int c = 0; c < SceneConfig::LevelCount; ++c)
        scene.channels[c] = quint8(3 * c + 1);
    config.setScene(127, scene);
    config.programscenes = {127, 0, 64};
    config.curves[5].values[128] = 321;
    config.channels[11].preheat = 2;
    config.artnet[2].subnet = 9;
    const QString edited = dir.filePath("edited.cfg707");
    QVERIFY(writeFile(edited, config.toJson()));
    const CtlResult upload = runCtl(withPassword({"upload", address, edited}, password));
    RUN_OK(upload);
    // A successful upload prints nothing on standard output.
    QVERIFY(upload.out.isEmpty());

    const QString second = dir.filePath("second.cfg707");
    RUN_OK(runCtl(withPassword({"download", address, "--output", second}, password)));
    DimmerConfig back;
    QVERIFY(readConfig(second, back));
    // Every edit must come back, and nothing else may change.
    QCOMPARE(back, config);
}

// The uploaded file gives the dimmer a new address. The program reports on standard error where
// the dimmer answers now, and the dimmer is then found there with its new name, still asking for a
// log-in.
void TestZq707Ctl::uploadMovesDimmer()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimProcess sim;
    QVERIFY2(sim.start(simArguments("127.0.52.1", "55", {"--restart-delay-ms", "200"})),
             qPrintable(sim.log()));
    const QString file = dir.filePath("dimmer.cfg707");
    RUN_OK(runCtl({"download", "127.0.52.1", "--password", "55", "--output", file}));
    DimmerConfig config;
    QVERIFY(readConfig(file, config));
    config.ip = QHostAddress(QStringLiteral("127.0.52.9"));
    config.name = QStringLiteral("Moved");
    QVERIFY(writeFile(file, config.toJson()));

    const CtlResult r = runCtl({"upload", "127.0.52.1", file, "--password", "55"});
    RUN_OK(r);
    QCOMPARE(r.err, QStringLiteral("The dimmer now answers at 127.0.52.9.\n"));

    const CtlResult found = runCtl({"discover", "--target", "127.0.52.9"});
    RUN_OK(found);
    QCOMPARE(found.out, QStringLiteral("127.0.52.9\tMoved\t24\tlogin\n"));
}

void TestZq707Ctl::status_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::newRow("open dimmer") << "127.0.53.1"
                                 << "";
    QTest::newRow("protected dimmer") << "127.0.53.11"
                                      << "808";
}

void TestZq707Ctl::status()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    SimProcess sim;
    // "--alarm 5:fuse" raises a fuse alarm on channel 5. The JSON shows it at index 4 of
    // fuseMissing, counting from 0, and the text form shows it as "fuseMissing 5".
    QVERIFY2(sim.start(simArguments(address, password, {"--alarm", "5:fuse", "--name", "Stage"})),
             qPrintable(sim.log()));

    bool ok = false;
    const QJsonObject json = statusOf(address, password, &ok);
    QVERIFY(ok);
    QCOMPARE(sortedKeys(json), sorted({"name", "channels", "frequency", "temperatures",
                                       "phaseVoltages", "current", "fans", "errors"}));
    QCOMPARE(json.value("name").toString(), QStringLiteral("Stage"));
    const int frequency = json.value("frequency").toInt();
    // The raw frequency is checked against a range rather than an exact value.
    QVERIFY2(frequency >= 450 && frequency <= 550, qPrintable(QString::number(frequency)));
    const QJsonArray channels = json.value("channels").toArray();
    QCOMPARE(channels.size(), 24);
    QCOMPARE(sortedKeys(channels.at(0).toObject()),
             sorted({"output", "inputValue", "fuseOk", "spare", "source", "inputs", "override"}));
    QCOMPARE(channels.at(0).toObject().value("inputs").toArray().size(), 8);
    const QJsonObject errors = json.value("errors").toObject();
    QCOMPARE(errors.value("fuseMissing").toArray().at(4).toInt(), 1);
    QCOMPARE(errors.value("anyError").toInt(), 1);

    // The text form names the same things.
    const CtlResult text = runCtl(withPassword({"status", address}, password));
    RUN_OK(text);
    // The text form is one name-and-value pair per line, separated by a tab; alarms are given as
    // event and channel number.
    QVERIFY2(text.out.startsWith("name\tStage\nfrequency\t"), qPrintable(text.out));
    QVERIFY2(text.out.contains("\nalarms\tfuseMissing 5\n"), qPrintable(text.out));
}

void TestZq707Ctl::labelAndClearErrors_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::newRow("open dimmer") << "127.0.54.1"
                                 << "";
    QTest::newRow("protected dimmer") << "127.0.54.11"
                                      << "9090";
}

void TestZq707Ctl::labelAndClearErrors()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    SimProcess sim;
    QVERIFY2(sim.start(simArguments(address, password, {"--alarm", "2:overload"})),
             qPrintable(sim.log()));

    // A successful label prints nothing on either stream.
    const CtlResult label = runCtl(withPassword({"label", address, "Front truss"}, password));
    RUN_OK(label);
    QVERIFY(label.out.isEmpty() && label.err.isEmpty());
    bool ok = false;
    QJsonObject json = statusOf(address, password, &ok);
    QVERIFY(ok);
    QCOMPARE(json.value("name").toString(), QStringLiteral("Front truss"));
    QCOMPARE(json.value("errors").toObject().value("anyError").toInt(), 1);

    RUN_OK(runCtl(withPassword({"clear-errors", address}, password)));
    json = statusOf(address, password, &ok);
    QVERIFY(ok);
    QCOMPARE(json.value("errors").toObject().value("anyError").toInt(), 0);
    QCOMPARE(json.value("errors").toObject().value("overload").toArray().at(1).toInt(), 0);

    // A dimmer that refuses: exit 1 with the system's own texts.
    sim.send("fault refuse on");
    const CtlResult refusedLabel = runCtl(withPassword({"label", address, "Nope"}, password));
    QCOMPARE(refusedLabel.exitCode, 1);
    // An open dimmer's refusal text comes first, then the program's own line. A protected dimmer
    // already refuses the log-in, which is reported as a wrong password.
    if (password.isEmpty()) {
        QCOMPARE(refusedLabel.err, "Error. Description didn't changed!\n" + address +
                                       ": label failed: refused by the dimmer\n");
        const CtlResult refusedClear = runCtl({"clear-errors", address});
        QCOMPARE(refusedClear.exitCode, 1);
        QCOMPARE(refusedClear.err, "The dimmer at " + address + " did not clear its errors.\n");
    } else {
        // Even the log-in is refused now.
        QCOMPARE(refusedLabel.err, "Log-in to " + address + " refused: wrong password.\n");
    }
}

void TestZq707Ctl::wrongPassword_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("download") << QStringList{"download", "127.0.55.1", "--output", "OUT"};
    QTest::newRow("status") << QStringList{"status", "127.0.55.1", "--json"};
    QTest::newRow("label") << QStringList{"label", "127.0.55.1", "Nope"};
    QTest::newRow("clear-errors") << QStringList{"clear-errors", "127.0.55.1"};
    QTest::newRow("letters") << QStringList{"status", "127.0.55.1"};
}

void TestZq707Ctl::wrongPassword()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimProcess sim;
    QVERIFY2(sim.start(simArguments("127.0.55.1", "1234")), qPrintable(sim.log()));
    const QString output = dir.filePath("never.cfg707");
    for (QString &argument : arguments) {
        if (argument == QLatin1String("OUT"))
            argument = output;
    }
    // The "letters" row uses a password of letters and the other rows wrong digits. The simulator
    // expects 1234, and every row must get the same refusal.
    arguments << "--password" << (QString(QTest::currentDataTag()) == "letters" ? "abcd" : "4321");

    const CtlResult r = runCtl(arguments);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("Log-in to 127.0.55.1 refused: wrong password.\n"));
    QVERIFY(r.out.isEmpty());
    // A download refused at log-in leaves no output file.
    QVERIFY(!QFile::exists(output));
}

void TestZq707Ctl::refusedFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("error");
    DimmerConfig config;
    QByteArray otherDriver = config.toJson();
    // A valid configuration with its driver name changed, which fromJson refuses as "No dimmer
    // config".
    otherDriver.replace("\"ZQ707\"", "\"ZQ909\"");
    QTest::newRow("section missing")
        << QByteArray("{\"name\": \"x\"}") << "Missing config section.";
    QTest::newRow("array") << QByteArray("[1, 2]") << "Missing config section.";
    QTest::newRow("other dimmer") << otherDriver << "No dimmer config";
    // The last two rows fix no text; the test compares against whatever fromJson itself reports.
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("not JSON") << QByteArray("{\"name\": ") << "";
}

void TestZq707Ctl::refusedFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("refused.cfg707");
    QVERIFY(writeFile(file, contents));
    DimmerConfig probe;
    QString expected;
    // The program's message must be the same text fromJson gives for the same bytes, with the file
    // path in front.
    QVERIFY(!probe.fromJson(contents, expected));
    if (!error.isEmpty())
        QCOMPARE(expected, error);

    // No dimmer at the address: the file is refused before any connection.
    const CtlResult r = runCtl({"upload", "127.0.56.1", file});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 1);
    // The message names the file it is about.
    QCOMPARE(r.err, file + ": " + expected + '\n');
}

void TestZq707Ctl::unreachableDimmer()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CtlResult r = runCtl({"download", "127.0.57.1", "--output", dir.filePath("x.cfg707")});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("Can not connect to 127.0.57.1: the connection was refused "
                                   "(nothing listens on port 6666 there).\n"));

    const CtlResult missing = runCtl({"upload", "127.0.57.1", "/nonexistent/dimmer.cfg707"});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.startsWith("Can not read /nonexistent/dimmer.cfg707: "),
             qPrintable(missing.err));
}

// The dimmer answers but the output folder does not exist: exit 1 with "Can not write" and the
// path.
void TestZq707Ctl::unwritableOutput()
{
    SimProcess sim;
    QVERIFY2(sim.start(simArguments("127.0.58.1", QString())), qPrintable(sim.log()));
    const CtlResult r =
        runCtl({"download", "127.0.58.1", "--output", "/nonexistent/dir/dimmer.cfg707"});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith("Can not write /nonexistent/dir/dimmer.cfg707: "), qPrintable(r.err));
}

// The two rows use separate address ranges, so their simulators never share an address.
void TestZq707Ctl::statusOfAll_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("base");
    QTest::newRow("lines") << false << "127.0.59.1";
    QTest::newRow("json") << true << "127.0.59.101";
}

void TestZq707Ctl::statusOfAll()
{
    QFETCH(bool, json);
    QFETCH(QString, base);
    // Three open dimmers, a protected one, one that never answers a command
    // (it still answers the search), and a target where nobody is.
    const quint32 first = QHostAddress(base).toIPv4Address();
    const auto at = [first](int k) { return QHostAddress(first + quint32(k)).toString(); };
    SimProcess open;
    // The three open dimmers, at(0) to at(2).
    QVERIFY2(open.start({"--address", at(0), "--count", "3"}), qPrintable(open.log()));
    SimProcess locked;
    QVERIFY2(locked.start(simArguments(at(4), "77", {"--name", "Locked"})),
             qPrintable(locked.log()));
    SimProcess silent;
    QVERIFY2(silent.start({"--address", at(8), "--no-answer", "--name", "Silent"}),
             qPrintable(silent.log()));

    QStringList arguments = {"status", "--all", "--password", "77"};
    // Six targets: the three open dimmers, the locked one, the silent one, and at(19), where
    // nothing runs.
    for (int k : {0, 1, 2, 4, 8, 19})
        arguments << "--target" << at(k);
    if (json)
        arguments << "--json";
    const CtlResult r = runCtl(arguments);
    QVERIFY(r.finished);
    // Any failure makes the whole run exit 1, while the dimmers that answered are still reported.
    QCOMPARE(r.exitCode, 1);

    const QStringList healthy = {at(0), at(1), at(2), at(4)};
    QStringList addresses;
    if (json) {
        const QJsonArray array = QJsonDocument::fromJson(r.out.toUtf8()).array();
        // Five entries: the four healthy dimmers and the silent one. The silent dimmer is named
        // from the search and has an error in place of a status; the empty target gets no entry on
        // standard output.
        QCOMPARE(array.size(), 5);
        for (const QJsonValue &value : array) {
            const QJsonObject object = value.toObject();
            const QString address = object.value("address").toString();
            addresses.append(address);
            if (healthy.contains(address)) {
                QCOMPARE(object.value("channels").toArray().size(), 24);
                QVERIFY(!object.contains("error"));
            } else {
                QCOMPARE(address, at(8));
                QCOMPARE(object.value("name").toString(), QStringLiteral("Silent"));
                QVERIFY(object.value("error").toString().startsWith("no status"));
            }
        }
    } else {
        // Exactly one line per dimmer, no heading.
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        for (const QString &line : lines) {
            const QStringList fields = line.split('\t');
            addresses.append(fields.at(0));
            if (healthy.contains(fields.at(0))) {
                // A healthy line has nine tab fields: the third gives the frequency in Hz, and the
                // ninth is "outputs" followed by 24 values, which makes 25 words.
                QCOMPARE(fields.size(), 9);
                QVERIFY2(fields.at(2).endsWith(" Hz") && fields.at(8).startsWith("outputs "),
                         qPrintable(line));
                QCOMPARE(fields.at(8).split(' ').size(), 25);
            } else {
                QCOMPARE(fields.mid(0, 2), QStringList({at(8), "Silent"}));
                QVERIFY2(fields.value(2).startsWith("failed: no status"), qPrintable(line));
            }
        }
        // The locked dimmer answers because --password is given, and it shows its own name.
        QVERIFY(lines.at(addresses.indexOf(at(4))).contains("\tLocked\t"));
    }
    QCOMPARE(sorted(addresses), sorted(healthy + QStringList{at(8)}));
    // The failures, each named: the silent dimmer and the target nobody answered at.
    QVERIFY2(r.err.startsWith("Failed: 2 of 6\n"), qPrintable(r.err));
    // The summary counts failures out of all targets, then names each failure with the dimmer's
    // name where one is known.
    QVERIFY2(r.err.contains(at(8) + " (Silent): no status"), qPrintable(r.err));
    QVERIFY2(r.err.contains(at(19) + ": no dimmer answered the device search"), qPrintable(r.err));
}

void TestZq707Ctl::downloadOfAll()
{
    // Two dimmers with one label, one whose label holds characters no file
    // name may hold, and a target where nobody is.
    SimProcess twinA;
    QVERIFY2(twinA.start({"--address", "127.0.59.201", "--name", "Twin"}), qPrintable(twinA.log()));
    SimProcess twinB;
    QVERIFY2(twinB.start({"--address", "127.0.59.202", "--name", "Twin"}), qPrintable(twinB.log()));
    SimProcess odd;
    QVERIFY2(odd.start(simArguments("127.0.59.203", "12", {"--name", "-a/b: *c?"})),
             qPrintable(odd.log()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("rig");

    QStringList arguments = {"download", "--all", "--password", "12", "--output-dir", out};
    for (const char *target : {"127.0.59.201", "127.0.59.202", "127.0.59.203", "127.0.59.209"})
        arguments << "--target" << target;
    const CtlResult r = runCtl(arguments);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 1);
    // One failure line, and nothing else on standard error.
    QCOMPARE(r.err, QStringLiteral("Failed: 1 of 4\n127.0.59.209: no dimmer answered the device "
                                   "search\n"));

    // Only the configuration files, one per dimmer, nothing left beside them.
    const QStringList expected = {"127.0.59.201_Twin.cfg707", "127.0.59.202_Twin.cfg707",
                                  "127.0.59.203_-a_b_c.cfg707"};
    // Each file is named address_label.cfg707, so the twins get separate files. In "-a/b: *c?"
    // each run of characters that cannot go in a file name becomes one underscore and the trailing
    // run is dropped, giving "-a_b_c". Hidden entries are listed too, so a leftover temporary file
    // would fail this check.
    QCOMPARE(
        QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        expected);
    // Each dimmer gets a line with the address, the label unchanged, and the path of its file.
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines,
             QStringList({"127.0.59.201\tTwin\t" + QDir(out).filePath(expected.at(0)),
                          "127.0.59.202\tTwin\t" + QDir(out).filePath(expected.at(1)),
                          "127.0.59.203\t-a/b: *c?\t" + QDir(out).filePath(expected.at(2))}));
    for (int k = 0; k < 3; ++k) {
        DimmerConfig config;
        QVERIFY(readConfig(QDir(out).filePath(expected.at(k)), config));
        QCOMPARE(config.ip.toString(), QStringLiteral("127.0.59.20%1").arg(k + 1));
    }

    // Without the absent target all is well; the files are replaced whole.
    arguments = arguments.mid(0, arguments.size() - 2);
    // The run is repeated without the last --target pair, the absent address, and all files must
    // be replaced in place.
    const CtlResult again = runCtl(arguments);
    QVERIFY2(again.finished && again.exitCode == 0, qPrintable(describe(again)));
    QCOMPARE(
        QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        expected);

    // A protected dimmer without --password is named; the others are still written.
    const QString second = dir.filePath("second");
    // Without --password the protected third dimmer fails, but the first dimmer's file is still
    // written.
    const CtlResult noPassword = runCtl({"download", "--all", "--output-dir", second, "--target",
                                         "127.0.59.201", "--target", "127.0.59.203"});
    QCOMPARE(noPassword.exitCode, 1);
    QVERIFY2(noPassword.err.contains("127.0.59.203 (-a/b: *c?): the dimmer asks for a log-in; "
                                     "give --password"),
             qPrintable(noPassword.err));
    QCOMPARE(QDir(second).entryList(QDir::Files), QStringList({expected.at(0)}));
}

QTEST_GUILESS_MAIN(TestZq707Ctl)
#include "tst_zq707ctl.moc"
