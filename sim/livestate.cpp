/*
 * Simulates a dimmer's live readings. programLevels turns the stored program's scenes into one
 * level per channel at a given time. status combines those levels with each channel's merge
 * source, curve, voltage limit, overrides and alarm flags into a StatusInfo with load current,
 * phase voltages, frequency, temperatures and fan states, then applies m_effects. raiseAlarm and
 * clearAlarm parse the text specs described by alarmSyntax into m_alarms, and setOverride and
 * releaseOverride pin channel levels. Time is shifted by each instance's m_phaseShiftMs before
 * anything is computed.
 */
#include "livestate.h"

#include "channelconfig.h"

#include <QStringList>
#include <QtMath>

namespace {
// Minutes and seconds become milliseconds: 1 min 30 s gives 90000.
int sceneFadeMs(const SceneConfig &s)
{
    return (s.intime.minutes * 60 + s.intime.seconds) * 1000;
}

int sceneHoldMs(const SceneConfig &s)
{
    return (s.durtime.minutes * 60 + s.durtime.seconds) * 1000;
}

// The input source that a merge mode takes its level from.
quint8 sourceOfMerge(int merge)
{
    switch (merge) {
    case ChannelConfig::MERGE_DMX2:
    case ChannelConfig::MERGE_ISB:
    case ChannelConfig::MERGE_ISB_SMOOTH:
        return ChannelConfig::DMX2;
    case ChannelConfig::MERGE_UNIVERSA:
    case ChannelConfig::MERGE_UNIVERSEA_DMX1:
    case ChannelConfig::MERGE_UNIVERSEA_DMX1_SMOOTH:
        return ChannelConfig::Artnet1;
    case ChannelConfig::MERGE_UNIVERSB:
        return ChannelConfig::Artnet2;
    case ChannelConfig::MERGE_UNIVERSC:
        return ChannelConfig::Artnet3;
    case ChannelConfig::MERGE_ANALOG:
        return ChannelConfig::Analog;
    case ChannelConfig::MERGE_ALWAYS_ON:
        return ChannelConfig::AlwaysOn;
    default:
        return ChannelConfig::DMX1;
    }
}

// A small slow swing around zero, so that readings look alive.
int wobble(qint64 ms, int periodMs, double amplitude, double phase = 0.0)
{
    // The result is a sine over `periodMs`, offset by `phase` radians and rounded: amplitude 3
    // gives values from −3 to 3.
    return qRound(amplitude * qSin(2.0 * M_PI * double(ms % periodMs) / periodMs + phase));
}

bool parseIndex(const QString &text, int max, int &value)
{
    // Only 1..max is accepted, though `value` is written even when the check fails.
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 1 && value <= max;
}
} // namespace

LiveState::LiveState(int phaseShiftMs) : m_phaseShiftMs(phaseShiftMs) {}

QString LiveState::alarmSyntax()
{
    return "CHANNEL:overload|shorted|fuse|open|triac (CHANNEL 1..24), phase:N:loss|error, "
           "module:N (N 1..3), sensor:N:missing|shorted|hot (N 1..2)";
}

bool LiveState::raiseAlarm(const QString &spec, QString &error)
{
    // The spec is lower-cased and split on ':'. For example, "5:fuse" sets fuseMissing[4],
    // "phase:2:loss" sets phaseLoss[1] and "sensor:1:hot" sets temperatureWarning[0].
    const QStringList parts = spec.trimmed().toLower().split(':');
    int n = 0;
    if (parts.size() == 2 && parseIndex(parts[0], DimmerConfig::ChannelCount, n)) {
        static const QStringList kinds{"overload", "shorted", "fuse", "open", "triac"};
        QList<quint8> *lists[] = {&m_alarms.overload, &m_alarms.outputShorted,
                                  &m_alarms.fuseMissing, &m_alarms.openCircuit,
                                  &m_alarms.triacShorted};
        // The index into `kinds` picks the flag list in the same order.
        const int kind = kinds.indexOf(parts[1]);
        if (kind < 0) {
            error = "channel alarm kinds: " + kinds.join(", ");
            return false;
        }
        (*lists[kind])[n - 1] = 1;
    } else if (parts.size() == 3 && parts[0] == "phase" && parseIndex(parts[1], PhaseCount, n) &&
               (parts[2] == "loss" || parts[2] == "error")) {
        (parts[2] == "loss" ? m_alarms.phaseLoss : m_alarms.phaseError)[n - 1] = 1;
    } else if (parts.size() == 2 && parts[0] == "module" && parseIndex(parts[1], ModuleCount, n)) {
        m_alarms.moduleNotResponding[n - 1] = 1;
    } else if (parts.size() == 3 && parts[0] == "sensor" && parseIndex(parts[1], SensorCount, n) &&
               (parts[2] == "missing" || parts[2] == "shorted" || parts[2] == "hot")) {
        QList<quint8> &list = parts[2] == "missing"   ? m_alarms.thermistorMissing
                              : parts[2] == "shorted" ? m_alarms.thermistorShorted
                                                      : m_alarms.temperatureWarning;
        list[n - 1] = 1;
    } else {
        error = "expected " + alarmSyntax();
        return false;
    }
    // Every successful raise also sets the summary flag.
    m_alarms.anyError = 1;
    return true;
}

