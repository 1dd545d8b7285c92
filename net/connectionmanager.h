#pragma once

#include "devicefinder.h"
#include "deviceinfo.h"
#include "devicesession.h"
#include "dimmerconfig.h"
#include "discoveryscope.h"
#include "netmetatypes.h"
#include "sessionregistry.h"
#include "statusinfo.h"
#include "uploadflow.h"

#include <QAbstractSocket>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTcpSocket>

#include <functional>

class DownloadFlow;
class QTimer;

// Every network conversation with the dimmers: one TCP connection per dimmer,
// log-in, configuration download and upload, label, clear errors, status
// polling every three seconds and getting lost connections back. Lives on a
// worker thread of its own, which it never blocks: each dimmer's connection is
// a DeviceSession that runs its exchanges from the thread's event loop, so the
// whole rig is served at once and a silent dimmer holds up nobody else. The
// user interface reaches it through queued connections only.
//
// There is one manager in the process, reached through instance(); it cannot
// be made any other way, so every view that connects to instance() watches the
// manager that does the work. It may be moved to a worker thread and deleted
// there (QThread::finished -> deleteLater); the next instance() call then
// makes a new one.
class ConnectionManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int StatusIntervalMs = 3000;
    static constexpr int FirstPollDelayMs = 500;
    static constexpr int AutoDownloadDelayMs = 1500;
    static constexpr int ConnectTimeoutMs = 500;
    static constexpr int ReconnectTimeoutMs = 30000;
    static constexpr int AddressChangePauseMs = UploadFlow::AddressChangePauseMs;
    static constexpr int FirstRetryDelayMs = 250;
    static constexpr int MaxRetryDelayMs = 4000;
    // Connections and downloads of a large rig are started this many at a
    // time per pass of the event loop.
    static constexpr int SessionsPerTurn = SessionRegistry::SessionsPerTurn;
    // connectionError's error for a dimmer that refuses the log-in again.
    static constexpr QAbstractSocket::SocketError LoginRefusedError =
        QAbstractSocket::SocketAccessError;
    // The environment variable whose comma-separated IPv4 addresses replace the
    // interface broadcasts of a device search.
    static constexpr const char *DiscoveryAddressesVariable = DeviceFinder::AddressesVariable;

    // The process-wide manager, created by the first call with that parent
    // (later calls ignore the argument). Any thread may call it.
    static ConnectionManager *instance(QObject *parent = nullptr);

    ~ConnectionManager() override;

    // Destinations of the next searches instead of the interface broadcasts
    // (and instead of the environment variable). An empty list restores the default.
    // Call before the manager moves to its thread.
    void setDiscoveryTargets(const QList<QHostAddress> &targets);
    // The explicit destinations taken from `text` (comma-separated dotted IPv4
    // addresses, see parseStrictIPv4); other entries are left out with a warning.
    static QList<QHostAddress> parseDiscoveryAddresses(const QString &text);
    // Where the next searches ask when neither explicit destinations nor the
    // environment variable say otherwise: the chosen interfaces and the extra
    // addresses and subnets. Call on the manager's thread (or before it moves).
    void setDiscoveryScope(const DiscoveryScope &scope);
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
    // A connection reported an error; a log-in refused after a reconnection
    // comes as LoginRefusedError.
    void connectionError(QHostAddress addr, QAbstractSocket::SocketError error);
    void removeConnection(QHostAddress addr);
    void reconnectToDevs(QList<QPair<DeviceInfo, QString>> devs);
    // Why a connection in connectTo could not be made (refused, timed out,
    // ...), just before the "Can not connect" message of errorOccured.
    void connectFailed(QHostAddress addr, QAbstractSocket::SocketError error);
    // An upload to `addr` stopped at `step` ("scene block 2 (scenes 32..63)",
    // "program", "curve 7", "general block", "log-in") after `written` blocks had
    // been taken, for `reason` ("no answer within 1 s", ...); emitted before the
    // error message of sendConfig.
    void uploadFailed(QHostAddress addr, QString step, int written, QString reason);
    // A download of `addr` (downloadConfig, fetchConfig, the download after
    // connecting, a read-back) failed at `step` ("general block", "scene block
    // 3", "curve 5", ...) for `reason`; nothing of it is delivered. Emitted
    // before downloadFinished, fetchFailed or uploadCheckFailed and the error message.
    void downloadFailed(QHostAddress addr, QString step, QString reason);
    // The log-in of a connection in connectTo failed without a refusal: the
    // dimmer did not answer it, or answered something that is no answer to
    // it (`reason` says which). Emitted before the "Can not connect" message
    // of errorOccured; a refusal (a wrong password) comes as devicesFound
    // with wrongPasswords instead.
    void loginFailed(QHostAddress addr, QString reason);
    // A status poll of `addr` failed at `step` ("channel states", "status")
    // for `reason`; the next poll tries again.
    void statusFailed(QHostAddress addr, QString step, QString reason);
    // Writing the label of `addr` failed for `reason`; emitted before the
    // error message of changeDescription.
    void labelFailed(QHostAddress addr, QString reason);
    // The answers of a search of the one address `addr` (searchAddress).
    void addressSearched(QHostAddress addr, QList<DeviceInfo> _devs);
    // A download of `addr` has ended: on success just after its appendConfig,
    // on failure just before the error message.
    void downloadFinished(QHostAddress addr, bool ok);
    // fetchConfig's result; a fetch that fails brings errorOccured (as a
    // download does) and fetchFailed.
    void configFetched(QHostAddress addr, DimmerConfig config);
    void fetchFailed(QHostAddress addr);
    // The read-back after an upload to `addr` (the address sendConfig was
    // given, also when the dimmer has moved since): `sent` is the record
    // sendConfig was given, `readBack` what the dimmer holds now. Compare
    // with ConfigComparison(sent, readBack, ConfigComparison::WireFields).
    void uploadChecked(QHostAddress addr, DimmerConfig sent, DimmerConfig readBack);
    // The read-back after an upload to `addr` could not be done: the dimmer
    // did not come back on its new address, the connection went, the
    // download failed. An upload that failed itself brings uploadFailed instead.
    void uploadCheckFailed(QHostAddress addr, QString reason);
    // An upload to `addr` was taken whole by the dimmer (before any read-back).
    void uploadSucceeded(QHostAddress addr);

