#pragma once

#include <QString>
#include <QStringList>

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
