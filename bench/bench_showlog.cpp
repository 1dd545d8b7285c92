// The show log under a large rig: 64 dimmers polled for a 12-hour show, the
// time compressed (the status records go to the store at full rate).
// Prints:
//   - the writer's time per round of 64 (median, 95th percentile, worst),
//   - the user-interface thread's status round (the channel monitor fed and
//     painted, the recorder deriving the round's events and handing them to
//     its store) while the store writes the show, against the same round
//     with no show being written,
//   - the store's size after the show,
//   - reading for the Show log tab: the first page of events, a filtered
//     page, and the 12-hour trend of one dimmer.
// Run with -platform offscreen or under xvfb-run:
//
//   bench_showlog [--hours H] [--devices N] [--ui-every K]

#include "channelswidget.h"
#include "historyreader.h"
#include "historystore.h"
#include "historywriter.h"
#include "showeventderiver.h"
#include "showrecorder.h"
#include "statusround.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>

namespace {

constexpr int RoundSeconds = 3;
constexpr int InFlight = 4; // rounds queued to the writer at most

const QDateTime ShowStart = QDateTime(QDate(2026, 3, 14), QTime(18, 0), Qt::UTC);

// Dimmer d's status in round r of the show: readings that drift over the
// evening, an overload on one channel ten minutes in every two hours,
// a lost signal on three channels for 30 s every five minutes and a phase
// lost for a minute once an hour, each dimmer at its own moments.
StatusInfo showStatus(int d, qint64 r)
{
    StatusInfo s;
    s.name = QStringLiteral("Rack %1").arg(d + 1);
    const double t = double(r) * RoundSeconds;
    for (int c = 0; c < s.channels.size(); ++c) {
        ChannelInfo &ch = s.channels[c];
        ch.output = quint16((c * 37 + d * 11 + r * 13) % 1001);
        ch.inputValue = quint16(ch.output * 255 / 1000);
        ch.source = quint8((c + d) % 5);
    }
    const qint64 shifted = r + d * 37;
    if (shifted % 2400 < 200)
        s.errors.overload[d % 24] = 1;
    if (shifted % 100 < 10)
        for (int c = 0; c < 3; ++c)
            s.channels[(d + c) % 24].source = 7;
    if (shifted % 1200 < 20)
        s.errors.phaseLoss[d % 3] = 1;
    for (int p = 0; p < 3; ++p)
        s.phaseVoltages[p] =
            s.errors.phaseLoss[p] ? 0 : quint16(230 + std::lround(6 * std::sin(t / 1800 + p + d)));
    s.frequency = quint16(500 + std::lround(std::sin(t / 700 + d)));
    s.current = quint16(800 + std::lround(300 * std::sin(t / 2400 + d)));
    s.temperatures = {quint16(350 + std::lround(80 * std::sin(t / 5000 + d))),
                      quint16(380 + std::lround(60 * std::sin(t / 4000 + d)))};
    s.fans = {1, quint8(s.temperatures[1] > 400 ? 1 : 0)};
    return s;
}

QHostAddress dimmerAddress(int d)
{
    return QHostAddress(QHostAddress(QStringLiteral("10.7.0.1")).toIPv4Address() + d);
}

struct Stats
{
    QVector<double> ms;
    double median() const { return RoundTimes::median(ms); }
    double percentile(double p) const
    {
        QVector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(qMin(v.size() - 1, int(v.size() * p)));
    }
    double worst() const { return RoundTimes::worst(ms); }
};

QString fileSizeMb(const QString &path)
{
    qint64 bytes = 0;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        bytes += QFileInfo(path + suffix).size();
    return QString::number(bytes / 1048576.0, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption hoursOption("hours", "Length of the show (default 12).", "H", "12");
    const QCommandLineOption devicesOption("devices", "Dimmers (default 64).", "N", "64");
    const QCommandLineOption uiEveryOption(
        "ui-every", "A user-interface round every K written rounds (default 8).", "K", "8");
    parser.addOptions({hoursOption, devicesOption, uiEveryOption});
    parser.process(app);
    const int devices = parser.value(devicesOption).toInt();
    const qint64 rounds = qint64(parser.value(hoursOption).toDouble() * 3600 / RoundSeconds);
    const int uiEvery = qMax(1, parser.value(uiEveryOption).toInt());
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString showPath = dir.filePath("show.sqlite");
    registerHistoryMetaTypes();

    // The user-interface side: the channel monitor with a panel per dimmer
    // and a recorder with a store of its own, as the window has them.
    const StatusRound ui = StatusRound::make(devices);
    QWidget window;
    window.resize(900, 767);
    auto *layout = new QVBoxLayout(&window);
    auto *filterBox = new QComboBox(&window);
    auto *monitor = new ChannelsWidget(filterBox, &window);
    layout->addWidget(filterBox);
    layout->addWidget(monitor);
    monitor->createDeviceWidgets(ui.devices);
    showExposed(window);
    HistoryStore windowStore;
    windowStore.open(dir.filePath("window.sqlite"), HistoryLimits());
    ShowRecorder recorder(&windowStore);
    int uiRound = 0;
    QVector<double> *cpuTimes = nullptr; // the round's thread processor time goes here
    const auto uiStatusRound = [&]() {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        const QVector<StatusInfo> &statuses = ui.round(uiRound++);
        for (int d = 0; d < devices; ++d) {
            monitor->deviceInfo(ui.devices.at(d).address, statuses.at(d));
            recorder.onDeviceStatus(ui.devices.at(d).address, statuses.at(d));
        }
        settle();
        if (cpuTimes)
            cpuTimes->append(threadCpuMs() - cpuStart);
        return elapsedMs(timer);
    };
    for (int r = 0; r < 3; ++r)
        uiStatusRound();
    Stats quiet, quietCpu, busyCpu;
    cpuTimes = &quietCpu.ms;
    for (int r = 0; r < 200; ++r)
        quiet.ms.append(uiStatusRound());

    // The show's writer on a thread of its own, timed round by round there.
    QThread writerThread;
    HistoryWriter writer;
    writer.moveToThread(&writerThread);
    writerThread.start();
    QMetaObject::invokeMethod(
        &writer, [&] { writer.open(showPath, HistoryLimits()); }, Qt::BlockingQueuedConnection);
    std::atomic<qint64> written{0};
    QVector<double> writerMs; // touched on the writer thread only until it is joined
    writerMs.reserve(int(rounds));
    ShowEventDeriver deriver;
    Stats busy;
    cpuTimes = &busyCpu.ms;
    qint64 events = 0;
    QElapsedTimer showTimer;
    showTimer.start();
    for (qint64 r = 0; r < rounds; ++r) {
        const QDateTime time = ShowStart.addSecs(r * RoundSeconds);
        QList<ShowEvent> roundEvents;
        QList<MeasurementSample> samples;
        for (int d = 0; d < devices; ++d) {
            const StatusInfo status = showStatus(d, r);
            roundEvents += deriver.status(dimmerAddress(d), status, time);
            samples.append(MeasurementSample::fromStatus(dimmerAddress(d), status, time));
        }
        events += roundEvents.size();
        while (r - written.load() >= InFlight)
            QThread::usleep(200);
        QMetaObject::invokeMethod(
            &writer,
            [&writer, &written, &writerMs, roundEvents, samples] {
                QElapsedTimer timer;
                timer.start();
                writer.writeRound(roundEvents, samples);
                writerMs.append(timer.nsecsElapsed() / 1e6);
                ++written;
            },
            Qt::QueuedConnection);
        if (r % uiEvery == 0)
            busy.ms.append(uiStatusRound());
    }
    while (written.load() < rounds)
        QThread::usleep(1000);
    const double showSeconds = showTimer.elapsed() / 1000.0;
    QMetaObject::invokeMethod(
        &writer, [&writer] { writer.close(); }, Qt::BlockingQueuedConnection);
    writerThread.quit();
    writerThread.wait();
    Stats writes;
    writes.ms = writerMs;

    out << QStringLiteral("Show: %1 dimmers, %2 rounds (%3 h), %4 events, written in %5 s\n")
               .arg(devices)
               .arg(rounds)
               .arg(rounds * RoundSeconds / 3600.0)
               .arg(events)
               .arg(showSeconds, 0, 'f', 1);
    out << QStringLiteral("Writer, per round of %1: median %2 ms, 95% %3 ms, worst %4 ms\n")
               .arg(devices)
               .arg(writes.median(), 0, 'f', 2)
               .arg(writes.percentile(0.95), 0, 'f', 2)
               .arg(writes.worst(), 0, 'f', 2);
    out << QStringLiteral("Interface status round, no show written: median %1 ms, worst %2 ms; "
                          "thread processor time median %3 ms\n")
               .arg(quiet.median(), 0, 'f', 2)
               .arg(quiet.worst(), 0, 'f', 2)
               .arg(quietCpu.median(), 0, 'f', 2);
    out << QStringLiteral("Interface status round while the show is written: median %1 ms, "
                          "95% %2 ms, worst %3 ms (%4 rounds); thread processor time median "
                          "%5 ms, 95% %6 ms\n")
               .arg(busy.median(), 0, 'f', 2)
               .arg(busy.percentile(0.95), 0, 'f', 2)
               .arg(busy.worst(), 0, 'f', 2)
               .arg(busy.ms.size())
               .arg(busyCpu.median(), 0, 'f', 2)
               .arg(busyCpu.percentile(0.95), 0, 'f', 2);
    out << QStringLiteral("Store after the show: %1 MB\n").arg(fileSizeMb(showPath));
    out.flush();

    // Reading for the tab, each step timed from a cold reader.
    QElapsedTimer timer;
    timer.start();
    HistoryReader reader;
    QString error;
    if (!reader.open(showPath, &error)) {
        out << "cannot read the show: " << error << '\n';
        return 1;
    }
    const int all = reader.eventCount(EventFilter());
    const QList<ShowEvent> firstPage = reader.events(EventFilter(), 200);
    const QList<QPair<QHostAddress, QString>> dimmers = reader.dimmers();
    const double openMs = elapsedMs(timer);

    timer.restart();
    EventFilter filter;
    filter.kinds = {ShowEvent::Kind::Error};
    filter.addresses = {dimmerAddress(devices / 2)};
    filter.from = ShowStart.addSecs(3600);
    const int filtered = reader.eventCount(filter);
    const QList<ShowEvent> filteredPage = reader.events(filter, 200);
    const double filterMs = elapsedMs(timer);

    timer.restart();
    EventFilter active;
    active.activeOnly = true;
    const int activeCount = reader.eventCount(active);
    const QList<ShowEvent> activePage = reader.events(active, 200);
    const double activeMs = elapsedMs(timer);

    timer.restart();
    const QList<MeasurementSample> trend = reader.measurements(
        dimmerAddress(devices / 2), ShowStart, ShowStart.addSecs(rounds * RoundSeconds));
    const double trendMs = elapsedMs(timer);

    out << QStringLiteral("Open the tab (count of %1 events, first page of %2, %3 dimmers): "
                          "%4 ms\n")
               .arg(all)
               .arg(firstPage.size())
               .arg(dimmers.size())
               .arg(openMs, 0, 'f', 1);
    out << QStringLiteral("Filter (errors of one dimmer after the first hour: %1): %2 ms\n")
               .arg(filtered + 0 * filteredPage.size())
               .arg(filterMs, 0, 'f', 1);
    out << QStringLiteral("Still active (%1): %2 ms\n")
               .arg(activeCount + 0 * activePage.size())
               .arg(activeMs, 0, 'f', 1);
    out << QStringLiteral("Trend of one dimmer over the show (%1 samples): %2 ms\n")
               .arg(trend.size())
               .arg(trendMs, 0, 'f', 1);
    windowStore.close();
    return 0;
}
