#pragma once

#include "dimmerconfig.h"
#include "showeffects.h"
#include "statusinfo.h"

#include <QMap>
#include <QString>

// What a running dimmer shows to a monitor: output levels that follow the
// stored program of scenes (or a slow wave while those scenes are blank),
// input values, mains frequency and phase voltages, load current,
// temperatures, fans, and the alarms raised on purpose. A pure function of
// time and configuration apart from alarms and overrides.
class LiveState
{
public:
    static constexpr int PhaseCount = 3;
    static constexpr int ModuleCount = 3;
    static constexpr int SensorCount = 2;
    static constexpr int ChannelsPerPhase = 8;
    static constexpr int DefaultFadeMs = 2000;
    static constexpr int DefaultHoldMs = 3000;
    static constexpr int WavePeriodMs = 8000;

    // `phaseShiftMs` lets dimmers of one process move out of step.
    explicit LiveState(int phaseShiftMs = 0);

    StatusInfo status(const DimmerConfig &config, qint64 elapsedMs) const;
    // The scene level (0..255) of each channel at `elapsedMs`, before overrides.
    static QList<quint8> programLevels(const DimmerConfig &config, qint64 elapsedMs);

    // CHANNEL:KIND, phase:N:loss|error, module:N, sensor:N:missing|shorted|hot.
    bool raiseAlarm(const QString &spec, QString &error);
    void clearAlarms();
    const ErrorFlags &alarms() const { return m_alarms; }
    static QString alarmSyntax();

    // Clears one alarm given as for raiseAlarm.
    bool clearAlarm(const QString &spec, QString &error);
    // Lost input signals and drifting readings.
    ShowEffects &effects() { return m_effects; }

    // Holds channel 1..24 at `level` 0..255, flagged as overridden.
    bool setOverride(int channel, int level);
    // Channel 1..24, or 0 for all.
    void releaseOverride(int channel);

private:
    ErrorFlags m_alarms;
    QMap<int, quint8> m_overrides; // channel index 0..23 -> level
    int m_phaseShiftMs;
    ShowEffects m_effects;
};
