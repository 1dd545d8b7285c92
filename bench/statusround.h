#pragma once

#include "deviceinfo.h"
#include "statusinfo.h"

#include <QList>
#include <QVector>

class QElapsedTimer;
class QWidget;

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
double elapsedMs(const QElapsedTimer &timer);
// Lets the views lay out and paint what the round changed: the posted layout
// and update requests, without running timers (the panels' blinking is
// measured on its own).
void settle();
// Shows the window and waits until the platform has exposed it: only an
// exposed window paints.
void showExposed(QWidget &window);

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
