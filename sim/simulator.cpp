/*
 * Builds one SimulatedDimmer per configured count and starts them in order, then starts the show.
 * Every dimmer reads this object's m_faults through a pointer, so a fault changed here reaches all
 * of them at once. Operator lines go through runCommand. A trailing @N or @ADDRESS first narrows
 * the target dimmers. The verb then picks a branch that acts on each selected dimmer's live state
 * or on the shared faults. Most branches end by logging the line as ok or with its error.
 */
#include "simulator.h"

#include "eventlog.h"
#include "ipv4address.h"
#include "simulateddimmer.h"

namespace {
// A label in a one-line event: a client may have set it to anything, even
// to text that looks like another event.
QString printableLabel(QString text)
{
    // Each non-printable character, such as a newline or tab, becomes '?', so a label cannot split
    // the event into two lines.
    for (QChar &c : text)
        if (!c.isPrint())
            c = '?';
    return text;
}
} // namespace

Simulator::Simulator(const SimOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_faults(options.faults)
{
    // Indices run from 0, while @N and the list output count from 1. The pointer passed is to the
    // member m_faults, not to options.faults, so later fault commands reach every dimmer.
    for (int k = 0; k < options.count; ++k)
        m_dimmers.append(new SimulatedDimmer(k, options, &m_faults, this));
}

bool Simulator::start(QString &error)
{
    // Stops at the first dimmer that cannot listen. Dimmers started before it stay started, and
    // neither the show nor the ready event runs.
    for (SimulatedDimmer *dimmer : qAsConst(m_dimmers))
        if (!dimmer->start(error))
            return false;
    startShow();
    logEvent(QString("ready %1").arg(m_dimmers.size()));
    return true;
}

bool Simulator::selectDimmers(QStringList &words, QList<SimulatedDimmer *> &selected) const
{
    selected = m_dimmers;
    // Without a trailing @ word every dimmer is selected and words is left as it was.
    if (words.isEmpty() || !words.last().startsWith('@'))
        return true;
    // The @ word is removed from words, so the argument counts checked in runCommand see only the
    // verb's own words.
    const QString key = words.takeLast().mid(1);
    bool isNumber = false;
    // A key that parses as an integer matches by 1-based position (@2 selects index 1). Any other
    // key must be a strict IPv4 address equal to a dimmer's address.
    const int number = key.toInt(&isNumber);
    selected.clear();
    for (SimulatedDimmer *dimmer : m_dimmers) {
        if ((isNumber && number == dimmer->index() + 1) ||
            (!isNumber && parseStrictIPv4(key) == dimmer->address()))
            selected.append(dimmer);
    }
    // An unknown number or address leaves the selection empty and returns false.
    return !selected.isEmpty();
}

bool Simulator::setFault(const QStringList &words, QString &error)
{
    // Every fault form has exactly three words: "fault", the name and the value.
    if (words.size() != 3) {
        error = "usage: fault split|late|silent|refuse|garbage|lose on|off, fault drop N, "
                "fault delay MS, fault commands LIST|all";
        return false;
    }
    const QString &name = words[1];
    const QString &value = words[2];
    // The six on/off faults resolve to a flag pointer. Null falls through to the commands, drop
    // and delay cases below.
    bool *flag = name == "split"     ? &m_faults.splitAnswers
                 : name == "late"    ? &m_faults.lateAnswers
                 : name == "silent"  ? &m_faults.noAnswer
                 : name == "refuse"  ? &m_faults.refuseAll
                 : name == "garbage" ? &m_faults.garbage
                 : name == "lose"    ? &m_faults.loseWrites
                                     : nullptr;
    if (flag) {
        if (value != "on" && value != "off") {
            error = "expected on or off";
            return false;
        }
        *flag = value == "on";
        return true;
    }
    if (name == "commands") {
        if (value == "all") {
            // "all" is recorded as an empty command list.
            m_faults.commands.clear();
            return true;
        }
        if (SimOptions::parseCommandList(value, m_faults.commands))
            return true;
        error = "expected command numbers, comma separated, or all";
        return false;
    }
    if (name != "drop" && name != "delay") {
        error = "unknown fault " + name;
        return false;
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    // drop and delay take a non-negative integer. "fault delay 250" sets answerDelayMs to 250,
    // while "-1" or "2.5" is refused.
    if (!ok || number < 0) {
        error = "expected a number";
        return false;
    }
    (name == "drop" ? m_faults.dropAfter : m_faults.answerDelayMs) = number;
    return true;
}

void Simulator::runCommand(const QString &line)
{
    QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    // Only the verb is lowercased; arguments keep the case they were typed in.
    const QString verb = words.first().toLower();
    QList<SimulatedDimmer *> selected;
    // Runs before dispatch, so "clear @2" reaches the size check with one word.
    if (!selectDimmers(words, selected)) {
        logEvent("no such dimmer");
        return;
    }

    QString error;
    bool ok = true;
    if (isShowCommand(verb)) {
        ok = runShowCommand(words, selected, error);
    } else if (verb == "alarm" && words.size() >= 2) {
        // Each spec is raised on every selected dimmer. After the first failure, ok stays false
        // and the remaining raises are skipped, while those already made stay in place.
        for (int i = 1; i < words.size() && ok; ++i)
            for (SimulatedDimmer *dimmer : qAsConst(selected))
                ok = ok && dimmer->liveState().raiseAlarm(words[i], error);
    } else if (verb == "clear" && words.size() == 1) {
        for (SimulatedDimmer *dimmer : qAsConst(selected))
            dimmer->liveState().clearAlarms();
    } else if (verb == "override" && words.size() == 3) {
        for (SimulatedDimmer *dimmer : qAsConst(selected))
            ok = ok && dimmer->liveState().setOverride(words[1].toInt(), words[2].toInt());
        // Any failing dimmer turns the whole command into this usage error.
        if (!ok)
            error = "usage: override CHANNEL(1..24) LEVEL(0..255)";
    } else if (verb == "release" && words.size() == 2) {
        // "all" is passed to releaseOverride as channel 0.
        const int channel = words[1] == "all" ? 0 : words[1].toInt();
        for (SimulatedDimmer *dimmer : qAsConst(selected))
            dimmer->liveState().releaseOverride(channel);
    } else if (verb == "fault") {
        // Faults are shared, so a trailing @ word narrows nothing here, though it must still name
        // an existing dimmer.
        ok = setFault(words, error);
    } else if (verb == "list" && words.size() == 1) {
        // One event per dimmer: its 1-based number, address, quoted label and " protected" when
        // passwords is set. No ok event follows.
        for (SimulatedDimmer *dimmer : qAsConst(selected))
            logEvent(QString("%1 %2 \"%3\"%4")
                         .arg(dimmer->index() + 1)
                         .arg(dimmer->address().toString(), printableLabel(dimmer->config().name),
                              dimmer->config().passwords ? " protected" : ""));
        return;
    } else if (verb == "quit" && words.size() == 1) {
        // Only emits the signal; nothing is logged.
        emit quitRequested();
        return;
    } else {
        ok = false;
        error = "commands: alarm SPEC... | clear | unalarm SPEC... | signal lost|back CHANNELS | "
                "drift V,T | override CH LEVEL | release CH|all | fault NAME VALUE | list | quit "
                " (optionally followed by @N or @ADDRESS)";
    }
    // The logged line is the simplified text, including any @ word.
    logEvent(ok ? "ok: " + line.simplified() : "error: " + error);
}
