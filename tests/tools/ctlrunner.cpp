/*
 * Runs the zq707ctl program built at ZQ707_CTL_PATH as a child process for the tests and gathers
 * what it printed and how it ended, next to two small file helpers. startCtl sets up the
 * environment and starts the process. finishCtl must follow it on the same QProcess to wait for
 * the end and collect the outcome. runCtl chains the two and adds a bounded wait for the start.
 */
#include "ctlrunner.h"

#include "dimmerconfig.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>

void startCtl(QProcess &process, const QStringList &arguments, const QString &discoveryAddresses)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Never the caller's addresses: only what the test names.
    environment.remove(QStringLiteral("ZQ707_DISCOVERY_ADDRESSES"));
    if (!discoveryAddresses.isNull())
        environment.insert(QStringLiteral("ZQ707_DISCOVERY_ADDRESSES"), discoveryAddresses);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZQ707_CTL_PATH), arguments);
}

CtlResult finishCtl(QProcess &process)
{
    CtlResult result;
    // The wait is bounded at 90 s. On a timeout the program is killed and given 5 s more, and
    // finished stays false, so callers can tell a hang from a plain failure.
    result.finished = process.waitForFinished(90000);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // A crash or the kill above gives -1, the same as CtlResult's default, instead of an exit code
    // that means nothing.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

CtlResult runCtl(const QStringList &arguments, const QString &discoveryAddresses)
{
    QProcess process;
    startCtl(process, arguments, discoveryAddresses);
    // If the program never starts, the default result comes back with finished false and exitCode
    // -1.
    if (!process.waitForStarted(15000))
        return CtlResult();
    return finishCtl(process);
}

QString describe(const CtlResult &result)
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3")
        .arg(result.exitCode)
        .arg(result.out, result.err);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile only replaces path on commit. A failed open or a short write stops the && chain
    // and leaves any old file untouched.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool readConfig(const QString &path, DimmerConfig &config)
{
    QFile file(path);
    QString error;
    // The parse error text is dropped, so the caller only learns whether the file read.
    return file.open(QIODevice::ReadOnly) && config.fromJson(file.readAll(), error);
}
