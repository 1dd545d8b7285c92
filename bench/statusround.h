#pragma once

#include "deviceinfo.h"
#include "statusinfo.h"

#include <QList>
#include <QVector>

// One status round of many dimmers, as the connection manager delivers it
// every three seconds, with levels that move from round to round and a mix
// of warnings and errors (some of them coming and going).
struct StatusRound
{
    QList<DeviceInfo> devices;
    // statuses[variant][device]; round r uses variant r % variants.
    QVector<QVector<StatusInfo>> statuses;

    static StatusRound make(int deviceCount, int variants = 8);
    const QVector<StatusInfo> &round(int r) const { return statuses.at(r % statuses.size()); }
};

// Processor time of the calling thread, in milliseconds.
double threadCpuMs();

// Milliseconds per round: median and worst.
struct RoundTimes
{
    QVector<double> ms;
    // The processor time of the user-interface thread in each round: on a busy
    // machine a steadier figure than the wall-clock time.
    QVector<double> cpuMs;
    // The part of each round spent in the views' own slots, before layout and
    // painting: wall clock and thread processor time.
    QVector<double> feedMs;
    QVector<double> feedCpuMs;

    static double median(QVector<double> values);
    static double worst(const QVector<double> &values);
};
