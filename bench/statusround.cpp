#include "statusround.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include <time.h>

namespace {

constexpr quint8 AlwaysOnSource = 6;

StatusInfo makeStatus(int device, int variant)
{
    StatusInfo status;
    status.name = QStringLiteral("Dimmer %1").arg(device + 1);
    for (int ch = 0; ch < status.channels.size(); ++ch) {
        ChannelInfo &c = status.channels[ch];
        // Every level moves in every round.
        c.output = quint16((ch * 37 + device * 11 + variant * 53) % 1001);
        c.inputValue = quint16(c.output * 255 / 1000);
        c.source = quint8((ch + device) % 6);
        for (int i = 0; i < c.inputs.size(); ++i)
            c.inputs[i] = quint16((c.inputValue + i * 17) % 256);
        // A fuse fails wherever channel plus dimmer is a multiple of 29, as on channel 23 of
        // dimmer 6.
        c.fuseOk = (ch + device) % 29 != 0;
        if (ch == 23 && device % 5 == 0)
            c.override = 1;
        if (ch == 22 && device % 7 == 0)
            c.source = AlwaysOnSource;
    }
    status.frequency = quint16(499 + variant % 3);
    status.temperatures = {quint16(350 + variant), quint16(410 + device % 10)};
    status.phaseVoltages = {quint16(229 + variant % 3), 231, quint16(230 + device % 2)};
    status.current = quint16(100 + device + variant);
    status.fans = {1, quint8(variant % 2)};

    // A third of the dimmers in alarm, on channels that stay the same (a
    // faulty load stays faulty); in one of every 16 dimmers the alarm comes
    // and goes from round to round.
    ErrorFlags &e = status.errors;
    // Multiples of 3 are in alarm, except multiples of 48 (dimmers 0 and 48 among 64), which are
    // in alarm only in even variants.
    const bool alarmed = device % 3 == 0 && (device % 16 != 0 || variant % 2 == 0);
    if (alarmed) {
        e.overload[(device * 3) % 24] = 1;
        e.triacShorted[(device * 7) % 24] = 1;
        e.openCircuit[(device * 5 + 3) % 24] = 1;
        if (device % 9 == 0)
            e.phaseLoss[1] = 1;
        if (device % 4 == 0)
            e.temperatureWarning[0] = 1;
        e.anyError = 1;
    }
    return status;
}

} // namespace

StatusRound StatusRound::make(int deviceCount, int variants)
{
    StatusRound data;
    for (int d = 0; d < deviceCount; ++d) {
        DeviceInfo info;
        info.name = QStringLiteral("Dimmer %1").arg(d + 1);
        info.address = QHostAddress(QHostAddress(QStringLiteral("127.0.90.1")).toIPv4Address() + d);
        data.devices.append(info);
    }
    for (int v = 0; v < variants; ++v) {
        QVector<StatusInfo> round;
        for (int d = 0; d < deviceCount; ++d)
            round.append(makeStatus(d, v));
        data.statuses.append(round);
    }
    return data;
}

double RoundTimes::median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper of the two middle values: for four values, index 2.
    return values.at(values.size() / 2);
}

double RoundTimes::worst(const QVector<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

void settle()
{
    // Three passes let events posted while earlier ones are handled, such as updates posted by a
    // layout, be delivered too; timers never run here.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents();
}

void showExposed(QWidget &window)
{
    window.show();
    QElapsedTimer timer;
    timer.start();
    // Waits up to ten seconds in 50 ms slices, then handles once more what the exposure posted,
    // such as the first paint.
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}
