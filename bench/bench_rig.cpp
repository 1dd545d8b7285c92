// A rig of simulated dimmers driven through the connection manager as the
// window drives it: connect with "get configs", status polls, a rig with
// dimmers that never answer. Prints each time and its ratio to one dimmer,
// measured in the same run, and the longest time the manager's worker thread
// did not answer a queued no-op call. Sends only on loopback; run it in a
// network namespace of its own:
//
//   unshare -n sh -c 'ip link set lo up && build/bench/bench_rig'
//   bench_rig [--sim PATH] [--repeat N] [--sizes 1,16,64,250]

#include "connectionmanager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs);

// One zq707-sim process; its output goes to a file, so that a busy simulator
// never waits for its reader.
class Sim
{
public:
    bool start(const QString &program, const QStringList &arguments, const QString &logPath)
    {
        m_log = logPath;
        m_process.setStandardOutputFile(logPath);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            QFile file(logPath);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains("ready "))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(20);
        }
        return false;
    }
    ~Sim()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }

private:
    QProcess m_process;
    QString m_log;
};

// The manager on a worker thread of its own, and a probe that measures how
// long a queued no-op call waits on that thread.
class Rig : public QObject
{
public:
    Rig()
    {
        manager = ConnectionManager::instance(nullptr);
        manager->moveToThread(&thread);
        connect(&thread, &QThread::finished, manager, &QObject::deleteLater);
        thread.start();
        m_probe.setInterval(2);
        connect(&m_probe, &QTimer::timeout, this, [this] {
            if (m_probeOut.load())
                return;
            m_probeOut = true;
            auto sent = std::make_shared<QElapsedTimer>();
            sent->start();
            QMetaObject::invokeMethod(
                manager,
                [this, sent] {
                    const qint64 waited = sent->nsecsElapsed() / 1000;
                    for (std::atomic<qint64> *worst : {&m_worstUs, &m_phaseWorstUs}) {
                        qint64 seen = worst->load();
                        while (waited > seen && !worst->compare_exchange_weak(seen, waited)) {
                        }
                    }
                    m_probeOut = false;
                },
                Qt::QueuedConnection);
        });
        m_probe.start();
    }
    ~Rig() override
    {
        // The shutdown itself is not measured.
        m_probe.stop();
        waitFor([this] { return !m_probeOut.load(); }, 5000);
        thread.quit();
        thread.wait();
    }

    static double worstWorkerWaitMs() { return m_worstUs.load() / 1000.0; }
    // The worst wait since the last call of this, and the worst of the whole run.
    static double takePhaseWorstMs()
    {
        const qint64 phase = m_phaseWorstUs.exchange(0);
        return phase / 1000.0;
    }

    QThread thread;
    ConnectionManager *manager = nullptr;

private:
    QTimer m_probe;
    std::atomic<bool> m_probeOut{false};
    static std::atomic<qint64> m_worstUs;
    static std::atomic<qint64> m_phaseWorstUs;
};

std::atomic<qint64> Rig::m_worstUs{0};
std::atomic<qint64> Rig::m_phaseWorstUs{0};

// The manager's diagnostic words would bury the figures.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Waits (bounded) in the event loop until `done` holds.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

QList<DevicePassword> devicesAt(quint32 first, int count)
{
    QList<DevicePassword> devices;
    for (int k = 0; k < count; ++k) {
        DeviceInfo device;
        device.address = QHostAddress(first + quint32(k));
        device.name = device.address.toString();
        devices.append(qMakePair(device, QString()));
    }
    return devices;
}

