// One status round of many dimmers (24 channels each, mixed alarms) fed into
// the views on the user-interface thread, with the widgets shown; prints the
// time per round (median and worst). Each measurement is a function of the
// table in main(). Run with -platform offscreen or under xvfb-run.
//
//   bench_statusround [--rounds N] [--devices N] [--only NAME] [--unstyled]
//                     [--screenshot FILE]

#include "channelswidget.h"
#include "devicewidget.h"
#include "previewround.h"
#include "statusround.h"
#include "stylesheet.h"
#include "uiresources.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

// Where measureChannelMonitor saves a picture of the monitor (--screenshot).
QString s_screenshot;

// The main window's initial size.
constexpr int WindowWidth = 900;
// The window height used by both panel measurements here, together with the width above.
constexpr int WindowHeight = 767;

// The channel monitor with a panel per dimmer, as the preview window holds
// it, in a window of the main window's initial size: one round = every
// dimmer's status through deviceInfo, then layout and painting of what is on
// screen.
RoundTimes measureChannelMonitor(const StatusRound &data, int rounds)
{
    // The combo box is handed to the monitor and laid out above it, as in the preview window.
    QWidget window;
    window.resize(WindowWidth, WindowHeight);
    auto *layout = new QVBoxLayout(&window);
    auto *filterBox = new QComboBox(&window);
    auto *monitor = new ChannelsWidget(filterBox, &window);
    layout->addWidget(filterBox);
    layout->addWidget(monitor);
    // A panel is made for each dimmer before the window is shown, so the first exposure lays them
    // all out.
    monitor->createDeviceWidgets(data.devices);
    showExposed(window);
    // Warm-up: the first round builds tooltips and styles for everything.
    for (int r = 0; r < 2; ++r) {
        for (int d = 0; d < data.devices.size(); ++d)
            monitor->deviceInfo(data.devices.at(d).address, data.round(r).at(d));
        settle();
    }

    // The picture is taken only when --screenshot names a file, after the warm-up and before any
    // timing.
    if (!s_screenshot.isEmpty()) {
        // One panel on its information page and one with a lost connection,
        // to see every face of the monitor.
        if (DeviceWidget *panel =
                monitor->deviceWidget(data.devices.at(qMin(3, data.devices.size() - 1)).address))
            QMetaObject::invokeMethod(panel, "changeShownInformation", Qt::DirectConnection);
        // The fifth dimmer shows a refused connection only when there are more than four dimmers.
        if (data.devices.size() > 4)
            monitor->informationTimeout(data.devices.at(4).address,
                                        QAbstractSocket::ConnectionRefusedError);
        // Scrolling to the fourth panel's y puts both changed panels in view.
        if (auto *scroll = monitor->findChild<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(
                monitor->deviceWidget(data.devices.at(qMin(3, data.devices.size() - 1)).address)
                    ->y());
        // The changes are handled first, so grab renders them.
        QCoreApplication::processEvents();
        window.grab().save(s_screenshot);
    }

    // The slot times are taken before settle and the totals after it, both from the same start, so
    // each total includes its slot part.
    RoundTimes times;
    QElapsedTimer timer;
    for (int r = 0; r < rounds; ++r) {
        const QVector<StatusInfo> &statuses = data.round(r + 2);
        const double cpuStart = threadCpuMs();
        timer.start();
        for (int d = 0; d < data.devices.size(); ++d)
            monitor->deviceInfo(data.devices.at(d).address, statuses.at(d));
        times.feedMs.append(elapsedMs(timer));
        times.feedCpuMs.append(threadCpuMs() - cpuStart);
        settle();
        times.ms.append(elapsedMs(timer));
        times.cpuMs.append(threadCpuMs() - cpuStart);
    }
    return times;
}

// One blink step of every panel in alarm (the panels' own timers, all at once).
RoundTimes measurePanelBlink(const StatusRound &data, int rounds)
{
    QWidget window;
    window.resize(WindowWidth, WindowHeight);
    auto *layout = new QVBoxLayout(&window);
    auto *filterBox = new QComboBox(&window);
    auto *monitor = new ChannelsWidget(filterBox, &window);
    layout->addWidget(filterBox);
    layout->addWidget(monitor);
    monitor->createDeviceWidgets(data.devices);
    showExposed(window);
    // Round 1 is shown once, so the panels in alarm are those whose round-1 status has anyError
    // set.
    for (int d = 0; d < data.devices.size(); ++d)
        monitor->deviceInfo(data.devices.at(d).address, data.round(1).at(d));
    settle();

    QList<DeviceWidget *> alarmed;
    for (int d = 0; d < data.devices.size(); ++d)
        if (data.round(1).at(d).errors.anyError != 0)
            alarmed.append(monitor->deviceWidget(data.devices.at(d).address));

    RoundTimes times;
    QElapsedTimer timer;
    for (int r = 0; r < rounds; ++r) {
        const double cpuStart = threadCpuMs();
        timer.start();
        // invokeMethod calls each panel's blink step by name at once, as its own timer would;
        // settle runs no timers, so the blink happens only here.
        for (DeviceWidget *panel : qAsConst(alarmed))
            QMetaObject::invokeMethod(panel, "changeBoxBorder", Qt::DirectConnection);
        times.feedMs.append(elapsedMs(timer));
        times.feedCpuMs.append(threadCpuMs() - cpuStart);
        settle();
        times.ms.append(elapsedMs(timer));
        times.cpuMs.append(threadCpuMs() - cpuStart);
    }
    return times;
}

// One row of the measurement table: name is what --only matches, description is printed with the
// results, and run gets the shared rounds and the count of rounds to measure.
struct Measurement
{
    QString name;
    QString description;
    std::function<RoundTimes(const StatusRound &, int)> run;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The resources are registered before any widget or style sheet uses them.
    initUiResources();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Time per status round of the monitoring views."));
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Measured rounds (default 50)."),
                                          QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption devicesOption(QStringLiteral("devices"),
                                           QStringLiteral("Dimmers per round (default 64)."),
                                           QStringLiteral("N"), QStringLiteral("64"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Run only the named measurement."),
                                        QStringLiteral("NAME"));
    parser.addOption(roundsOption);
    parser.addOption(devicesOption);
    parser.addOption(onlyOption);
    const QCommandLineOption plainOption(QStringLiteral("unstyled"),
                                         QStringLiteral("Without the application style sheet."));
    parser.addOption(plainOption);
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the monitor after the warm-up rounds."),
        QStringLiteral("FILE"));
    parser.addOption(screenshotOption);
    parser.process(app);
    s_screenshot = parser.value(screenshotOption);
    // The application style sheet applies unless --unstyled is given; the header line says which.
    if (!parser.isSet(plainOption))
        app.setStyleSheet(StyleSheet::load());
    // A missing or non-numeric value reads as 0 and becomes 1 round; the dimmer count is clamped
    // to 1 to 250, so 1000 gives 250.
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    const int deviceCount = qBound(1, parser.value(devicesOption).toInt(), 250);

    // The measurements run in this order, each with its own freshly built window.
    const QList<Measurement> measurements = {
        {QStringLiteral("monitor"),
         QStringLiteral("channel monitor and device panels, one status round"),
         measureChannelMonitor},
        {QStringLiteral("blink"), QStringLiteral("border blink of every panel in alarm"),
         measurePanelBlink},
        {QStringLiteral("layout"),
         QStringLiteral("layout view with every channel placed, one status round"),
         measureLayoutView},
        {QStringLiteral("layoutread"),
         QStringLiteral("reading a layout file with every channel placed, one read per round"),
         measureLayoutRead},
    };

    // Built once with the default eight variants and shared by every measurement, so all of them
    // see the same statuses.
    const StatusRound data = StatusRound::make(deviceCount);
    QTextStream out(stdout);
    out << "platform " << QGuiApplication::platformName() << ", " << deviceCount << " dimmers x "
        << StatusCodec::ChannelCount << " channels, " << rounds << " rounds, "
        << (app.styleSheet().isEmpty() ? "no style sheet" : "application style sheet") << "\n";
    for (const Measurement &m : measurements) {
        // With --only, a name that matches no row runs nothing and prints only the header.
        if (parser.isSet(onlyOption) && parser.value(onlyOption) != m.name)
            continue;
        const RoundTimes times = m.run(data, rounds);
        // Each figure is the median and the worst over the measured rounds, both in total and for
        // the slots alone.
        out << QStringLiteral("%1 (%2):\n"
                              "  wall clock  median %3 ms, worst %4 ms per round\n"
                              "  thread CPU  median %5 ms, worst %6 ms per round\n"
                              "  of which in the slots (before layout and painting):\n"
                              "    wall clock  median %7 ms, worst %8 ms\n"
                              "    thread CPU  median %9 ms, worst %10 ms\n")
                   .arg(m.name, m.description)
                   .arg(RoundTimes::median(times.ms), 0, 'f', 2)
                   .arg(RoundTimes::worst(times.ms), 0, 'f', 2)
                   .arg(RoundTimes::median(times.cpuMs), 0, 'f', 2)
                   .arg(RoundTimes::worst(times.cpuMs), 0, 'f', 2)
                   .arg(RoundTimes::median(times.feedMs), 0, 'f', 2)
                   .arg(RoundTimes::worst(times.feedMs), 0, 'f', 2)
                   .arg(RoundTimes::median(times.feedCpuMs), 0, 'f', 2)
                   .arg(RoundTimes::worst(times.feedCpuMs), 0, 'f', 2);
        out.flush();
    }
    return 0;
}
