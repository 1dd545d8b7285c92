#pragma once

#include "statusinfo.h"

#include <QSet>
#include <QString>

// What a show does to a dimmer's readings, on purpose, so that a show log
// has something to keep: channels whose input signal is gone, and phase
// voltages and temperatures that drift slowly instead of only wobbling.
class ShowEffects
{
public:
    // The drift swings up and down over this period (a triangle), so that a
    // long run stays within sensible readings.
    static constexpr int DriftPeriodMs = 20 * 60 * 1000;

    // "signal lost CH[,CH...]|all" and "signal back CH[,CH...]|all"; channels 1..24.
    bool setSignal(const QString &state, const QString &channels, QString &error);
    // Volts and degrees per minute (each may be 0); the drift turns back
    // after half the period.
    void setDrift(double voltsPerMinute, double degreesPerMinute);
    // "V,T" as for --drift.
    static bool parseDrift(const QString &text, double &volts, double &degrees);

    // Applies the effects to a status record computed for `ms`.
    void apply(StatusInfo &info, qint64 ms) const;

private:
    QSet<int> m_noSignal; // channel index 0..23
    double m_voltsPerMinute = 0;
    double m_degreesPerMinute = 0;
};
