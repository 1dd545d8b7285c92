#pragma once

#include "deviceinfo.h"
#include "dimmerconfig.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpSocket>

class QTimer;

// Addresses travel in queued signals and are taken out of QVariants (spies,
// relays); QtNetwork does not declare the type itself.
Q_DECLARE_METATYPE(QHostAddress)

// Every network conversation with the dimmers: one TCP connection per dimmer,
// log-in, configuration download and upload, label, clear errors, status
// polling every three seconds and getting lost connections back. Lives on a
// worker thread of its own; everything it does blocks that thread, never the
// user interface, which reaches it through queued connections only.
class ConnectionManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int StatusIntervalMs = 3000;
    static constexpr int FirstPollDelayMs = 500;
    static constexpr int AutoDownloadDelayMs = 1500;
    static constexpr int ConnectTimeoutMs = 500;
    static constexpr int ReconnectTimeoutMs = 30000;
    static constexpr int AddressChangePauseMs = 500;
    static constexpr int FirstRetryDelayMs = 250;
    static constexpr int MaxRetryDelayMs = 4000;
    // The environment variable whose comma-separated IPv4 addresses replace the
    // interface broadcasts of a device search.
    static constexpr const char *DiscoveryAddressesVariable = "ZQ707_DISCOVERY_ADDRESSES";

    // The process-wide manager, created by the first call with that parent.
    static ConnectionManager *instance(QObject *parent = nullptr);

    explicit ConnectionManager(QObject *parent = nullptr);
    ~ConnectionManager() override;

    // Destinations of the next searches instead of the interface broadcasts
    // (and instead of the environment variable). An empty list restores the default.
    // Call before the manager moves to its thread.
    void setDiscoveryTargets(const QList<QHostAddress> &targets);
    // The explicit destinations taken from `text` (comma-separated dotted IPv4
    // addresses, see parseStrictIPv4); other entries are left out with a warning.
    static QList<QHostAddress> parseDiscoveryAddresses(const QString &text);
    // True when the environment variable is set, even to nothing: `targets`
    // then replace the broadcasts, and when none is usable (with a warning)
    // a search sends nothing at all.
    static bool environmentDiscoveryTargets(QList<QHostAddress> &targets);
    // Pause before reconnection attempt `attempt` (0 = the first after an
    // error, which is immediate), doubling up to MaxRetryDelayMs.
    static int reconnectDelayMs(int attempt);

signals:
    void showWait(QString _text, int _mstimeout = 0);
    void hideWait();
    void devicesFound(QList<DeviceInfo> _devs, bool wrongPasswords = false);
    void errorOccured(QString error);
    void createInfoWidgets(QList<DeviceInfo> devs);
    void appendConfig(DimmerConfig config);
    void deviceStatus(QHostAddress addr, StatusInfo info);
    void reconnect(QTcpSocket *sock, QHostAddress addr);
    void connectionError(QHostAddress addr, QAbstractSocket::SocketError error);
    void removeConnection(QHostAddress addr);
    void reconnectToDevs(QList<QPair<DeviceInfo, QString>> devs);

public slots:
    void searchDevices();
    void connectTo(QList<QPair<DeviceInfo, QString>> _devices, bool configs);
    void changeDescription(QHostAddress driver, QString descr);
    void downloadConfig(QHostAddress addr);
    void sendConfig(QHostAddress addr, DimmerConfig config);
    void clearErrors(QHostAddress addr);
    void removeDeviceConnection(QHostAddress addr);

private slots:
    void getStatuses();
    void socketError(QAbstractSocket::SocketError socketError);
    void tryReconnect(QTcpSocket *sock, QHostAddress addr);
    void getAllconfigs();
    void connectToConfiguredDevs(QList<QPair<DeviceInfo, QString>> devs);

private:
    // What the manager knows about one connection beyond its socket.
    struct Session
    {
        QHostAddress address; // where the connection was made to
        bool loginRequired = false;
        QString password;             // the password it was made with
        bool loggedIn = false;        // false while a protected dimmer still needs a log-in
        int retryAttempt = 0;         // reconnection attempts since the last error-free connection
        QTimer *retryTimer = nullptr; // child of the socket, the pause before the next attempt
    };

    QTcpSocket *createSocket();
    void addConnection(QTcpSocket *sock, const DeviceInfo &device, const QString &password);
    void closeConnection(QTcpSocket *sock);
    bool sameDevice(QTcpSocket *sock, const QHostAddress &addr) const;
    QHostAddress addressOf(QTcpSocket *sock) const;
    bool ensureLoggedIn(QTcpSocket *sock);
    void connectionRestored(QTcpSocket *sock);
    void startReconnect(QTcpSocket *sock);
    bool downloadDevice(QTcpSocket *sock, DimmerConfig &config);
    bool uploadDevice(QTcpSocket *sock, const DimmerConfig &config);
    bool waitForDevice(QTcpSocket *sock, const QHostAddress &address, int timeoutMs);
    QList<QHostAddress> discoveryTargets(bool &explicitTargets) const;

    QList<QTcpSocket *> m_connections;
    QHash<QTcpSocket *, Session> m_sessions;
    QTimer *m_statusTimer = nullptr;
    QList<QHostAddress> m_discoveryTargets;
};
