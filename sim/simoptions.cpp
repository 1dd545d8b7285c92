/*
 * Turns the simulator's arguments into a SimOptions and rejects anything out of range, each
 * rejection with a one-line message. parse registers every option with a QCommandLineParser, then
 * handles help, version and stray arguments, then checks each value in a fixed order. The first
 * failing check returns Error. The show options are added and read through separate helpers around
 * that sequence. The remaining methods derive each dimmer's address and default label from the
 * parsed base address, count and name.
 */
#include "simoptions.h"

#include "ipv4address.h"
#include "livestate.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

namespace {
// Accepts only text that converts to an int within min..max inclusive; on failure `value` is left
// as it was.
bool parseInt(const QString &text, int min, int max, int &value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    value = v;
    return true;
}

// The text printed above the option list by --help; it also documents the standard-input commands.
const char Description[] =
    "Simulated ZQ707 dimmers: discovery on UDP, the command protocol on TCP, a\n"
    "configuration that clients download and upload, and live status.\n"
    "\n"
    "With a concrete IPv4 --address A, dimmer k (0..N-1) serves TCP A+k and UDP\n"
    "A+k. Runs until SIGINT or SIGTERM (exit status 0) and prints one line per\n"
    "event; \"ready N\" once all dimmers listen.\n"
    "\n"
    "Commands on standard input (end of input is ignored):\n"
    "  alarm SPEC... [@D]      raise alarms (SPEC as for --alarm)\n"
    "  clear [@D]              clear all alarms, as the clear-errors command does\n"
    "  unalarm SPEC... [@D]    clear these alarms only\n"
    "  signal lost|back CH[,CH...]|all [@D]  input signal gone from channels, or back\n"
    "  drift V,T [@D]          phase voltages drift V volts, temperatures T degrees\n"
    "                          a minute, turning back every 10 minutes\n"
    "  override CH LEVEL [@D]  hold channel CH (1..24) at LEVEL (0..255)\n"
    "  release CH|all [@D]     end overrides\n"
    "  fault NAME VALUE        split|late|silent|refuse|garbage|lose on|off,\n"
    "                          drop N, delay MS, commands LIST|all\n"
    "  list                    the dimmers and their addresses\n"
    "  quit                    stop (exit status 0)\n"
    "  @D selects one dimmer by number (1..N) or address; default all.\n";
} // namespace

