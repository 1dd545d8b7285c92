#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class DimmerConfig;
class QProcess;

// One run of the real zq707ctl program (ZQ707_CTL_PATH) and what it left.
struct CtlResult
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts zq707ctl. `discoveryAddresses` is the value of
// ZQ707_DISCOVERY_ADDRESSES: a null text leaves it unset (so a search without
// --target would broadcast; the tests always give targets), an empty one sets
// it empty.
void startCtl(QProcess &process, const QStringList &arguments,
              const QString &discoveryAddresses = QString());
// Waits (bounded) for a started zq707ctl and collects its exit code and output.
CtlResult finishCtl(QProcess &process);
CtlResult runCtl(const QStringList &arguments, const QString &discoveryAddresses = QString());
// The result as text, for failure messages.
QString describe(const CtlResult &result);

// `bytes` written whole to `path`.
bool writeFile(const QString &path, const QByteArray &bytes);
// The configuration file at `path`; false when it does not read.
bool readConfig(const QString &path, DimmerConfig &config);

// The run ended by itself with exit status 0; otherwise the test fails with
// the run's output.
#define RUN_OK(result)                                                                             \
    do {                                                                                           \
        const CtlResult runOkResult = (result);                                                    \
        QVERIFY2(runOkResult.finished &&runOkResult.exitCode == 0,                                 \
                 qPrintable(describe(runOkResult)));                                               \
    } while (false)
