/*
 * Alters a freshly computed status record the way a running show would. setSignal and setDrift
 * change the shared state: the set of channels without input and the two drift rates. apply reads
 * that state for one moment and edits the record in place.
 */
#include "showeffects.h"

#include "channelconfig.h"
#include "dimmerconfig.h"

#include <QStringList>
#include <QtMath>

// The whole channel list is checked before anything changes, so a bad entry such as "2,x" rejects
// the command and leaves the lost set as it was. "2,5" marks indices 1 and 4.
bool ShowEffects::setSignal(const QString &state, const QString &channels, QString &error)
{
    const bool lost = state == QLatin1String("lost");
    if (!lost && state != QLatin1String("back")) {
        error = "usage: signal lost|back CH[,CH...]|all";
        return false;
    }
    QSet<int> chosen;
    if (channels == QLatin1String("all")) {
        for (int c = 0; c < DimmerConfig::ChannelCount; ++c)
            chosen.insert(c);
    } else {
        for (const QString &part : channels.split(',')) {
            bool ok = false;
            const int c = part.trimmed().toInt(&ok);
            if (!ok || c < 1 || c > DimmerConfig::ChannelCount) {
                error = "channels are 1..24, comma separated, or all";
                return false;
            }
            chosen.insert(c - 1);
        }
    }
    // Marking a channel lost twice, or bringing back one that was never lost, has no further
    // effect.
    if (lost)
        m_noSignal.unite(chosen);
    else
        m_noSignal.subtract(chosen);
    return true;
}

void ShowEffects::setDrift(double voltsPerMinute, double degreesPerMinute)
{
    m_voltsPerMinute = voltsPerMinute;
    m_degreesPerMinute = degreesPerMinute;
}

bool ShowEffects::parseDrift(const QString &text, double &volts, double &degrees)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 2)
        return false;
    bool okV = false, okT = false;
    const double v = parts[0].trimmed().toDouble(&okV);
    const double t = parts[1].trimmed().toDouble(&okT);
    // Each rate is limited to ±100 per minute; on failure `volts` and `degrees` keep their values.
    if (!okV || !okT || qAbs(v) > 100 || qAbs(t) > 100)
        return false;
    volts = v;
    degrees = t;
    return true;
}

void ShowEffects::apply(StatusInfo &info, qint64 ms) const
{
    for (int c : m_noSignal) {
        // Indices beyond the record's channel list are skipped, so a record with fewer channels is
        // fine.
        if (c >= info.channels.size())
            continue;
        ChannelInfo &channel = info.channels[c];
        channel.source = ChannelConfig::Nosignal;
        channel.inputValue = 0;
        channel.inputs[ChannelConfig::Nosignal] = 0;
    }
    if (m_voltsPerMinute == 0 && m_degreesPerMinute == 0)
        return;
    // Minutes along a triangle: up for half the period, back down for the other half.
    const double half = DriftPeriodMs / 2.0;
    const double phase = double(ms % DriftPeriodMs);
    const double minutes = (phase < half ? phase : DriftPeriodMs - phase) / 60000.0;
    for (int p = 0; p < info.phaseVoltages.size(); ++p) {
        if (info.phaseVoltages[p] == 0)
            continue; // a lost phase stays at 0
        // Example: 230 V with 2 V/min at 5 minutes gives 240; results are rounded and held to
        // 0..999.
        info.phaseVoltages[p] =
            quint16(qBound(0, qRound(info.phaseVoltages[p] + m_voltsPerMinute * minutes), 999));
    }
    for (int s = 0; s < info.temperatures.size(); ++s) {
        if (info.temperatures[s] == 0)
            continue; // a missing or shorted sensor reads 0
        // The rate is multiplied by 10, so the record counts in tenths of the drift's degrees;
        // results are held to 0..1500.
        info.temperatures[s] = quint16(
            qBound(0, qRound(info.temperatures[s] + 10 * m_degreesPerMinute * minutes), 1500));
    }
}