bool LiveState::clearAlarm(const QString &spec, QString &error)
{
    // The same flag raised on a blank record tells which one to clear.
    LiveState probe;
    if (!probe.raiseAlarm(spec, error))
        return false;
    // The flags that the probe set are the ones cleared here; a spec that does not parse returns
    // the probe's error and leaves the alarms unchanged.
    const ErrorFlags &set = probe.m_alarms;
    QList<quint8> ErrorFlags::*lists[] = {
        &ErrorFlags::overload,         &ErrorFlags::outputShorted,
        &ErrorFlags::fuseMissing,      &ErrorFlags::openCircuit,
        &ErrorFlags::triacShorted,     &ErrorFlags::temperatureWarning,
        &ErrorFlags::phaseLoss,        &ErrorFlags::moduleNotResponding,
        &ErrorFlags::phaseError,       &ErrorFlags::thermistorMissing,
        &ErrorFlags::thermistorShorted};
    // The summary flag is recomputed over all eleven lists after clearing, so it drops to 0 only
    // when no flag at all remains set.
    bool any = false;
    for (auto list : lists) {
        for (int i = 0; i < (set.*list).size(); ++i) {
            if ((set.*list)[i])
                (m_alarms.*list)[i] = 0;
            any = any || (m_alarms.*list)[i];
        }
    }
    m_alarms.anyError = any ? 1 : 0;
    return true;
}

void LiveState::clearAlarms()
{
    // Every flag returns to its default, the summary flag included.
    m_alarms = ErrorFlags();
}

bool LiveState::setOverride(int channel, int level)
{
    // Channels are 1-based and stored 0-based. Out-of-range input is rejected with no change, and
    // a second override of a channel replaces the first.
    if (channel < 1 || channel > DimmerConfig::ChannelCount || level < 0 || level > 255)
        return false;
    m_overrides.insert(channel - 1, quint8(level));
    return true;
}

void LiveState::releaseOverride(int channel)
{
    // Channel 0 releases every override; any other number removes just that channel's.
    if (channel == 0)
        m_overrides.clear();
    else
        m_overrides.remove(channel - 1);
}

QList<quint8> LiveState::programLevels(const DimmerConfig &config, qint64 elapsedMs)
{
    const int channelCount = DimmerConfig::ChannelCount;
    QList<int> steps;
    bool blank = true;
    // Indices past the stored scenes are skipped. `blank` stays true when every chosen scene is
    // all zeros, and also when no step remains, so the cycle below is never built from an empty
    // list.
    for (quint8 s : config.programscenes) {
        if (s >= config.scenes.size())
            continue;
        steps.append(s);
        for (quint8 level : config.scenes.at(s).channels)
            blank = blank && level == 0;
    }

    QList<quint8> levels;
    if (blank) {
        // Nothing stored to play: a wave running across the channels.
        for (int c = 0; c < channelCount; ++c) {
            // Each channel lags by c/channelCount of a period, and 127.5 × (1 + sin) spans 0..255.
            // At 0 ms, channel 0 has angle 0 and level 128.
            const double angle =
                2.0 * M_PI *
                (double(elapsedMs % WavePeriodMs) / WavePeriodMs - double(c) / channelCount);
            levels.append(quint8(qBound(0, qRound(127.5 * (1.0 + qSin(angle))), 255)));
        }
        return levels;
    }

    QList<int> fades, holds;
    qint64 cycle = 0;
    for (int s : qAsConst(steps)) {
        const SceneConfig &scene = config.scenes.at(s);
        int fade = sceneFadeMs(scene), hold = sceneHoldMs(scene);
        // A scene with neither fade nor hold gets the default times, so it still takes time in the
        // cycle.
        if (fade + hold == 0) {
            fade = DefaultFadeMs;
            hold = DefaultHoldMs;
        }
        fades.append(fade);
        holds.append(hold);
        cycle += fade + hold;
    }
    // Example: two steps with fade 1000 and hold 2000 each make a 6000 ms cycle. At 6500 ms, t is
    // 500, step 0 is chosen, and the fraction is 0.5 from the last step.
    qint64 t = elapsedMs % cycle;
    int i = 0;
    while (t >= fades[i] + holds[i]) {
        t -= fades[i] + holds[i];
        ++i;
    }
    const SceneConfig &to = config.scenes.at(steps[i]);
    // The fade starts from the previous step, and the first step wraps round to the last one.
    const SceneConfig &from = config.scenes.at(steps[(i + steps.size() - 1) % steps.size()]);
    // During the hold the fraction is 1. A zero fade also gives 1 here, because t ≥ 0, so there is
    // never a division by zero.
    const double fraction = t >= fades[i] ? 1.0 : double(t) / fades[i];
    for (int c = 0; c < channelCount; ++c) {
        // A channel a scene does not store reads as 0.
        const int a = from.channels.value(c), b = to.channels.value(c);
        levels.append(quint8(qBound(0, qRound(a + (b - a) * fraction), 255)));
    }
    return levels;
}

