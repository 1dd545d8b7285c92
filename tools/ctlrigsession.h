#pragma once

#include "ctlcommand.h"
#include "deviceinfo.h"
#include "dimmerconfig.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>

class ConnectionManager;

// Runs `status --all` and `download --all`: finds the dimmers (or asks only the
// given targets), connects to all of them at once and asks each at once; one
// line per dimmer. `finished` carries the exit status: 1 when any dimmer
// failed, and then the failures are listed on standard error.
class CtlRigSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int StatusWaitMs = 8000;
    static constexpr int CommandTimeoutMs = 300000;

    CtlRigSession(ConnectionManager *manager, const CtlCommand &command, QObject *parent = nullptr);

public slots:
    void start();

signals:
    void finished(int exitCode);

    // Requests to the manager.
    void searchDevs();
    void connectTo(QList<QPair<DeviceInfo, QString>> _devs, bool getConfigs);
    void downloadConfig(QHostAddress addr);

private slots:
    void onDevicesFound(QList<DeviceInfo> _devs, bool wrongPasswords);
    void onCreateInfoWidgets(QList<DeviceInfo> devs);
    void onHideWait();
    void onAppendConfig(DimmerConfig config);
    void onDownloadFinished(QHostAddress addr, bool ok);
    void onDeviceStatus(QHostAddress addr, StatusInfo info);
    void onConnectionError(QHostAddress addr, QAbstractSocket::SocketError error);
    void onConnectFailed(QHostAddress addr, QAbstractSocket::SocketError error);
    void onDownloadFailed(QHostAddress addr, QString step, QString reason);
    void onLoginFailed(QHostAddress addr, QString reason);
    void onStatusFailed(QHostAddress addr, QString step, QString reason);
    void onTimeout();

private:
    enum Stage { Idle, Searching, Connecting, Working, Done };

    // What became of one dimmer.
    struct Dimmer
    {
        DeviceInfo device;
        bool connected = false;
        bool done = false;
        QString line;    // its line of output (without the address)
        QString failure; // why it failed; empty when it did not
        StatusInfo status;
        QList<QAbstractSocket::SocketError> errors;
        QString downloadFailure; // where its download stopped and why
        QString statusFailure;   // where its last poll stopped and why
    };

    void connected();
    void fail(Dimmer &dimmer, const QString &why);
    void save(Dimmer &dimmer, const DimmerConfig &config);
    void checkDone();
    void finish();
    void stop(const QString &message);
    Dimmer *find(const QHostAddress &addr);

    ConnectionManager *m_manager;
    CtlCommand m_command;
    Stage m_stage = Idle;
    QTimer m_deadline;
    QList<Dimmer> m_dimmers;     // in the order the search found them
    QStringList m_absentTargets; // targets that did not answer the search
    DimmerConfig m_lastConfig;   // the configuration of the download that ends next
    bool m_haveConfig = false;
    bool m_searchHidePending = false;
};
