// zq707ctl restore of a rig of simulated dimmers, every one of them
// differing from its file, against one plain upload and one upload --verify
// to a single dimmer, measured in the same run with the real programs.
// Sends only on loopback; run it in a network namespace of its own:
//
//   unshare -n sh -c 'ip link set lo up && build/bench/bench_restore'
//   bench_restore [--dimmers N] [--repeat R]

#include "dimmerconfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Runs zq707ctl; the time it took in ms, or -1 when it failed.
qint64 timeCtl(const QStringList &arguments, int expectedExit = 0)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(ZQ707_CTL_PATH), arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != expectedExit) {
        out() << "zq707ctl " << arguments.join(' ') << " failed:\n"
              << process.readAllStandardError() << Qt::endl;
        return -1;
    }
    return clock.elapsed();
}

// Gives the configuration in `path` a first scene level of `level`.
bool setLevel(const QString &path, int level)
{
    QFile file(path);
    DimmerConfig config;
    QString error;
    if (!file.open(QIODevice::ReadOnly) || !config.fromJson(file.readAll(), error))
        return false;
    file.close();
    config.scenes[0].channels[0] = quint8(level);
    QSaveFile save(path);
    return save.open(QIODevice::WriteOnly) && save.write(config.toJson()) >= 0 && save.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dimmersOption("dimmers", "Dimmers of the rig (default 16).", "N",
                                           "16");
    const QCommandLineOption repeatOption("repeat", "Rounds (default 3).", "R", "3");
    parser.addOptions({dimmersOption, repeatOption});
    parser.addHelpOption();
    parser.process(app);
    const int dimmers = qBound(1, parser.value(dimmersOption).toInt(), 200);
    const int repeat = qBound(1, parser.value(repeatOption).toInt(), 20);
    const QString first = QStringLiteral("127.0.230.1");

    // The simulator's log goes to a file: a pipe nobody reads would fill and
    // stop it.
    QTemporaryDir dir;
    const QString simLog = dir.filePath(QStringLiteral("sim.log"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.setStandardOutputFile(simLog);
    sim.start(QStringLiteral(ZQ707_SIM_PATH),
              {"--address", first, "--count", QString::number(dimmers), "--name", "Rig"});
    sim.waitForStarted(15000);
    QByteArray simOutput;
    QElapsedTimer startClock;
    startClock.start();
    while (!simOutput.contains("ready") && startClock.elapsed() < 15000 &&
           sim.state() == QProcess::Running) {
        sim.waitForFinished(100);
        QFile log(simLog);
        if (log.open(QIODevice::ReadOnly))
            simOutput = log.readAll();
    }
    if (!simOutput.contains("ready")) {
        out() << "zq707-sim did not start:\n" << simOutput << Qt::endl;
        return 1;
    }

    const QString rig = dir.filePath(QStringLiteral("rig"));
    QStringList download{"download", "--all", "--output-dir", rig};
    for (int k = 0; k < dimmers; ++k)
        download << "--target" << QStringLiteral("127.0.230.%1").arg(1 + k);
    if (timeCtl(download) < 0)
        return 1;
    const QStringList files =
        QDir(rig).entryList({QStringLiteral("*.cfg707")}, QDir::Files, QDir::Name);
    if (files.size() != dimmers) {
        out() << "download --all wrote " << files.size() << " files" << Qt::endl;
        return 1;
    }
    const QString one = QDir(rig).filePath(files.filter(first + QLatin1Char('_')).value(0));

    out() << "restore of " << dimmers << (dimmers == 1 ? " dimmer" : " dimmers")
          << " (all differing) against one upload, ms" << Qt::endl;
    int level = 0;
    for (int round = 1; round <= repeat; ++round) {
        ++level;
        for (const QString &file : files)
            setLevel(QDir(rig).filePath(file), level);
        const qint64 restore = timeCtl({"restore", rig});
        const qint64 unchanged = timeCtl({"restore", rig});
        setLevel(one, ++level);
        const qint64 upload = timeCtl({"upload", first, one});
        setLevel(one, ++level);
        const qint64 verified = timeCtl({"upload", first, one, "--verify"});
        if (restore < 0 || unchanged < 0 || upload < 0 || verified < 0)
            return 1;
        out() << "round " << round << ": restore " << restore << ", restore again (unchanged) "
              << unchanged << ", upload " << upload << ", upload --verify " << verified
              << "; restore / upload " << QString::number(double(restore) / upload, 'f', 2)
              << Qt::endl;
    }
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