StatusInfo LiveState::status(const DimmerConfig &config, qint64 elapsedMs) const
{
    const qint64 ms = elapsedMs + m_phaseShiftMs;
    const QList<quint8> levels = programLevels(config, ms);
    StatusInfo info;
    info.name = config.name;
    info.errors = m_alarms;

    int loadTenths = 0; // tenths of an ampere
    for (int c = 0; c < DimmerConfig::ChannelCount; ++c) {
        // A channel with no stored config uses ChannelConfig(c + 1).
        const ChannelConfig channel = config.channels.value(c, ChannelConfig(c + 1));
        ChannelInfo &out = info.channels[c];
        out.source = sourceOfMerge(channel.merge);
        // The input seen at the channel's source, and the fixed 255 on AlwaysOn, are recorded
        // before any override, so they keep the program level while inputValue shows the override.
        int level = channel.merge == ChannelConfig::MERGE_ALWAYS_ON ? 255 : levels.value(c);
        out.inputs[out.source] = quint16(level);
        out.inputs[ChannelConfig::AlwaysOn] = 255;
        if (m_overrides.contains(c)) {
            level = m_overrides.value(c);
            out.override = 1;
        }
        out.inputValue = quint16(level);

        // The curve index is clamped to 0..9 and the curve value to 0..1000, then scaled by
        // maxvoltage capped at 100 percent: curve 800 at maxvoltage 50 gives 400.
        const CurveConfig curve = config.curves.value(qBound(0, channel.curve, 9));
        int output = qBound(0, int(curve.values.value(level)), 1000);
        output = output * qMin(int(channel.maxvoltage), 100) / 100;
        const int phase = c / ChannelsPerPhase;
        // A shorted output, missing fuse, lost phase or silent module zeroes the output, and a
        // shorted triac then forces it to 1000 whatever came before.
        if (m_alarms.outputShorted[c] || m_alarms.fuseMissing[c] || m_alarms.phaseLoss[phase] ||
            m_alarms.moduleNotResponding[phase])
            output = 0;
        if (m_alarms.triacShorted[c])
            output = 1000;
        out.output = quint16(output);
        out.fuseOk = !m_alarms.fuseMissing[c];
        // Open-circuit channels draw nothing. Each other channel adds output × maxcurrent / 200
        // tenths of an ampere.
        if (!m_alarms.openCircuit[c])
            loadTenths += output * channel.maxcurrent / 200;
    }

    // Frequency swings 500 ± 1 over 7 s. Phase voltages swing 230 ± 3 over 5000, 5900 and 6800 ms,
    // or read 0 on phase loss.
    info.frequency = quint16(500 + wobble(ms, 7000, 1.0));
    for (int p = 0; p < PhaseCount; ++p)
        info.phaseVoltages[p] =
            m_alarms.phaseLoss[p] ? 0 : quint16(230 + wobble(ms, 5000 + 900 * p, 3.0, p));
    info.current = quint16(loadTenths);
    for (int s = 0; s < SensorCount; ++s) {
        // With loadTenths 400, sensor 1 reads 280 + 15 + 50 = 345, plus or minus 4; a missing or
        // shorted thermistor reads 0.
        int temperature = 280 + 15 * s + loadTenths / 8 + wobble(ms, 11000, 4.0, s);
        if (m_alarms.thermistorMissing[s] || m_alarms.thermistorShorted[s])
            temperature = 0;
        info.temperatures[s] = quint16(temperature);
        // A fan runs in fan mode 1, or once its sensor reaches fancfg.min × 10.
        const bool running = config.fancfg.mode == 1 || temperature >= config.fancfg.min * 10;
        info.fans[s] = running ? 1 : 0;
    }
    // Applied last, to the finished readings.
    m_effects.apply(info, ms);
    return info;
}