// Connect with "get configs" and wait for every configuration, as the window
// does after its "Would you like to get configs" question. Milliseconds, or
// -1 when not every configuration came.
double connectAndDownload(const QString &sim, quint32 first, int count, const QString &logDir)
{
    Sim dimmers;
    if (!dimmers.start(
            sim, {"--address", QHostAddress(first).toString(), "--count", QString::number(count)},
            logDir + QStringLiteral("/download-%1.log").arg(count))) {
        out() << "zq707-sim did not start\n";
        return -1;
    }
    Rig rig;
    int configs = 0;
    int errors = 0;
    QObject::connect(rig.manager, &ConnectionManager::appendConfig, &rig,
                     [&configs](DimmerConfig) { ++configs; });
    QObject::connect(rig.manager, &ConnectionManager::errorOccured, &rig,
                     [&errors](QString) { ++errors; });
    const QList<DevicePassword> devices = devicesAt(first, count);
    QElapsedTimer timer;
    timer.start();
    ConnectionManager *manager = rig.manager;
    QMetaObject::invokeMethod(
        manager, [manager, devices] { manager->connectTo(devices, true); }, Qt::QueuedConnection);
    const bool all = waitFor([&] { return configs + errors >= count; }, 600000);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!all || errors > 0) {
        out() << QStringLiteral("  %1 dimmers: %2 configurations, %3 errors\n")
                     .arg(count)
                     .arg(configs)
                     .arg(errors);
        return -1;
    }
    return ms;
}

// One poll of every dimmer: the time until each of `expected` has reported.
double statusRound(Rig &rig, const QSet<quint32> &expected)
{
    QSet<quint32> arrived;
    const auto connection = QObject::connect(
        rig.manager, &ConnectionManager::deviceStatus, &rig,
        [&arrived](QHostAddress addr, StatusInfo) { arrived.insert(addr.toIPv4Address()); });
    QElapsedTimer timer;
    timer.start();
    ConnectionManager *manager = rig.manager;
    QMetaObject::invokeMethod(
        manager, [manager] { manager->pollNow(); }, Qt::QueuedConnection);
    const bool all = waitFor(
        [&] {
            for (quint32 a : expected) {
                if (!arrived.contains(a))
                    return false;
            }
            return true;
        },
        30000);
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    return all ? ms : -1;
}

