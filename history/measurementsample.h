#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

struct StatusInfo;

// One dimmer's measured values at one status poll, or, for a folded minute
// row, the mean over that minute with its minimum and maximum.
struct MeasurementSample
{
    static constexpr int ValueCount = 9;
    // Index of each value in values()/minimum/maximum.
    enum Value {
        Phase1Voltage,
        Phase2Voltage,
        Phase3Voltage,
        Current,
        Frequency,
        Temperature1,
        Temperature2,
        Fan1,
        Fan2,
    };

    QDateTime time; // UTC; for folded rows the minute's start
    QHostAddress address;
    QString name;
    double phaseVoltage[3] = {0, 0, 0}; // volts
    double current = 0;                 // amperes
    double frequency = 0;               // hertz
    double temperature[2] = {0, 0};     // degrees Celsius
    int fan[2] = {0, 0};                // 1 running (a folded row: the mean rounded)

    // A folded minute row: the values above are the means, these the extremes
    // (in the order of Value), and `count` the samples folded.
    bool folded = false;
    int count = 1;
    double minimum[ValueCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    double maximum[ValueCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

    static MeasurementSample fromStatus(const QHostAddress &address, const StatusInfo &status,
                                        const QDateTime &time);
    // The values in the order of Value.
    double value(int index) const;
    void setValue(int index, double v);
    // Column names of the values (phase1_voltage_v, ..., fan2_running), for
    // the CSV of measurements.
    static QStringList valueNames();
};

Q_DECLARE_METATYPE(MeasurementSample)
Q_DECLARE_METATYPE(QList<MeasurementSample>)