public slots:
    void searchDevices();
    void connectTo(QList<QPair<DeviceInfo, QString>> _devices, bool configs);
    void changeDescription(QHostAddress driver, QString descr);
    void downloadConfig(QHostAddress addr);
    void sendConfig(QHostAddress addr, DimmerConfig config);
    void clearErrors(QHostAddress addr);
    void removeDeviceConnection(QHostAddress addr);
    // Polls every idle connection at once, as the status timer does; the
    // timer keeps its own rhythm.
    void pollNow();
    // A search that asks `addr` alone and waits one search window, with no
    // effect on the open connections; the result comes as addressSearched.
    void searchAddress(QHostAddress addr);
    // Downloads `addr`'s configuration as downloadConfig does (same
    // exchanges, wait box and messages) but hands it back through
    // configFetched instead of appendConfig, so that it can be compared with
    // what is about to be sent without becoming an entry. Fetches asked for
    // together share one wait box.
    void fetchConfig(QHostAddress addr);
    // When on (off at start), every upload that ends well is followed by a
    // read-back of the dimmer, after it is back on its new address if the
    // upload readdressed it; the result comes as uploadChecked or
    // uploadCheckFailed. An upload takes the setting of the moment it is asked for.
    void setCheckUploads(bool on);

private slots:
    void getStatuses();
    void socketError(QAbstractSocket::SocketError socketError);
    void tryReconnect(QTcpSocket *sock, QHostAddress addr);
    void getAllconfigs();
    void connectToConfiguredDevs(QList<QPair<DeviceInfo, QString>> devs);

private:
    explicit ConnectionManager(QObject *parent);

    void reportSocketError(DeviceSession *session, QAbstractSocket::SocketError socketError);
    void pollSession(DeviceSession *session);

    // Every session in the order it was made, those still being opened too.
    SessionRegistry *m_sessions = nullptr;
    DownloadFlow *m_downloads = nullptr; // the configuration downloads
    UploadFlow *m_uploads = nullptr;     // what is written to the dimmers, and read back
    QTimer *m_statusTimer = nullptr;
    DeviceFinder *m_finder = nullptr; // the searches and where they ask
    int m_generation = 0;             // counts the searches, which end every connection
};
