// The cost of the comparison before a send and of the check after it: one
// simulated dimmer, driven through the connection manager as the window
// drives it. Each round sends a changed configuration twice:
//
//   plain send          sendConfig with the check off, until the wait box closes
//   compare and send    fetchConfig, the comparison of the fetched record with
//                       the one to send, sendConfig with the check on, and the
//                       comparison of the read-back (the time a user spends
//                       reading the dialog is not counted)
//
// Prints the median and the slowest of each and their ratio. Sends only on
// loopback; run it in a network namespace of its own:
//
//   unshare -n sh -c 'ip link set lo up && build/bench/bench_comparesend'
//   bench_comparesend [--sim PATH] [--repeat N]

#include "configcomparison.h"
#include "connectionmanager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Runs the event loop until `done` or the time-out; false on the time-out.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption simOption("sim", "zq707-sim to run.", "PATH", ZQ707_SIM_PATH);
    const QCommandLineOption repeatOption("repeat", "Rounds (default 5).", "N", "5");
    parser.addOptions({simOption, repeatOption});
    parser.process(app);
    const int repeat = qMax(1, parser.value(repeatOption).toInt());

    const QHostAddress address("127.0.91.1");
    QTemporaryDir dir;
    QProcess sim;
    sim.setStandardOutputFile(dir.filePath("sim.log"));
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(parser.value(simOption), {"--address", address.toString(), "--name", "Bench"});
    const bool ready = sim.waitForStarted(10000) && waitFor(
                                                        [&] {
                                                            QFile log(dir.filePath("sim.log"));
                                                            return log.open(QIODevice::ReadOnly) &&
                                                                   log.readAll().contains("ready ");
                                                        },
                                                        30000);
    if (!ready) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }

    QThread worker;
    ConnectionManager *manager = ConnectionManager::instance();
    manager->moveToThread(&worker);
    QObject::connect(&worker, &QThread::finished, manager, &QObject::deleteLater);
    worker.start();

    int hidden = 0;
    QList<DimmerConfig> configs;
    QList<DimmerConfig> fetched;
    QList<QPair<DimmerConfig, DimmerConfig>> checked;
    QObject::connect(manager, &ConnectionManager::hideWait, &app, [&] { ++hidden; });
    QObject::connect(manager, &ConnectionManager::appendConfig, &app,
                     [&](DimmerConfig c) { configs.append(c); });
    QObject::connect(manager, &ConnectionManager::configFetched, &app,
                     [&](QHostAddress, DimmerConfig c) { fetched.append(c); });
    QObject::connect(manager, &ConnectionManager::uploadChecked, &app,
                     [&](QHostAddress, DimmerConfig sent, DimmerConfig readBack) {
                         checked.append(qMakePair(sent, readBack));
                     });
    QObject::connect(manager, &ConnectionManager::errorOccured, &app,
                     [](QString error) { std::fprintf(stderr, "error: %s\n", qPrintable(error)); });
    const auto call = [manager](std::function<void(ConnectionManager *)> f) {
        QMetaObject::invokeMethod(
            manager, [manager, f] { f(manager); }, Qt::QueuedConnection);
    };

    DeviceInfo device;
    device.name = "Bench";
    device.address = address;
    device.channelCount = 24;
    int before = hidden;
    call([device](ConnectionManager *m) { m->connectTo({qMakePair(device, QString())}, false); });
    waitFor([&] { return hidden > before; }, 15000);
    before = hidden;
    call([address](ConnectionManager *m) { m->downloadConfig(address); });
    if (!waitFor([&] { return !configs.isEmpty(); }, 30000)) {
        std::fprintf(stderr, "no configuration\n");
        return 1;
    }
    DimmerConfig config = configs.first();

    QList<qint64> plain;
    QList<qint64> compared;
    int differences = 0;
    for (int round = 0; round < repeat; ++round) {
        // Plain send.
        config.fancfg.max = config.fancfg.max == 50 ? 51 : 50;
        before = hidden;
        QElapsedTimer timer;
        timer.start();
        call([address, config](ConnectionManager *m) {
            m->setCheckUploads(false);
            m->sendConfig(address, config);
        });
        if (!waitFor([&] { return hidden > before; }, 30000))
            return 1;
        plain.append(timer.elapsed());

        // Compare, send, check.
        config.fancfg.max = config.fancfg.max == 50 ? 51 : 50;
        fetched.clear();
        checked.clear();
        timer.restart();
        call([address](ConnectionManager *m) { m->fetchConfig(address); });
        if (!waitFor([&] { return !fetched.isEmpty(); }, 30000))
            return 1;
        differences += ConfigComparison(fetched.first(), config).lines().size();
        call([address, config](ConnectionManager *m) {
            m->setCheckUploads(true);
            m->sendConfig(address, config);
        });
        if (!waitFor([&] { return !checked.isEmpty(); }, 30000))
            return 1;
        if (!ConfigComparison(checked.first().first, checked.first().second,
                              ConfigComparison::WireFields)
                 .isEmpty())
            std::fprintf(stderr, "the read-back differs\n");
        compared.append(timer.elapsed());
    }

    out() << "rounds: " << repeat << " (each comparison found " << differences / repeat
          << " difference(s))\n";
    out() << "plain send:        median " << median(plain) << " ms, slowest "
          << *std::max_element(plain.cbegin(), plain.cend()) << " ms\n";
    out() << "compare and send:  median " << median(compared) << " ms, slowest "
          << *std::max_element(compared.cbegin(), compared.cend()) << " ms\n";
    out() << "ratio (medians):   "
          << QString::number(double(median(compared)) / qMax<qint64>(1, median(plain)), 'f', 2)
          << "\n";
    out().flush();

    worker.quit();
    worker.wait();
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
