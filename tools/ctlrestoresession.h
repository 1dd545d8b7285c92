#pragma once

#include "configcomparison.h"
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

// Runs `restore DIR`: every dimmer named by a configuration file of DIR is
// asked at its address, downloaded, compared with its file and, when it
// differs, sent the file and read back. Each dimmer goes its own way at its
// own pace, all at once: nothing here waits for the whole rig, so the
// session listens only to what the manager says about one address
// (addressSearched, createInfoWidgets, downloadFinished, uploadFailed,
// removeConnection, ...) and never to its wait box. `finished` carries the
// exit status.
class CtlRestoreSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int CommandTimeoutMs = 300000;

    CtlRestoreSession(ConnectionManager *manager, const CtlCommand &command,
                      QObject *parent = nullptr);

public slots:
    void start();

signals:
    void finished(int exitCode);

    // Requests to the manager.
    void searchAddress(QHostAddress addr);
    void connectTo(QList<QPair<DeviceInfo, QString>> _devs, bool getConfigs);
    void downloadConfig(QHostAddress addr);
    void sendDimmerConfig(QHostAddress addr, DimmerConfig config);

private slots:
    void onAddressSearched(QHostAddress addr, QList<DeviceInfo> _devs);
    void onDevicesFound(QList<DeviceInfo> _devs, bool wrongPasswords);
    void onCreateInfoWidgets(QList<DeviceInfo> devs);
    void onConnectFailed(QHostAddress addr, QAbstractSocket::SocketError error);
    void onAppendConfig(DimmerConfig config);
    void onDownloadFinished(QHostAddress addr, bool ok);
    void onUploadFailed(QHostAddress addr, QString step, int written, QString reason);
    void onDownloadFailed(QHostAddress addr, QString step, QString reason);
    void onLoginFailed(QHostAddress addr, QString reason);
    void onRemoveConnection(QHostAddress addr);
    void onDeviceStatus(QHostAddress addr, StatusInfo info);
    void onTimeout();

private:
    // Where one dimmer stands.
    enum class Stage {
        Searching,    // its address is asked
        Connecting,   // connectTo runs
        Downloading,  // what it holds now is downloaded
        Sending,      // its file is sent; the read-back is queued behind
        Reconnecting, // it took a new address and is reconnected there
        ReadingBack,  // downloaded again at its new address
        Done
    };
    // One dimmer of the rig, with the file kept for it.
    struct Dimmer
    {
        QString file;         // the file kept for it
        DimmerConfig config;  // what the file holds
        QHostAddress address; // where it is reached now
        DeviceInfo device;    // its discovery answer
        Stage stage = Stage::Searching;
        QString result;       // its result word, once done
        QString failure;      // why it failed; empty when it did not
        QStringList mismatch; // the differences a read-back found
    };

    void readFolder();
    Dimmer *find(const QHostAddress &addr, Stage stage);
    void compare(Dimmer &dimmer, const DimmerConfig &held);
    void send(Dimmer &dimmer);
    void checkReadBack(Dimmer &dimmer, const DimmerConfig &held);
    void done(Dimmer &dimmer, const QString &result, const QStringList &details = QStringList());
    void fail(Dimmer &dimmer, const QString &why);
    void checkDone();
    void finish();
    void stop(const QString &message);

    ConnectionManager *m_manager;
    CtlCommand m_command;
    bool m_finished = false;
    QTimer m_deadline;
    QList<Dimmer> m_dimmers;     // in the order of their files' names
    QStringList m_unreadable;    // lines of the files that could not be read
    QStringList m_unreadableWhy; // and why, for the summary
    DimmerConfig m_lastConfig;   // the configuration of the download that ends next
    bool m_haveConfig = false;
    QString m_lastFailure; // where the download that ends next stopped, and why
};