// The caller's `options` is assigned only at the very end, so on Exit or Error it is left
// untouched.
SimOptions::Outcome SimOptions::parse(const QStringList &arguments, SimOptions &options,
                                      QString &message)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    const QCommandLineOption address(
        "address",
        "IPv4 address of the first dimmer; 0.0.0.0 (default): one dimmer on all "
        "interfaces.",
        "A", "0.0.0.0");
    const QCommandLineOption count("count", "Number of dimmers (default 1).", "N", "1");
    const QCommandLineOption name(
        "name",
        "Label of a dimmer without stored configuration; with several dimmers \" k\" is "
        "appended (default \"ZQ707 sim\").",
        "TEXT");
    const QCommandLineOption password(
        "password",
        "Protect the dimmers: log-in required, admin password DIGITS (0..65535). "
        "Applied over a stored configuration.",
        "DIGITS");
    const QCommandLineOption channels(
        "channels", "Channel count announced in discovery answers (1..24, default 24).", "N", "24");
    const QCommandLineOption state(
        "state",
        "Keep dimmer configurations in DIR/<address>.cfg707: read at start, rewritten "
        "after every accepted write.",
        "DIR");
    const QCommandLineOption tcpPort("tcp-port", "Command port (default 6666).", "P", "6666");
    const QCommandLineOption udpPort("udp-port", "Discovery port (default 6667).", "P", "6667");
    const QCommandLineOption restartDelay(
        "restart-delay-ms",
        "Time a dimmer needs to come back after an address change "
        "(default 3000).",
        "MS", QString::number(DefaultRestartDelayMs));
    const QCommandLineOption shortStates("short-channel-states",
                                         "Answer channel states with the short 580-byte layout.");
    const QCommandLineOption rememberLogin(
        "remember-login", "A client host that logged in stays logged in on its later "
                          "connections (until the dimmer restarts); default: per connection.");
    const QCommandLineOption alarm(
        "alarm", "Raise an alarm at start; repeatable. SPEC: " + LiveState::alarmSyntax(), "SPEC");
    const QCommandLineOption answerDelay("answer-delay-ms", "Send every answer MS later.", "MS",
                                         "0");
    const QCommandLineOption lateAnswers(
        "late-answers", QString("Send answers %1 ms late, past the client's 1 s budget.")
                            .arg(FaultOptions::LateAnswerMs));
    const QCommandLineOption split("split-answers",
                                   "Send every answer in two writes with a short pause.");
    const QCommandLineOption splitPause("split-pause-ms",
                                        "Pause between the two parts of a split answer "
                                        "(default 50).",
                                        "MS", "50");
    const QCommandLineOption noAnswer("no-answer", "Never answer (requests are ignored).");
    const QCommandLineOption refuseAll("refuse-all", "Refuse every request, log-in included.");
    const QCommandLineOption garbage("garbage", "Send meaningless bytes instead of every answer.");
    const QCommandLineOption loseWrites(
        "lose-writes", "Acknowledge configuration writes (general, scenes, program, curves, "
                       "label) as stored, and keep the old values.");
    const QCommandLineOption dropAfter("drop-after", "Close each connection after N answers.", "N",
                                       "0");
    const QCommandLineOption faultCommands(
        "fault-commands",
        "Apply --late-answers, --split-answers, --no-answer, --refuse-all, "
        "--garbage and --lose-writes only to these command numbers (e.g. 7 or 9,10).",
        "LIST");

    parser.addOptions({address,       count,        name,        password,     channels,
                       state,         tcpPort,      udpPort,     restartDelay, shortStates,
                       rememberLogin, alarm,        answerDelay, lateAnswers,  split,
                       splitPause,    noAnswer,     refuseAll,   garbage,      loseWrites,
                       dropAfter,     faultCommands});

    // The show options must be registered before parsing so the parser knows them; their values
    // are read last, in readShowOptions.
    addShowOptions(parser);
    // Unknown options and missing option values end up here, with the parser's own error text.
    if (!parser.parse(arguments)) {
        message = parser.errorText();
        return Outcome::Error;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return Outcome::Exit;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return Outcome::Exit;
    }
    // Every setting is an option, so any positional word is an error.
    if (!parser.positionalArguments().isEmpty()) {
        message = "unexpected argument: " + parser.positionalArguments().first();
        return Outcome::Error;
    }

    // Filled in a local copy so that a failure halfway leaves nothing half-set for the caller.
    SimOptions o;
    bool ok = false;
    const QHostAddress base = parseStrictIPv4(parser.value(address), &ok);
    if (!ok) {
        message = "--address needs an IPv4 address of four numbers 0..255, not '" +
                  parser.value(address) + "'";
        return Outcome::Error;
    }
    o.address = base;
    if (!parseInt(parser.value(count), 1, 254, o.count)) {
        message = "--count must be 1..254";
        return Outcome::Error;
    }
    // Several dimmers on all interfaces would all try to take the same ports.
    if (o.wildcard() && o.count != 1) {
        message = "--count above 1 needs a concrete --address";
        return Outcome::Error;
    }
    if (quint64(base.toIPv4Address()) + quint64(o.count - 1) > 0xFFFFFFFEu) {
        message = "--address plus --count runs past the IPv4 range";
        return Outcome::Error;
    }
    o.name = parser.value(name);
    if (parser.isSet(password)) {
        // The pattern allows 1 to 5 digits and the numeric check catches values such as 99999 that
        // fit the pattern but exceed 65535. Leading zeros such as "00042" pass and are kept as
        // given.
        static const QRegularExpression digits("^[0-9]{1,5}$");
        const QString text = parser.value(password);
        if (!digits.match(text).hasMatch() || text.toUInt(&ok) > 0xFFFF) {
            message = "--password must be decimal digits, 0..65535";
            return Outcome::Error;
        }
        o.password = text;
    }
    if (!parseInt(parser.value(channels), 1, 24, o.channels)) {
        message = "--channels must be 1..24";
        return Outcome::Error;
    }
    o.stateDir = parser.value(state);
    int port = 0;
    // One variable serves both ports; each value is narrowed to quint16 only after its range
    // check.
    if (!parseInt(parser.value(tcpPort), 1, 65535, port)) {
        message = "--tcp-port must be 1..65535";
        return Outcome::Error;
    }
    o.tcpPort = quint16(port);
    if (!parseInt(parser.value(udpPort), 1, 65535, port)) {
        message = "--udp-port must be 1..65535";
        return Outcome::Error;
    }
    o.udpPort = quint16(port);
    if (!parseInt(parser.value(restartDelay), 0, 600000, o.restartDelayMs)) {
        message = "--restart-delay-ms must be 0..600000";
        return Outcome::Error;
    }
    o.shortChannelStates = parser.isSet(shortStates);
    o.rememberLogin = parser.isSet(rememberLogin);
    o.alarms = parser.values(alarm);
    // Each spec is tried on a throwaway LiveState so that a bad spec fails at start-up; the
    // dimmers raise the same specs again when they are built.
    for (const QString &spec : qAsConst(o.alarms)) {
        LiveState probe;
        QString error;
        if (!probe.raiseAlarm(spec, error)) {
            message = "--alarm " + spec + ": " + error;
            return Outcome::Error;
        }
    }

    // A reference into o.faults, so the fault settings below land in the options being built.
    FaultOptions &f = o.faults;
    if (!parseInt(parser.value(answerDelay), 0, 600000, f.answerDelayMs)) {
        message = "--answer-delay-ms must be 0..600000";
        return Outcome::Error;
    }
    f.lateAnswers = parser.isSet(lateAnswers);
    f.splitAnswers = parser.isSet(split);
    if (!parseInt(parser.value(splitPause), 0, 60000, f.splitPauseMs)) {
        message = "--split-pause-ms must be 0..60000";
        return Outcome::Error;
    }
    f.noAnswer = parser.isSet(noAnswer);
    f.refuseAll = parser.isSet(refuseAll);
    f.garbage = parser.isSet(garbage);
    f.loseWrites = parser.isSet(loseWrites);
    if (!parseInt(parser.value(dropAfter), 0, 1000000, f.dropAfter)) {
        message = "--drop-after must be 0 or more";
        return Outcome::Error;
    }
    // Without this option, f.commands keeps whatever FaultOptions starts with.
    if (parser.isSet(faultCommands)) {
        if (!parseCommandList(parser.value(faultCommands), f.commands)) {
            message = "--fault-commands needs command numbers 0..255, comma separated";
            return Outcome::Error;
        }
    }

    // The show helper writes its own message on failure.
    if (!readShowOptions(parser, o, message))
        return Outcome::Error;

    options = o;
    return Outcome::Run;
}

// Empty parts are skipped, so "9,,10" gives {9, 10}, while "" or "," gives an empty set and is
// rejected. Duplicates collapse. One bad number rejects the whole list.
bool SimOptions::parseCommandList(const QString &text, QSet<int> &commands)
{
    QSet<int> result;
    const QStringList parts = text.split(',', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        int command = 0;
        if (!parseInt(part.trimmed(), 0, 255, command))
            return false;
        result.insert(command);
    }
    if (result.isEmpty())
        return false;
    commands = result;
    return true;
}

QHostAddress SimOptions::dimmerAddress(int k) const
{
    if (wildcard())
        return address;
    return QHostAddress(address.toIPv4Address() + quint32(k));
}

// Example: name "Rig" with count 3 gives "Rig 1", "Rig 2" and "Rig 3" for k = 0..2; with count 1
// it is just "Rig".
QString SimOptions::dimmerName(int k) const
{
    const QString base = name.isEmpty() ? QStringLiteral("ZQ707 sim") : name;
    return count > 1 ? QString("%1 %2").arg(base).arg(k + 1) : base;
}
