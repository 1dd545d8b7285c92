#pragma once

#include "ctlcommand.h"
#include "deviceinfo.h"

#include <QAbstractSocket>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>

class ConnectionManager;
class HistoryStore;
class ShowRecorder;
struct ShowEvent;

// Runs `watch`: connects to the rig as `status --all` finds it, lets the
// manager poll it, records the show through a ShowRecorder into the show
// log, prints every event and keeps the metrics file. Dimmers that go away
// are asked for again until they answer. Ends on stop() (SIGINT, SIGTERM).
class CtlWatchSession : public QObject
{
    Q_OBJECT

public:
    // How often a dimmer that is not connected is asked for again.
    static constexpr int RetryMs = 5000;

    CtlWatchSession(ConnectionManager *manager, const CtlCommand &command,
                    QObject *parent = nullptr);
    ~CtlWatchSession() override;

public slots:
    void start();
    // Writes the last round, closes the show log, and finishes with 0.
    void stop();

signals:
    void finished(int exitCode);

    // Requests to the manager.
    void searchDevs();
    void searchAddress(QHostAddress addr);
    void connectTo(QList<QPair<DeviceInfo, QString>> _devs, bool getConfigs);

private slots:
    void onDevicesFound(QList<DeviceInfo> _devs, bool wrongPasswords);
    void onAddressSearched(QHostAddress addr, QList<DeviceInfo> _devs);
    void onCreateInfoWidgets(QList<DeviceInfo> devs);
    void onConnectFailed(QHostAddress addr, QAbstractSocket::SocketError error);
    void onRemoveConnection(QHostAddress addr);
    void onEvents(const QList<ShowEvent> &events);
    void onRoundClosed();
    void retry();

private:
    enum class State { Absent, Connecting, Connected, Refused };

    void connectDevices(const QList<DeviceInfo> &devices);
    void writeMetrics();
    static quint32 key(const QHostAddress &addr) { return addr.toIPv4Address(); }

    ConnectionManager *m_manager;
    CtlCommand m_command;
    HistoryStore *m_store;
    ShowRecorder *m_recorder;
    QTimer m_retry;
    bool m_searching = false;
    bool m_stopped = false;
    QHash<quint32, State> m_dimmers; // every dimmer found or named, by IPv4 address
    QString m_metricsError;          // the last failure reported, so it is said once
};
