#pragma once

#include "ctlcommand.h"
#include "deviceinfo.h"
#include "dimmerconfig.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTimer>

class ConnectionManager;

// Runs one zq707ctl command against a ConnectionManager that lives on a
// worker thread. Like the main window it only emits requests and listens to
// the manager's signals; `finished` carries the exit status.
class CtlSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int StatusWaitMs = 8000;
    static constexpr int CommandTimeoutMs = 120000;
    // How long clear-errors waits for the manager's word about the outcome.
    static constexpr int ClearWordWaitMs = 5000;

    CtlSession(ConnectionManager *manager, const CtlCommand &command, QObject *parent = nullptr);

    // Takes one message of the diagnostic log (any thread): the clear-errors
    // command learns its outcome only from there.
    static void noteLogMessage(const QString &message);

public slots:
    void start();

signals:
    void finished(int exitCode);

    // Requests to the manager.
    void searchDevs();
    void connectTo(QList<QPair<DeviceInfo, QString>> _devs, bool getConfigs);
    void downloadConfig(QHostAddress addr);
    void sendDimmerConfig(QHostAddress addr, DimmerConfig config);
    void changeDescription(QHostAddress driver, QString descr);
    void clearErrorsInfo(QHostAddress addr);

private slots:
    void onDevicesFound(QList<DeviceInfo> _devs, bool wrongPasswords);
    void onErrorOccured(QString error);
    void onCreateInfoWidgets(QList<DeviceInfo> devs);
    void onAppendConfig(DimmerConfig config);
    void onDeviceStatus(QHostAddress addr, StatusInfo info);
    void onConnectionError(QHostAddress addr, QAbstractSocket::SocketError error);
    void onRemoveConnection(QHostAddress addr);
    void onConnectFailed(QHostAddress addr, QAbstractSocket::SocketError error);
    void onUploadFailed(QHostAddress addr, QString step, int written, QString reason);
    void onDownloadFailed(QHostAddress addr, QString step, QString reason);
    void onLoginFailed(QHostAddress addr, QString reason);
    void onStatusFailed(QHostAddress addr, QString step, QString reason);
    void onLabelFailed(QHostAddress addr, QString reason);
    void onHideWait();
    void onTimeout();

private:
    enum Stage { Idle, Searching, Connecting, Working, Done };

    // Calls `next` on this thread once the manager has finished everything
    // queued so far, including what that work queued to itself, and once every
    // signal it emitted meanwhile has been delivered here.
    void afterManager(void (CtlSession::*next)());
    void connected();
    void uploadDone();
    // upload --verify: the configuration downloaded again after the upload.
    void readBack();
    void readBackDone();
    void clearWordArrived();
    void commandDone();
    void fail(const QString &message);
    void succeed();
    bool loadUploadFile();
    // diff: reads the file(s); false when the command ended there (an error,
    // or two files compared).
    bool startDiff();
    void finishWith(int exitCode);
    // False (after failing) when the download target is no regular file.
    bool checkOutputFile();
    bool saveDownloadedFile();
    bool isOurDevice(const QHostAddress &addr) const;

    ConnectionManager *m_manager;
    CtlCommand m_command;
    Stage m_stage = Idle;
    QTimer m_deadline;
    // The manager ends each of its operations with hideWait; what follows it.
    void (CtlSession::*m_afterHide)() = nullptr;
    QTimer m_clearWord;
    QStringList m_errors;
    QList<DeviceInfo> m_connected;
    QList<DeviceInfo> m_refused;
    QList<DimmerConfig> m_configs;
    DimmerConfig m_uploadConfig;
    QHostAddress m_readBackAddress; // upload --verify: where the dimmer answers after the upload
    DimmerConfig m_diffConfig;      // diff: the file compared with the dimmer
    QList<QHostAddress> m_removed;
    QList<QAbstractSocket::SocketError> m_socketErrors;
    QString m_connectFailure;       // why the connection could not be made
    QStringList m_stepFailures;     // where an upload or a label stopped, and why
    QStringList m_downloadFailures; // "ADDRESS: download failed at STEP: REASON"
    QString m_loginFailure;         // the log-in was neither taken nor refused
    QString m_statusFailure;        // why the last poll failed
};
