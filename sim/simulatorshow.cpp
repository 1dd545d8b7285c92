// The simulator's show: alarms raised and cleared on a schedule, input
// signals lost and back, readings that drift; what a show log is made of.

#include "simoptions.h"
#include "simulateddimmer.h"
#include "simulator.h"

#include <QCommandLineParser>
#include <QTimer>

namespace {

const QCommandLineOption &atOption()
{
    // Each option is a function-local static, so addShowOptions and readShowOptions hand the
    // parser the same QCommandLineOption object.
    static const QCommandLineOption option(
        "at",
        "Run the standard-input COMMAND SECONDS after the start (e.g. \"5 alarm 7:overload\", "
        "\"20 unalarm 7:overload @2\"); repeatable.",
        "SECONDS COMMAND");
    return option;
}

const QCommandLineOption &driftOption()
{
    static const QCommandLineOption option(
        "drift",
        "Phase voltages drift V volts and temperatures T degrees a minute, turning back "
        "every 10 minutes.",
        "V,T");
    return option;
}

const QCommandLineOption &signalLostOption()
{
    static const QCommandLineOption option(
        "signal-lost", "Channels (1..24, comma separated, or all) without input signal at start.",
        "CHANNELS");
    return option;
}

// "SECONDS COMMAND": the delay in milliseconds and the command.
bool parseAt(const QString &text, int &delayMs, QString &command)
{
    // Splits at the first space after trimming: "5 alarm 7:overload" gives 5000 ms and "alarm
    // 7:overload". A leading space or no space at all fails.
    const QString trimmed = text.trimmed();
    const int space = trimmed.indexOf(' ');
    if (space <= 0)
        return false;
    bool ok = false;
    const double seconds = trimmed.left(space).toDouble(&ok);
    // Seconds may be fractional, from 0 up to one week (604800). "0.25" gives 250 ms through
    // qRound.
    if (!ok || seconds < 0 || seconds > 7 * 24 * 3600)
        return false;
    delayMs = qRound(seconds * 1000);
    command = trimmed.mid(space + 1).trimmed();
    // A delay with no command after it is refused.
    return !command.isEmpty();
}

} // namespace

void SimOptions::addShowOptions(QCommandLineParser &parser)
{
    parser.addOptions({atOption(), driftOption(), signalLostOption()});
}

bool SimOptions::readShowOptions(const QCommandLineParser &parser, SimOptions &options,
                                 QString &message)
{
    // Each --at value is only checked here. The raw line is stored and parsed again by startShow,
    // which is where the delay and command are actually taken.
    for (const QString &line : parser.values(atOption())) {
        int delayMs = 0;
        QString command;
        if (!parseAt(line, delayMs, command)) {
            message = "--at needs \"SECONDS COMMAND\", e.g. \"5 alarm 7:overload\"";
            return false;
        }
        options.schedule.append(line);
    }
    // Drift is validated only when --drift is given; otherwise the option values stay as they
    // were.
    if (parser.isSet(driftOption()) &&
        !ShowEffects::parseDrift(parser.value(driftOption()), options.driftVoltsPerMinute,
                                 options.driftDegreesPerMinute)) {
        message = "--drift needs V,T: volts and degrees a minute (-100..100)";
        return false;
    }
    if (parser.isSet(signalLostOption())) {
        // A throwaway ShowEffects checks the channel list with the same parser the show uses, so a
        // bad list stops the start rather than being ignored later in startShow.
        ShowEffects probe;
        QString error;
        if (!probe.setSignal("lost", parser.value(signalLostOption()), error)) {
            message = "--signal-lost: " + error;
            return false;
        }
        options.signalLost = parser.value(signalLostOption());
    }
    return true;
}

bool Simulator::isShowCommand(const QString &verb)
{
    // These verbs go to runShowCommand before runCommand's own branches, with the @ word already
    // removed.
    return verb == "unalarm" || verb == "signal" || verb == "drift";
}

bool Simulator::runShowCommand(const QStringList &words, const QList<SimulatedDimmer *> &selected,
                               QString &error)
{
    const QString verb = words.first().toLower();
    bool ok = true;
    if (verb == "unalarm" && words.size() >= 2) {
        // Works like alarm: every spec is cleared on every selected dimmer, and the first failure
        // skips the rest.
        for (int i = 1; i < words.size() && ok; ++i)
            for (SimulatedDimmer *dimmer : selected)
                ok = ok && dimmer->liveState().clearAlarm(words[i], error);
        return ok;
    }
    if (verb == "signal" && words.size() == 3) {
        for (SimulatedDimmer *dimmer : selected)
            ok = ok && dimmer->liveState().effects().setSignal(words[1].toLower(), words[2], error);
        return ok;
    }
    if (verb == "drift" && words.size() == 2) {
        double volts = 0, degrees = 0;
        // The drift is parsed once and then applied unchanged to each selected dimmer.
        if (!ShowEffects::parseDrift(words[1], volts, degrees)) {
            error = "usage: drift V,T (volts and degrees a minute)";
            return false;
        }
        for (SimulatedDimmer *dimmer : selected)
            dimmer->liveState().effects().setDrift(volts, degrees);
        return true;
    }
    error = "usage: unalarm SPEC... | signal lost|back CH[,CH...]|all | drift V,T";
    return false;
}

void Simulator::startShow()
{
    for (SimulatedDimmer *dimmer : qAsConst(m_dimmers)) {
        ShowEffects &effects = dimmer->liveState().effects();
        // Set on every dimmer even without --drift, using whatever values the options hold.
        effects.setDrift(m_options.driftVoltsPerMinute, m_options.driftDegreesPerMinute);
        if (!m_options.signalLost.isEmpty()) {
            QString error;
            // The error is ignored because readShowOptions already checked this same text.
            effects.setSignal("lost", m_options.signalLost, error);
        }
    }
    for (const QString &line : qAsConst(m_options.schedule)) {
        int delayMs = 0;
        QString command;
        // Lines here passed readShowOptions, so parsing succeeds. Delays count from this call,
        // which start() makes only after all dimmers listen. Each command goes through runCommand,
        // so @ selection and event logging apply, and the timers die with the simulator.
        if (parseAt(line, delayMs, command))
            QTimer::singleShot(delayMs, this, [this, command] { runCommand(command); });
    }
}
