/*
 * Turns a dimmer's status report into one sample of values and gives access to those values by
 * index, which the show log uses to store each value in its own column. fromStatus sets each
 * minimum and maximum to the single reading, so a fresh sample is its own range, and value and
 * setValue map an index to its field by the same enumerators.
 */
#include "measurementsample.h"

#include "statusinfo.h"

MeasurementSample MeasurementSample::fromStatus(const QHostAddress &address,
                                                const StatusInfo &status, const QDateTime &time)
{
    MeasurementSample s;
    s.time = time.toUTC();
    s.address = address;
    s.name = status.name;
    // Missing phase, temperature or fan entries read as 0; phase voltages are taken as given,
    // while current, frequency and temperatures are divided by ten.
    for (int i = 0; i < 3; ++i)
        s.phaseVoltage[i] = i < status.phaseVoltages.size() ? status.phaseVoltages.at(i) : 0;
    s.current = status.current / 10.0;
    s.frequency = status.frequency / 10.0;
    for (int i = 0; i < 2; ++i) {
        s.temperature[i] = i < status.temperatures.size() ? status.temperatures.at(i) / 10.0 : 0;
        // Any non-zero fan reading becomes 1.
        s.fan[i] = i < status.fans.size() && status.fans.at(i) != 0 ? 1 : 0;
    }
    for (int i = 0; i < ValueCount; ++i)
        s.minimum[i] = s.maximum[i] = s.value(i);
    return s;
}

double MeasurementSample::value(int index) const
{
    switch (index) {
    case Phase1Voltage:
    case Phase2Voltage:
    case Phase3Voltage:
        return phaseVoltage[index - Phase1Voltage];
    case Current:
        return current;
    case Frequency:
        return frequency;
    case Temperature1:
    case Temperature2:
        return temperature[index - Temperature1];
    case Fan1:
    case Fan2:
        return fan[index - Fan1];
    default:
        // An index outside the enumerators reads as 0, and setValue ignores it.
        return 0;
    }
}

void MeasurementSample::setValue(int index, double v)
{
    switch (index) {
    case Phase1Voltage:
    case Phase2Voltage:
    case Phase3Voltage:
        phaseVoltage[index - Phase1Voltage] = v;
        break;
    case Current:
        current = v;
        break;
    case Frequency:
        frequency = v;
        break;
    case Temperature1:
    case Temperature2:
        temperature[index - Temperature1] = v;
        break;
    case Fan1:
    case Fan2:
        // Fans are set on or off at 0.5, so 0.7 sets a fan running and 0.4 does not.
        fan[index - Fan1] = v >= 0.5 ? 1 : 0;
        break;
    default:
        break;
    }
}

QStringList MeasurementSample::valueNames()
{
    return {QStringLiteral("phase1_voltage_v"), QStringLiteral("phase2_voltage_v"),
            QStringLiteral("phase3_voltage_v"), QStringLiteral("current_a"),
            QStringLiteral("frequency_hz"),     QStringLiteral("temperature1_c"),
            QStringLiteral("temperature2_c"),   QStringLiteral("fan1_running"),
            QStringLiteral("fan2_running")};
}