// Connects (without configurations) and waits until the first poll is over
// for the dimmers that answer.
bool connectOnly(Rig &rig, const QList<DevicePassword> &devices)
{
    bool hidden = false;
    const auto connection = QObject::connect(rig.manager, &ConnectionManager::hideWait, &rig,
                                             [&hidden] { hidden = true; });
    ConnectionManager *manager = rig.manager;
    QMetaObject::invokeMethod(
        manager, [manager, devices] { manager->connectTo(devices, false); }, Qt::QueuedConnection);
    const bool ok = waitFor([&] { return hidden; }, 60000);
    QObject::disconnect(connection);
    return ok;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

QString ms(double value)
{
    return value < 0 ? QStringLiteral("failed") : QString::number(value, 'f', 1) + " ms";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption simOption("sim", "The zq707-sim program.", "PATH", ZQ707_SIM_PATH);
    const QCommandLineOption repeatOption("repeat", "Runs per rig size (median).", "N", "3");
    const QCommandLineOption sizesOption("sizes", "Rig sizes for connect and download.", "LIST",
                                         "1,16,64,250");
    parser.addOptions({simOption, repeatOption, sizesOption});
    parser.process(app);
    const QString sim = parser.value(simOption);
    const int repeat = qMax(1, parser.value(repeatOption).toInt());
    QList<int> sizes;
    for (const QString &size : parser.value(sizesOption).split(',', Qt::SkipEmptyParts))
        sizes.append(qBound(1, size.toInt(), 250));
    if (!sizes.contains(1))
        sizes.prepend(1);

    QTemporaryDir logs;
    // Every rig size on an address range of its own, so that no connection
    // of one run is still closing when the next one starts.
    const quint32 base = QHostAddress(QStringLiteral("127.0.100.1")).toIPv4Address();

    out() << "Connect and download every configuration (median of " << repeat << "):\n";
    out().flush();
    double one = -1;
    for (int i = 0; i < sizes.size(); ++i) {
        const int count = sizes.at(i);
        QList<double> times;
        for (int r = 0; r < repeat; ++r)
            times.append(
                connectAndDownload(sim, base + quint32((i * repeat + r) << 8), count, logs.path()));
        const double t = times.contains(-1) ? -1 : median(times);
        if (count == 1)
            one = t;
        out() << QStringLiteral("  %1 dimmers: %2  ratio %3  (worker thread waited at most %4)\n")
                     .arg(count, 3)
                     .arg(ms(t), 10)
                     .arg(one > 0 && t > 0 ? QString::number(t / one, 'f', 3) : QStringLiteral("-"))
                     .arg(ms(Rig::takePhaseWorstMs()));
        out().flush();
    }

    {
        out() << "60 healthy dimmers and 4 that never answer (listed first):\n";
        const quint32 healthyBase = QHostAddress(QStringLiteral("127.0.120.1")).toIPv4Address();
        const quint32 silentBase = QHostAddress(QStringLiteral("127.0.121.1")).toIPv4Address();
        Sim silent;
        Sim healthy;
        if (!silent.start(
                sim,
                {"--address", QHostAddress(silentBase).toString(), "--count", "4", "--no-answer"},
                logs.filePath("silent.log")) ||
            !healthy.start(sim,
                           {"--address", QHostAddress(healthyBase).toString(), "--count", "60"},
                           logs.filePath("healthy.log"))) {
            out() << "zq707-sim did not start\n";
            return 1;
        }
        Rig rig;
        QList<DevicePassword> devices = devicesAt(silentBase, 4) + devicesAt(healthyBase, 60);
        if (!connectOnly(rig, devices))
            out() << "  the connection did not end\n";
        QSet<quint32> expected;
        for (int k = 0; k < 60; ++k)
            expected.insert(healthyBase + quint32(k));
        // Past the first poll and its time-outs; then rounds as the timer makes them.
        waitFor([] { return false; }, 1800);
        QList<double> rounds;
        for (int r = 0; r < 5; ++r) {
            rounds.append(statusRound(rig, expected));
            waitFor([] { return false; }, 1200);
        }
        out() << QStringLiteral("  every healthy status after a poll starts: median %1, worst %2"
                                "  (worker thread waited at most %3)\n")
                     .arg(ms(median(rounds)), ms(*std::max_element(rounds.begin(), rounds.end())),
                          ms(Rig::takePhaseWorstMs()));
        out().flush();
    }

    {
        out() << "Status round of 250 dimmers:\n";
        const quint32 roundBase = QHostAddress(QStringLiteral("127.0.122.1")).toIPv4Address();
        Sim dimmers;
        if (!dimmers.start(sim, {"--address", QHostAddress(roundBase).toString(), "--count", "250"},
                           logs.filePath("round.log"))) {
            out() << "zq707-sim did not start\n";
            return 1;
        }
        Rig rig;
        if (!connectOnly(rig, devicesAt(roundBase, 250)))
            out() << "  the connection did not end\n";
        waitFor([] { return false; }, 1500);
        QSet<quint32> expected;
        for (int k = 0; k < 250; ++k)
            expected.insert(roundBase + quint32(k));
        QList<double> rounds;
        for (int r = 0; r < 5; ++r) {
            rounds.append(statusRound(rig, expected));
            waitFor([] { return false; }, 300);
        }
        out() << QStringLiteral("  every status after a poll starts: median %1, worst %2"
                                "  (worker thread waited at most %3)\n")
                     .arg(ms(median(rounds)), ms(*std::max_element(rounds.begin(), rounds.end())),
                          ms(Rig::takePhaseWorstMs()));
    }

    out() << QStringLiteral("Longest wait of a queued no-op call on the worker thread: %1\n")
                 .arg(ms(Rig::worstWorkerWaitMs()));
    return 0;
}
