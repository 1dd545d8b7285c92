// The connection manager on a worker thread, against real zq707-sim processes
// on loopback. Addresses: 127.0.40.0/24 .. 127.0.49.0/24 and
// 127.0.140.0/24 .. 127.0.149.0/24.

#include "configcodec.h"
#include "configcomparison.h"
#include "connectionmanager.h"
#include "deviceprotocol.h"
#include "devicesearch.h"
#include "request.h"
#include "simprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <type_traits>

namespace {

// Upper bound for one relayed signal or polled condition; downloads and other long steps use 30 or
// 60 seconds instead.
constexpr int SignalTimeoutMs = 15000;

// Lists compared as text, so that a failure shows both in full.
#define COMPARE_LISTS(actual, expected)                                                            \
    QCOMPARE(QStringList(actual).join(QStringLiteral("\n    ")),                                   \
             QStringList(expected).join(QStringLiteral("\n    ")))

// Every message of the diagnostic log, from any thread.
QMutex s_logMutex;
// Only grows for the whole run and is never cleared, so tests take a logMark() first and count
// only the messages from that index on.
QStringList s_log;
// Whatever handler was installed before captureMessage; messages are passed on to it, and
// cleanupTestCase puts it back.
QtMessageHandler s_previousHandler = nullptr;

// Appends under the lock and forwards outside it, so a slow previous handler never holds the log
// mutex; messages from the worker thread and from the test thread both pass through here.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&s_logMutex);
        s_log.append(message);
    }
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// Current size of the log, used as a start index: because the log only grows, counting from this
// mark covers exactly what is logged after the call.
int logMark()
{
    QMutexLocker lock(&s_logMutex);
    return s_log.size();
}

// Messages since `mark` that contain every one of `parts`.
int countLog(int mark, const QStringList &parts)
{
    // Substring matching: a message counts once however often a part occurs in it, and an empty
    // parts list counts every message. Because "no get config" contains "get config", callers
    // subtract the first count from the second to keep only the positive messages.
    QMutexLocker lock(&s_logMutex);
    int count = 0;
    for (int i = mark; i < s_log.size(); ++i) {
        bool all = true;
        for (const QString &part : parts)
            all = all && s_log.at(i).contains(part);
        count += all ? 1 : 0;
    }
    return count;
}

// Compares the whole trimmed message, so "send" does not match "not send", which a substring count
// would also include.
int countLogExactly(int mark, const QString &message)
{
    QMutexLocker lock(&s_logMutex);
    int count = 0;
    for (int i = mark; i < s_log.size(); ++i)
        count += s_log.at(i).trimmed() == message ? 1 : 0;
    return count;
}

// An unparsable text gives a null QHostAddress.
QHostAddress ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text));
}

DeviceInfo device(const QHostAddress &address, bool loginRequired = false,
                  const QString &name = QString())
{
    DeviceInfo info;
    info.name = name.isEmpty() ? address.toString() : name;
    info.address = address;
    info.loginRequired = loginRequired;
    return info;
}

QString addressList(const QList<DeviceInfo> &devices)
{
    QStringList addresses;
    for (const DeviceInfo &d : devices)
        addresses.append(d.address.toString());
    return addresses.join(QLatin1Char(','));
}

} // namespace

// One manager on a worker thread of its own, as the application runs it. Its
// signals are relayed to this (test) thread through queued connections and
// also written, with the worker's time, into an event list.
class ManagerRun : public QObject
{
    Q_OBJECT

public:
    // One recorded signal: its name, a text form of its arguments for comparing sequences, the
    // time in milliseconds on m_clock, and for some signals the whole argument in value for later
    // inspection.
    struct Event
    {
        QString name;
        QString detail;
        // Read from m_clock while recording on the worker thread; comparable with now() because
        // both use the same timer.
        qint64 ms;
        QVariant value;
    };

    // Takes the singleton without a parent, moves it to the worker and deletes it when the worker
    // finishes, so the manager ends on its own thread. All connections are made before
    // thread.start(), so no emission can go unrecorded.
    ManagerRun()
    {
        // Made without a parent: Qt refuses to move an object that has a parent to another thread.
        manager = ConnectionManager::instance(nullptr);
        manager->moveToThread(&thread);
        // The delete is deferred until the worker's event loop ends after the destructor's quit(),
        // and it runs on the worker thread.
        connect(&thread, &QThread::finished, manager, &QObject::deleteLater);
        // Started before any connection, so every Event::ms counts from construction.
        m_clock.start();

        // Direct: runs on the worker thread at the moment of emission, before
        // the relays below pass the signal on, so the list is complete when
        // a relayed signal arrives.
        connect(manager, &ConnectionManager::showWait, [this](QString text, int timeout) {
            record("showWait", QStringLiteral("%1|%2").arg(text).arg(timeout));
        });
        connect(manager, &ConnectionManager::hideWait, [this] { record("hideWait", QString()); });
        connect(
            manager, &ConnectionManager::devicesFound, [this](QList<DeviceInfo> devs, bool wrong) {
                record("devicesFound",
                       QStringLiteral("%1|%2").arg(wrong ? "wrong" : "found", addressList(devs)));
            });
        connect(manager, &ConnectionManager::errorOccured,
                [this](QString error) { record("errorOccured", error); });
        connect(manager, &ConnectionManager::createInfoWidgets,
                [this](QList<DeviceInfo> devs) { record("createInfoWidgets", addressList(devs)); });
        connect(manager, &ConnectionManager::appendConfig,
                [this](DimmerConfig config) { record("appendConfig", config.ip.toString()); });
        connect(manager, &ConnectionManager::deviceStatus,
                [this](QHostAddress addr, StatusInfo info) {
                    // The StatusInfo is kept in value so that waitForStatus can hand it back to
                    // the caller.
                    record("deviceStatus", addr.toString(), QVariant::fromValue(info));
                });
        connect(manager, &ConnectionManager::connectionError,
                [this](QHostAddress addr, QAbstractSocket::SocketError error) {
                    record("connectionError",
                           QStringLiteral("%1|%2").arg(addr.toString()).arg(error));
                });
        connect(manager, &ConnectionManager::removeConnection,
                [this](QHostAddress addr) { record("removeConnection", addr.toString()); });
        connect(manager, &ConnectionManager::configFetched,
                [this](QHostAddress addr, DimmerConfig config) {
                    record("configFetched", addr.toString(), QVariant::fromValue(config));
                });
        connect(manager, &ConnectionManager::fetchFailed,
                [this](QHostAddress addr) { record("fetchFailed", addr.toString()); });
        connect(manager, &ConnectionManager::uploadChecked,
                [this](QHostAddress addr, DimmerConfig sent, DimmerConfig readBack) {
                    // Sent and read-back records travel together as one QPair, so uploadReadBack
                    // can compare them.
                    record("uploadChecked", addr.toString(),
                           QVariant::fromValue(qMakePair(sent, readBack)));
                });
        connect(manager, &ConnectionManager::uploadCheckFailed,
                [this](QHostAddress addr, QString reason) {
                    record("uploadCheckFailed", addr.toString() + "|" + reason);
                });

        // Relays from here on: signal-to-signal connections across threads are queued, so spies on
        // ManagerRun receive them on the test thread, after the direct recording above has already
        // run.
        connect(manager, &ConnectionManager::showWait, this, &ManagerRun::showWait);
        connect(manager, &ConnectionManager::hideWait, this, &ManagerRun::hideWait);
        connect(manager, &ConnectionManager::devicesFound, this, &ManagerRun::devicesFound);
        connect(manager, &ConnectionManager::errorOccured, this, &ManagerRun::errorOccured);
        connect(manager, &ConnectionManager::createInfoWidgets, this,
                &ManagerRun::createInfoWidgets);
        connect(manager, &ConnectionManager::appendConfig, this, &ManagerRun::appendConfig);
        connect(manager, &ConnectionManager::deviceStatus, this, &ManagerRun::deviceStatus);
        // reconnect, connectFailed and uploadFailed are relayed but never recorded; tests watch
        // them only through spies.
        connect(manager, &ConnectionManager::reconnect, this, &ManagerRun::reconnect);
        connect(manager, &ConnectionManager::connectionError, this, &ManagerRun::connectionError);
        connect(manager, &ConnectionManager::removeConnection, this, &ManagerRun::removeConnection);
        connect(manager, &ConnectionManager::connectFailed, this, &ManagerRun::connectFailed);
        connect(manager, &ConnectionManager::uploadFailed, this, &ManagerRun::uploadFailed);

        // Started last: from here on the manager is reached only through call() and sync().
        thread.start();
    }

    // quit() ends the worker's event loop, which sets off the manager's deleteLater; wait() blocks
    // until that is over, so the next test's instance() call builds a fresh manager.
    ~ManagerRun() override
    {
        thread.quit();
        thread.wait();
    }

    // Runs `f(manager)` on the worker thread, queued like a signal of the window.
    template <typename F>
    void call(F f)
    {
        // The pointer is copied so the lambda does not capture this; with the manager as context
        // object the lambda runs on the worker thread, after everything queued to it earlier.
        ConnectionManager *m = manager;
        QMetaObject::invokeMethod(
            m, [m, f] { f(m); }, Qt::QueuedConnection);
    }

    // Runs `f(manager)` on the worker thread and waits for it.
    template <typename F>
    void sync(F f)
    {
        // BlockingQueuedConnection returns only when the lambda has run on the worker; calling it
        // from the worker thread itself would deadlock, so it is meant for the test thread only.
        ConnectionManager *m = manager;
        QMetaObject::invokeMethod(
            m, [m, f] { f(m); }, Qt::BlockingQueuedConnection);
    }

    // A copy taken under the lock, so callers can iterate over it while the worker keeps
    // recording.
    QList<Event> events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }

    // "name" or "name:detail" of the events, leaving out the given names.
    QStringList sequence(const QStringList &without = {}, bool details = true) const
    {
        // For example, a showWait with detail "Connecting. Please wait.|0" becomes
        // "showWait:Connecting. Please wait.|0", while hideWait, whose detail is empty, stays
        // "hideWait". Tests usually drop deviceStatus and connectionError, whose number and timing
        // depend on polls.
        QStringList result;
        for (const Event &e : events()) {
            if (without.contains(e.name))
                continue;
            result.append(details && !e.detail.isEmpty() ? e.name + QLatin1Char(':') + e.detail
                                                         : e.name);
        }
        return result;
    }

    QList<Event> eventsNamed(const QString &name, const QString &detailPrefix = QString()) const
    {
        QList<Event> result;
        for (const Event &e : events()) {
            if (e.name == name && e.detail.startsWith(detailPrefix))
                result.append(e);
        }
        return result;
    }

    // Same clock as Event::ms, so a value taken here separates the events recorded later from
    // those recorded earlier.
    qint64 now() const { return m_clock.elapsed(); }

    // The worker the manager lives on; the destructor quits it and waits for it before the QThread
    // itself is destroyed.
    QThread thread;
    ConnectionManager *manager = nullptr;

signals:
    // Same argument lists as the manager's signals, which is what lets the relays connect signal
    // to signal.
    void showWait(QString _text, int _mstimeout);
    void hideWait();
    void devicesFound(QList<DeviceInfo> _devs, bool wrongPasswords);
    void errorOccured(QString error);
    void createInfoWidgets(QList<DeviceInfo> devs);
    void appendConfig(DimmerConfig config);
    void deviceStatus(QHostAddress addr, StatusInfo info);
    void reconnect(QTcpSocket *sock, QHostAddress addr);
    void connectionError(QHostAddress addr, QAbstractSocket::SocketError error);
    void removeConnection(QHostAddress addr);
    void connectFailed(QHostAddress addr, QAbstractSocket::SocketError error);
    void uploadFailed(QHostAddress addr, QString step, int written);

private:
    // Called from the direct connections on the worker thread; the clock is read inside the lock,
    // so the ms values along m_events never decrease.
    void record(const char *name, const QString &detail, const QVariant &value = QVariant())
    {
        QMutexLocker lock(&m_mutex);
        m_events.append({QString::fromLatin1(name), detail, m_clock.elapsed(), value});
    }

    // Guards m_events, which the worker thread writes and the test thread reads.
    mutable QMutex m_mutex;
    QList<Event> m_events;
    QElapsedTimer m_clock;
};

// A dimmer made by the test, listening on the device port of `address`: it
// answers the download's requests from `config`, every scene reply cut or
// padded to the size given for its block, and refuses everything else.
class FakeDimmer : public QObject
{
    Q_OBJECT

public:
    // sceneSizes gives the data length of the reply for each scene block index; a block with no
    // entry gets ConfigCodec::SceneReplySize.
    FakeDimmer(const QHostAddress &address, const DimmerConfig &config,
               const QList<int> &sceneSizes)
        : m_address(address), m_config(config), m_sceneSizes(sceneSizes)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &FakeDimmer::take);
    }

    // Binds the device port on this loopback address only; each test uses its own address, so
    // several fakes and simulators can use the same port number side by side.
    bool listen() { return m_server.listen(m_address, Protocol::DevicePort); }

private:
    // Each connection gets its own buffer, held by a shared_ptr so it outlives this call and lives
    // as long as the lambda does.
    void take()
    {
        while (QTcpSocket *sock = m_server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(sock, &QTcpSocket::readyRead, this, [this, sock, buffer] {
                buffer->append(sock->readAll());
                while (buffer->size() >= Protocol::HeaderSize) {
                    // Bytes 2 and 3 hold the frame length, low byte first, header included: 0x10
                    // 0x00 announces a 16-byte frame.
                    const int length = quint8(buffer->at(2)) | quint8(buffer->at(3)) << 8;
                    // A length below the header size, or one beyond the buffered bytes, leaves the
                    // buffer as it is and waits for more data.
                    if (length < Protocol::HeaderSize || buffer->size() < length)
                        break;
                    sock->write(answer(buffer->left(length)));
                    buffer->remove(0, length);
                }
            });
        }
    }

    // Builds a reply frame: the request's command byte, a status byte of 1 when refused and 0
    // otherwise, the total length low byte first, then the data. Writes, unknown commands and
    // scene or curve reads without an argument byte are refused with no data.
    QByteArray answer(const QByteArray &frame) const
    {
        const quint8 command = quint8(frame.at(0));
        const bool read = quint8(frame.at(1)) == Protocol::OpRead;
        // -1 marks a frame without an argument byte; the scene and curve branches require one.
        const int argument = frame.size() > Protocol::HeaderSize ? quint8(frame.at(4)) : -1;
        QByteArray data;
        bool refused = !read;
        if (read && command == Protocol::CmdConfig) {
            data = encodeGeneralBlock(m_config);
        } else if (read && command == Protocol::CmdScenes && argument >= 0) {
            // The argument is the first scene asked for; dividing it by ScenesPerBlock gives the
            // block index used both for the encoded block and for its size entry.
            const int block = argument / ConfigCodec::ScenesPerBlock;
            // mid(1) drops the block's first byte; value() gives an empty block for an index past
            // the end.
            data = encodeSceneBlocks(m_config).value(block).mid(1);
            const int size = m_sceneSizes.value(block, ConfigCodec::SceneReplySize);
            // leftJustified with truncation cuts or pads to exactly size bytes, padding with 0x11:
            // 895 gives a reply one byte short, 897 one with a filler byte past the end.
            data = data.leftJustified(size, '\x11', true);
        } else if (read && command == Protocol::CmdProgram) {
            const QByteArray block = encodeProgramBlock(m_config);
            // Keeps the first byte plus as many bytes as its value says: for a first byte of 3,
            // four bytes in all.
            data = block.left(1 + quint8(block.at(0)));
        } else if (read && command == Protocol::CmdCurve && argument >= 0) {
            // Drops the block's first byte and cuts or pads with zeros to CurveReplySize.
            data = encodeCurveBlock(m_config, argument)
                       .mid(1)
                       .leftJustified(ConfigCodec::CurveReplySize, '\0', true);
        } else {
            refused = true;
        }
        QByteArray bytes;
        // Header plus data, split into a low and a high byte below: 900 becomes 0x84 then 0x03.
        const int length = Protocol::HeaderSize + data.size();
        bytes.append(char(command)).append(char(refused ? 1 : 0));
        bytes.append(char(length & 0xff)).append(char(length >> 8));
        return bytes + data;
    }

    QHostAddress m_address;
    DimmerConfig m_config;
    QList<int> m_sceneSizes;
    QTcpServer m_server;
};

// Answers the first datagram that reaches `address`:6667 with a flood of
// datagrams for `durationMs`, many per system call, so that a reader taking
// them one by one never finds its queue empty.
class DatagramFlood
{
public:
    // Binds a plain UDP socket to the discovery port of the given address and starts the sending
    // thread only if binding worked; isBound() tells the test whether to go on.
    DatagramFlood(const QHostAddress &address, int durationMs)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(Protocol::DiscoveryPort);
        // toIPv4Address() is in host byte order, hence htonl.
        local.sin_addr.s_addr = htonl(address.toIPv4Address());
        m_bound =
            m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0;
        if (m_bound)
            m_thread = std::thread([this, durationMs] { run(durationMs); });
    }
    // Sets the stop flag before joining, so a flood still running ends at its next loop check; the
    // socket is closed only after the thread has stopped using it.
    ~DatagramFlood()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isBound() const { return m_bound; }
    long sent() const { return m_sent; }

private:
    void run(int durationMs)
    {
        // A 10-second receive timeout: if no request comes, the thread gives up instead of holding
        // the destructor's join for ever.
        timeval wait{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char request[64];
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        // The first datagram's sender becomes the destination of every flood datagram; an error or
        // timeout here ends the thread without sending anything.
        if (::recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr *>(&sender),
                       &senderSize) < 0)
            return;
        // 64 datagrams per sendmmsg call, all with the same 48-byte payload, so the reader's queue
        // fills faster than it can be drained one datagram per call.
        constexpr int Batch = 64;
        char payload[48] = "not a dimmer, just noise";
        iovec io{payload, sizeof payload};
        // Every header points at the same destination and the same iovec, so one setup serves
        // every call in the loop.
        mmsghdr messages[Batch] = {};
        for (mmsghdr &m : messages) {
            m.msg_hdr.msg_name = &sender;
            m.msg_hdr.msg_namelen = senderSize;
            m.msg_hdr.msg_iov = &io;
            m.msg_hdr.msg_iovlen = 1;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
        // Ends at the deadline or when the destructor sets m_stop; only the messages that sendmmsg
        // reports as sent are counted.
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            const int n = ::sendmmsg(m_fd, messages, Batch, 0);
            if (n > 0)
                m_sent += n;
        }
    }

    int m_fd = -1;
    bool m_bound = false;
    std::atomic<bool> m_stop{false};
    // Atomic because the test thread reads it through sent() while the flood thread adds to it.
    std::atomic<long> m_sent{0};
    std::thread m_thread;
};

// QtTest runs these private slots in their declaration order: checks of static helpers first, then
// single-dimmer scenarios, then log-in, upload and search cases, then several dimmers at once.
// Each scenario uses addresses of its own, so simulator processes never compete for the device
// port.
class TestConnectionManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void metaTypesRegistered();
    void instanceIsCreatedOnce();
    void instanceOnWorkerThread();
    void reconnectDelays_data();
    void reconnectDelays();
    void discoveryAddresses_data();
    void discoveryAddresses();
    void discoveryEnvironment_data();
    void discoveryEnvironment();

    void connectToAbsentDevice();
    void twoDevicesOneRefusesPassword_data();
    void twoDevicesOneRefusesPassword();
    void automaticDownloadOfEveryDimmer();
    void laterRoundDoesNotDownloadAgain();
    void failingCurveReadRetriesAndSparesOthers_data();
    void failingCurveReadRetriesAndSparesOthers();
    void downloadConfigFailure();
    void sendConfigSameAddress();
    void sendConfigNewAddress();
    void clearErrors_data();
    void clearErrors();
    void changeDescription();
    void lostConnectionComesBack_data();
    void lostConnectionComesBack();
    void timeoutGivesOnlyConnectionError();
    void removeLastDevice_data();
    void removeLastDevice();
    void searchWithDiscoveryAddresses();

    void uploadTakesNewPassword_data();
    void uploadTakesNewPassword();
    void refusedReloginIsReported();
    void sceneRepliesCheckedOneByOne_data();
    void sceneRepliesCheckedOneByOne();
    void retrySurvivesLateAnswer();
    void searchWindowHoldsUnderFlood();
    void sendConfigRefusesBadConfig_data();
    void sendConfigRefusesBadConfig();
    void partialUploadIsReported_data();
    void partialUploadIsReported();

    void silentDimmerHoldsUpNobody();
    void downloadsOverlapByteExact();
    void droppedDimmerSparesTheOthers();
    void sendWhileOthersArePolled();
    void fetchConfigHandsBack();
    void uploadReadBack_data();
    void uploadReadBack();

private:
    // Connects `run` to the devices and waits until the connect call is over.
    bool connectAndWait(ManagerRun &run, const QList<DevicePassword> &devices, bool configs);
    // Downloads from `addr` and waits until the call is over.
    bool downloadAndWait(ManagerRun &run, const QHostAddress &addr);
    // Waits for a status of `addr` that arrives from now on. With `trigger`
    // the manager is asked to poll at once and then every second, instead of
    // waiting for its three-second timer.
    bool waitForStatus(ManagerRun &run, const QHostAddress &addr, int timeoutMs,
                       StatusInfo *status = nullptr, bool trigger = true);
};

// Installed before any manager exists, so the log also holds what managers log while being built.
void TestConnectionManager::initTestCase()
{
    s_previousHandler = qInstallMessageHandler(captureMessage);
    // Before any spy looks the manager's types up by name.
    registerNetMetaTypes();
}

// Restores the previous handler and clears the discovery variable that discoveryEnvironment and
// searchWithDiscoveryAddresses set.
void TestConnectionManager::cleanupTestCase()
{
    qInstallMessageHandler(s_previousHandler);
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

// The spy exists before the call is queued, so a quick hideWait cannot be missed; true only means
// the wait box closed within SignalTimeoutMs, not that every device connected.
bool TestConnectionManager::connectAndWait(ManagerRun &run, const QList<DevicePassword> &devices,
                                           bool configs)
{
    QSignalSpy hide(&run, &ManagerRun::hideWait);
    run.call([devices, configs](ConnectionManager *m) { m->connectTo(devices, configs); });
    return hide.wait(SignalTimeoutMs);
}

// 30 seconds because a download reads many blocks; as with connectAndWait, the result only says
// that a hideWait came.
bool TestConnectionManager::downloadAndWait(ManagerRun &run, const QHostAddress &addr)
{
    QSignalSpy hide(&run, &ManagerRun::hideWait);
    run.call([addr](ConnectionManager *m) { m->downloadConfig(addr); });
    return hide.wait(30000);
}

// Looks at the event list every 50 ms instead of using a spy, so a status already on its way,
// recorded before since, is ignored by its time. With trigger, pollNow is queued at the start and
// then once a second.
bool TestConnectionManager::waitForStatus(ManagerRun &run, const QHostAddress &addr, int timeoutMs,
                                          StatusInfo *status, bool trigger)
{
    // Only a poll made from now on counts, not one still on its way here.
    const qint64 since = run.now();
    QElapsedTimer timer;
    timer.start();
    qint64 nextPoll = 0;
    for (;;) {
        if (trigger && timer.elapsed() >= nextPoll) {
            run.call([](ConnectionManager *m) { m->pollNow(); });
            // nextPoll advances in fixed steps: by 2000 ms of waiting, polls have been queued at
            // 0, 1000 and 2000 ms, three in all.
            nextPoll += 1000;
        }
        for (const auto &e : run.eventsNamed("deviceStatus", addr.toString())) {
            if (e.ms >= since && e.detail == addr.toString()) {
                if (status)
                    *status = e.value.value<StatusInfo>();
                return true;
            }
        }
        if (timer.elapsed() >= timeoutMs)
            return false;
        // qWait keeps the test thread's event loop running, so relayed signals reach the spies
        // meanwhile.
        QTest::qWait(50);
    }
}

// ---------------------------------------------------------------------------

void TestConnectionManager::instanceIsCreatedOnce()
{
    QObject owner;
    // Runs on the test thread without a worker; the first call sets the parent, and a later call
    // with another owner must neither build a second manager nor reparent the first.
    ConnectionManager *first = ConnectionManager::instance(&owner);
    QVERIFY(first);
    QCOMPARE(first->parent(), &owner);
    QObject other;
    QCOMPARE(ConnectionManager::instance(&other), first);
    QCOMPARE(first->parent(), &owner);
    // Deleted directly: the next instance() must build a new manager, so the object is not handed
    // out again after its deletion.
    delete first;
    // Gone with its owner's delete: the next call makes a new one without parent.
    ConnectionManager *second = ConnectionManager::instance();
    QCOMPARE(second->parent(), nullptr);
    QCOMPARE(ConnectionManager::instance(), second);
    delete second;
    // No other way to a manager: whoever reaches instance() reaches the one.
    static_assert(!std::is_default_constructible<ConnectionManager>::value, "");
    static_assert(!std::is_constructible<ConnectionManager, QObject *>::value, "");
    static_assert(!std::is_copy_constructible<ConnectionManager>::value, "");
}

void TestConnectionManager::metaTypesRegistered()
{
    // By name, as queued connections and spies look them up.
    QCOMPARE(QMetaType::type("DimmerConfig"), qMetaTypeId<DimmerConfig>());
    QCOMPARE(QMetaType::type("DeviceInfo"), qMetaTypeId<DeviceInfo>());
    QCOMPARE(QMetaType::type("QList<DeviceInfo>"), qMetaTypeId<QList<DeviceInfo>>());
    QCOMPARE(QMetaType::type("QList<QPair<DeviceInfo,QString> >"),
             qMetaTypeId<QList<DevicePassword>>());
    QCOMPARE(QMetaType::type("StatusInfo"), qMetaTypeId<StatusInfo>());
    QCOMPARE(QMetaType::type("QHostAddress"), qMetaTypeId<QHostAddress>());
    QCOMPARE(QMetaType::type("QAbstractSocket::SocketError"),
             qMetaTypeId<QAbstractSocket::SocketError>());
}

void TestConnectionManager::instanceOnWorkerThread()
{
    // As the window runs it, several times in one process: made without
    // parent, moved to a worker, deleted when the worker ends.
    for (int round = 0; round < 3; ++round) {
        QThread worker;
        // QPointer turns null once the deferred delete has run, which is how the loop sees the
        // manager end with its worker.
        QPointer<ConnectionManager> manager = ConnectionManager::instance(nullptr);
        QVERIFY(manager);
        QCOMPARE(manager->thread(), QThread::currentThread());
        manager->moveToThread(&worker);
        connect(&worker, &QThread::finished, manager.data(), &QObject::deleteLater);
        worker.start();
        // The move does not change the singleton: instance() on the test thread still returns the
        // object now living on the worker.
        QCOMPARE(ConnectionManager::instance(), manager.data());
        QThread *ranOn = nullptr;
        // A functor with the manager as context runs on the manager's thread; blocking makes sure
        // ranOn is set before the compare.
        QMetaObject::invokeMethod(
            manager.data(), [&ranOn] { ranOn = QThread::currentThread(); },
            Qt::BlockingQueuedConnection);
        QCOMPARE(ranOn, &worker);
        worker.quit();
        QVERIFY(worker.wait(10000));
        // After wait() the delete connected to finished has run, so the pointer must be null here.
        QVERIFY(manager.isNull());
        // A new instance is built on the calling thread, the test thread here, ready for the next
        // round's move.
        ConnectionManager *next = ConnectionManager::instance();
        QCOMPARE(next->thread(), QThread::currentThread());
        QCOMPARE(ConnectionManager::instance(), next);
        delete next;
    }
}

void TestConnectionManager::reconnectDelays_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("delay");
    // Attempt 0 reconnects at once; each later attempt doubles from 250 ms up to the 4000 ms cap
    // at attempt 5, and the cap holds for every later attempt, 1000 included.
    QTest::newRow("first, at once") << 0 << 0;
    QTest::newRow("second") << 1 << 250;
    QTest::newRow("third") << 2 << 500;
    QTest::newRow("fourth") << 3 << 1000;
    QTest::newRow("fifth") << 4 << 2000;
    QTest::newRow("sixth, at the cap") << 5 << 4000;
    QTest::newRow("later") << 6 << 4000;
    QTest::newRow("much later") << 1000 << 4000;
}

void TestConnectionManager::reconnectDelays()
{
    QFETCH(int, attempt);
    QFETCH(int, delay);
    QCOMPARE(ConnectionManager::reconnectDelayMs(attempt), delay);
}

void TestConnectionManager::discoveryAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("one") << "127.0.49.1" << QStringList{"127.0.49.1"};
    QTest::newRow("two with blanks")
        << " 127.0.49.1 , 127.0.49.2 " << QStringList{"127.0.49.1", "127.0.49.2"};
    // A name, an IPv6 address, an empty field and an out-of-range octet are each dropped, and the
    // usable entry stays.
    QTest::newRow("not addresses left out")
        << "127.0.49.1,dimmer,::1,,300.1.1.1" << QStringList{"127.0.49.1"};
    QTest::newRow("nothing usable") << "nothing" << QStringList{};
    // Shorthands name other hosts than they seem to: 127.0.49 is 127.0.0.49.
    QTest::newRow("shorthands left out")
        << "127.0.49,127.1,2130706433,127.0.49.01,127.0.49.2" << QStringList{"127.0.49.2"};
}

void TestConnectionManager::discoveryAddresses()
{
    QFETCH(QString, text);
    QFETCH(QStringList, addresses);
    QStringList parsed;
    // Compared as text in order, so parsing must keep the given order as well as drop the unusable
    // entries.
    for (const QHostAddress &a : ConnectionManager::parseDiscoveryAddresses(text))
        parsed.append(a.toString());
    QCOMPARE(parsed, addresses);
}

void TestConnectionManager::discoveryEnvironment_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("explicitTargets");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<bool>("warned");
    QTest::newRow("unset") << false << QByteArray() << false << QStringList{} << false;
    QTest::newRow("empty") << true << QByteArray() << true << QStringList{} << true;
    QTest::newRow("blanks and commas")
        << true << QByteArray(" , ") << true << QStringList{} << true;
    QTest::newRow("shorthand only")
        << true << QByteArray("127.0.49") << true << QStringList{} << true;
    QTest::newRow("one address") << true << QByteArray("127.0.49.3") << true
                                 << QStringList{"127.0.49.3"} << false;
}

void TestConnectionManager::discoveryEnvironment()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(bool, explicitTargets);
    QFETCH(QStringList, addresses);
    QFETCH(bool, warned);
    const char *name = ConnectionManager::DiscoveryAddressesVariable;
    // Whether the variable was set at all is saved next to its value, because set-but-empty and
    // unset give different results here; both are restored after the call.
    const bool wasSet = qEnvironmentVariableIsSet(name);
    const QByteArray old = qgetenv(name);
    if (set)
        qputenv(name, value);
    else
        qunsetenv(name);
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("holds no IPv4 address"));
    // Preset with an address no row expects, so anything left over from before the call would show
    // in the compare.
    QList<QHostAddress> targets{QHostAddress(QStringLiteral("127.0.49.99"))};
    const bool result = ConnectionManager::environmentDiscoveryTargets(targets);
    if (wasSet)
        qputenv(name, old);
    else
        qunsetenv(name);
    QCOMPARE(result, explicitTargets);
    QStringList parsed;
    for (const QHostAddress &a : qAsConst(targets))
        parsed.append(a.toString());
    QCOMPARE(parsed, addresses);
}

// ---------------------------------------------------------------------------

void TestConnectionManager::connectToAbsentDevice()
{
    ManagerRun run;
    QSignalSpy failed(&run, &ManagerRun::connectFailed);
    QVERIFY(connectAndWait(run, {qMakePair(device(ip("127.0.40.99"), false, "Ghost"), QString())},
                           false));
    // Nothing listens there: the reason goes with the window's message.
    QCOMPARE(failed.size(), 1);
    // connectFailed carries the address and the socket error, which the window's message itself
    // does not show.
    QCOMPARE(failed.first().at(0).value<QHostAddress>(), ip("127.0.40.99"));
    QCOMPARE(failed.first().at(1).value<QAbstractSocket::SocketError>(),
             QAbstractSocket::ConnectionRefusedError);
    // The error is emitted between the wait box's showWait and hideWait, and no createInfoWidgets
    // comes for a device that never connected.
    COMPARE_LISTS(
        run.sequence(),
        QStringList({"showWait:Connecting. Please wait.|0",
                     "errorOccured:Can not connect to 127.0.40.99 (Ghost). Device occupied.",
                     "hideWait"}));
}

void TestConnectionManager::twoDevicesOneRefusesPassword_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("badPassword");
    QTest::newRow("wrong number") << "127.0.40.1"
                                  << "9999";
    QTest::newRow("letters") << "127.0.40.11"
                             << "abc";
    QTest::newRow("empty") << "127.0.40.21"
                           << "";
}

void TestConnectionManager::twoDevicesOneRefusesPassword()
{
    QFETCH(QString, base);
    QFETCH(QString, badPassword);
    const QHostAddress good(base);
    const QHostAddress bad(good.toIPv4Address() + 1);

    SimProcess sim;
    QVERIFY2(sim.start({"--address", base, "--count", "2", "--password", "1234"}),
             qPrintable(sim.log()));

    ManagerRun run;
    QVERIFY(connectAndWait(run,
                           {qMakePair(device(good, true), QStringLiteral("1234")),
                            qMakePair(device(bad, true), badPassword)},
                           false));
    // With the poll-driven events left out, the refused device appears in devicesFound with the
    // wrong flag, and only the accepted one gets an info widget.
    COMPARE_LISTS(
        run.sequence({"deviceStatus", "connectionError"}),
        QStringList({"showWait:Connecting. Please wait.|0", "devicesFound:wrong|" + bad.toString(),
                     "createInfoWidgets:" + good.toString(), "hideWait"}));

    // Only the device that took its password is polled.
    StatusInfo status;
    // Name and channel count come from the simulator's defaults; the first of the two is named
    // with the suffix 1.
    QVERIFY(waitForStatus(run, good, SignalTimeoutMs, &status));
    QCOMPARE(status.name, QStringLiteral("ZQ707 sim 1"));
    QCOMPARE(status.channels.size(), 24);
    QVERIFY(run.eventsNamed("deviceStatus", bad.toString()).isEmpty());
}

void TestConnectionManager::automaticDownloadOfEveryDimmer()
{
    QTemporaryDir state;
    QVERIFY(state.isValid());
    const QHostAddress first("127.0.41.1");
    const QHostAddress second("127.0.41.2");

    // Each dimmer starts with a configuration of its own, so that the
    // downloads can be compared field by field.
    QList<DimmerConfig> seeds;
    for (const QHostAddress &address : {first, second}) {
        DimmerConfig config;
        // n is 1 for the first address and 2 for the second, so every seeded field differs between
        // the two dimmers: nosignalscene becomes 11 and 12.
        const int n = seeds.size() + 1;
        config.name = QStringLiteral("Seeded %1").arg(n);
        config.ip = address;
        config.address = address;
        config.nosignalscene = quint8(10 + n);
        SceneConfig scene;
        for (int c = 0; c < SceneConfig::LevelCount; ++c)
            scene.channels[c] = quint8(c * 10 + n);
        config.setScene(40 + n, scene);
        config.programscenes = {quint8(n), 5, 41};
        config.curves[3].values[100] = quint16(500 + n);
        config.channels[7].maxcurrent = quint8(n);
        // Written into the directory the simulator gets as --state, under a name made of the
        // address; QSaveFile replaces the file only on commit.
        QSaveFile file(QDir(state.path()).filePath(address.toString() + ".cfg707"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config.toJson());
        QVERIFY(file.commit());
        seeds.append(config);
    }

    SimProcess sim;
    QVERIFY2(sim.start({"--address", first.toString(), "--count", "2", "--state", state.path()}),
             qPrintable(sim.log()));

    ManagerRun run;
    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    const qint64 start = run.now();
    // Listed second first: createInfoWidgets keeps this order, while the downloads may end in
    // either order.
    QVERIFY(connectAndWait(
        run, {qMakePair(device(second), QString()), qMakePair(device(first), QString())}, true));
    // The last argument true asks connectTo for the automatic download; appendConfig then comes
    // once per dimmer.
    QTRY_COMPARE_WITH_TIMEOUT(configs.size(), 2, 30000);
    // Both at once: each configuration whole, in whichever order they end.
    QList<DimmerConfig> received;
    for (const QList<QVariant> &signal : qAsConst(configs))
        received.append(signal.at(0).value<DimmerConfig>());
    // Sorted by address so the compare does not depend on which download ended first.
    std::sort(received.begin(), received.end(), [](const DimmerConfig &a, const DimmerConfig &b) {
        return a.ip.toIPv4Address() < b.ip.toIPv4Address();
    });
    QCOMPARE(received.at(0), seeds.at(0));
    QCOMPARE(received.at(1), seeds.at(1));

    // Waits for the download round's closing hideWait, the last event that does not come from
    // polls.
    QTRY_VERIFY_WITH_TIMEOUT(run.sequence({"deviceStatus", "connectionError"}).endsWith("hideWait"),
                             SignalTimeoutMs);
    // The wait box counts the dimmers done and closes after the last one.
    COMPARE_LISTS(run.sequence({"deviceStatus", "connectionError", "appendConfig"}),
                  QStringList({"showWait:Connecting. Please wait.|0",
                               "createInfoWidgets:127.0.41.2,127.0.41.1", "hideWait",
                               "showWait:Downloading configurations. Please wait|0",
                               "showWait:Downloading configurations. Please wait\n1 of 2 dimmers|0",
                               "hideWait"}));
    // With polls left out, index 4 is the first appendConfig, right after the download box opened;
    // only its name is checked, since either dimmer may finish first.
    QCOMPARE(run.sequence({"deviceStatus", "connectionError"}).mid(4, 1).value(0).left(13),
             QStringLiteral("appendConfig:"));
    // The download waits 1.5 s after the connection.
    const auto downloading =
        run.eventsNamed("showWait", "Downloading configurations. Please wait|");
    QCOMPARE(downloading.size(), 1);
    // Measured from just before the connect call; the 1400 ms bound leaves 100 ms of timer slack
    // against the 1.5-second pause.
    QVERIFY2(downloading.first().ms - start >= 1400,
             qPrintable(QString::number(downloading.first().ms - start)));
}

void TestConnectionManager::laterRoundDoesNotDownloadAgain()
{
    // A corrected password, or a dimmer added by its address, connects in a
    // round of its own while the first dimmers stay connected: the new one is
    // downloaded, the ones downloaded before are not asked (and overwritten)
    // again.
    const QHostAddress first("127.0.41.11");
    const QHostAddress second("127.0.41.12");
    SimProcess sim;
    QVERIFY2(sim.start({"--address", first.toString(), "--count", "2"}), qPrintable(sim.log()));

    ManagerRun run;
    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QVERIFY(connectAndWait(run, {qMakePair(device(first), QString())}, true));
    QTRY_COMPARE_WITH_TIMEOUT(configs.size(), 1, 30000);
    QCOMPARE(configs.at(0).at(0).value<DimmerConfig>().ip, first);

    // Made after the first round, so its two hideWaits are the second round's connection box and
    // download box.
    QSignalSpy hide(&run, &ManagerRun::hideWait);
    QVERIFY(connectAndWait(run, {qMakePair(device(second), QString())}, true));
    QTRY_COMPARE_WITH_TIMEOUT(configs.size(), 2, 30000);
    QCOMPARE(configs.at(1).at(0).value<DimmerConfig>().ip, second);
    // The download round ends with its own hideWait, and nothing follows it.
    QTRY_VERIFY_WITH_TIMEOUT(hide.size() >= 2, 30000);
    // Checked after the download box closed: downloading the first dimmer again would have added a
    // third configuration.
    QCOMPARE(configs.size(), 2);
}

void TestConnectionManager::failingCurveReadRetriesAndSparesOthers_data()
{
    QTest::addColumn<QString>("faulty");
    QTest::addColumn<QString>("healthy");
    QTest::addColumn<bool>("faultyFirst");
    // Both orders, so the outcome cannot rest on which dimmer's download starts first.
    QTest::newRow("faulty device first") << "127.0.42.1"
                                         << "127.0.42.2" << true;
    QTest::newRow("faulty device second") << "127.0.42.11"
                                          << "127.0.42.12" << false;
}

void TestConnectionManager::failingCurveReadRetriesAndSparesOthers()
{
    QFETCH(QString, faulty);
    QFETCH(QString, healthy);
    QFETCH(bool, faultyFirst);

    // Every curve request of this dimmer is refused.
    SimProcess broken;
    // --refuse-all with --fault-commands 7 makes the simulator refuse every request of command 7;
    // the expected message below shows these are the curve reads.
    QVERIFY2(broken.start({"--address", faulty, "--refuse-all", "--fault-commands", "7"}),
             qPrintable(broken.log()));
    SimProcess sound;
    QVERIFY2(sound.start({"--address", healthy}), qPrintable(sound.log()));

    ManagerRun run;
    const int mark = logMark();
    QList<DevicePassword> devices = {qMakePair(device(QHostAddress(faulty)), QString()),
                                     qMakePair(device(QHostAddress(healthy)), QString())};
    if (!faultyFirst)
        std::swap(devices[0], devices[1]);
    QSignalSpy errors(&run, &ManagerRun::errorOccured);
    QVERIFY(connectAndWait(run, devices, true));
    // 60 seconds, because the error comes only after the failed attempt and its retry.
    QVERIFY(errors.wait(60000));
    QTRY_VERIFY_WITH_TIMEOUT(run.sequence({"deviceStatus", "connectionError"}).endsWith("hideWait"),
                             SignalTimeoutMs);

    // Whichever comes first, the faulty dimmer's failure stops only its own
    // download: the healthy one is done before the faulty one's retry ends.
    const QString abort =
        QStringLiteral("errorOccured:Error while downloading configuration from device. Abort\n") +
        faulty + QStringLiteral(": stopped at curve 0 (refused by the dimmer)");
    const QStringList expected = {
        "showWait:Downloading configurations. Please wait|0", "appendConfig:" + healthy,
        "showWait:Downloading configurations. Please wait\n1 of 2 dimmers|0", abort, "hideWait"};
    QStringList seen = run.sequence({"deviceStatus", "connectionError"});
    // mid(3) skips the connection round's showWait, createInfoWidgets and hideWait.
    COMPARE_LISTS(seen.mid(3), expected);

    // One failed attempt and its retry for the faulty dimmer, one download of the healthy one.
    QCOMPARE(countLog(mark, {"no get curves"}), 2);
    // The difference keeps only the positive "get config" messages: two attempts on the faulty
    // dimmer plus one healthy download make 3.
    QCOMPARE(countLog(mark, {"get config"}) - countLog(mark, {"no get config"}), 3);
}

void TestConnectionManager::downloadConfigFailure()
{
    SimProcess broken;
    // Command 5 refused: per the expected message, the download stops at the first scene block.
    QVERIFY2(broken.start({"--address", "127.0.42.21", "--refuse-all", "--fault-commands", "5"}),
             qPrintable(broken.log()));
    ManagerRun run;
    const QHostAddress addr("127.0.42.21");
    const int mark = logMark();
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, false));
    // Created after connecting, so only the download's error is caught.
    QSignalSpy errors(&run, &ManagerRun::errorOccured);
    run.call([addr](ConnectionManager *m) { m->downloadConfig(addr); });
    QVERIFY(errors.wait(SignalTimeoutMs));
    // Here the wait box closes before the error is shown, so hideWait comes before errorOccured.
    COMPARE_LISTS(run.sequence({"deviceStatus", "connectionError"}).mid(3),
                  QStringList({"showWait:Downloading configuration. Please wait|0", "hideWait",
                               "errorOccured:Error while downloading configuration\n127.0.42.21: "
                               "stopped at scene block 1 (refused by the dimmer)"}));
    // Exactly one failed scene read: an explicit download of one dimmer is not attempted a second
    // time, unlike the automatic download above.
    QCOMPARE(countLog(mark, {"no get scene"}), 1);
}

void TestConnectionManager::sendConfigSameAddress()
{
    SimProcess sim;
    const QHostAddress addr("127.0.43.1");
    QVERIFY2(sim.start({"--address", addr.toString()}), qPrintable(sim.log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, false));

    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QVERIFY(downloadAndWait(run, addr));
    QCOMPARE(configs.size(), 1);
    DimmerConfig config = configs.takeFirst().at(0).value<DimmerConfig>();
    QCOMPARE(config.ip, addr);

    // Fields changed in the scenes, the program, a curve and a channel setting, so the read-back
    // covers every part of the upload.
    config.name = QStringLiteral("Sent back");
    SceneConfig scene;
    for (int c = 0; c < SceneConfig::LevelCount; ++c)
        scene.channels[c] = quint8(255 - c);
    config.setScene(100, scene);
    config.programscenes = {100, 3};
    config.curves[9].values[255] = 777;
    config.channels[23].dmxlimit = 200;

    QSignalSpy hide(&run, &ManagerRun::hideWait);
    // Index into the event list, so only the events from the upload on are inspected.
    const int before = run.events().size();
    run.call([addr, config](ConnectionManager *m) { m->sendConfig(addr, config); });
    QVERIFY(hide.wait(SignalTimeoutMs));
    QVERIFY(downloadAndWait(run, addr));
    QCOMPARE(configs.size(), 1);
    // A fresh download after the upload equals the record that was sent, changes included.
    QCOMPARE(configs.takeFirst().at(0).value<DimmerConfig>(), config);

    QStringList sent;
    for (const auto &e : run.events().mid(before)) {
        if (e.name != "deviceStatus" && e.name != "connectionError")
            sent.append(e.name + ":" + e.detail);
    }
    // In this join hideWait appears as "hideWait:" because its detail is empty; only the upload
    // box's two entries are compared, since the download box's events follow them.
    COMPARE_LISTS(
        sent.mid(0, 2),
        QStringList({"showWait:Sending configuration to 127.0.43.1 [Sent back]. Please wait|0",
                     "hideWait:"}));
    // Same address: no reconnection, so no removeConnection and no error.
    QVERIFY(run.eventsNamed("removeConnection").isEmpty());
    QVERIFY(run.eventsNamed("errorOccured").isEmpty());
}

void TestConnectionManager::sendConfigNewAddress()
{
    QTemporaryDir state;
    QVERIFY(state.isValid());
    const QHostAddress oldAddr("127.0.44.1");
    const QHostAddress newAddr("127.0.44.9");
    SimProcess sim;
    QVERIFY2(sim.start({"--address", oldAddr.toString(), "--password", "1234", "--restart-delay-ms",
                        "300", "--state", state.path()}),
             qPrintable(sim.log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(oldAddr, true), QStringLiteral("1234"))}, false));

    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QVERIFY(downloadAndWait(run, oldAddr));
    QCOMPARE(configs.size(), 1);
    DimmerConfig config = configs.takeFirst().at(0).value<DimmerConfig>();
    // passwords is on because the dimmer was started with --password, so the record carries the
    // admin password that the reconnection will use.
    QVERIFY(config.passwords);
    config.name = QStringLiteral("Moved");
    config.ip = newAddr;
    // The dimmer is reconnected with the password the record gives it.
    config.admin = QStringLiteral("4321");

    const int mark = logMark();
    const int before = run.events().size();
    run.call([oldAddr, config](ConnectionManager *m) { m->sendConfig(oldAddr, config); });
    // A status from the new address shows that the manager reconnected there.
    QVERIFY(waitForStatus(run, newAddr, 30000));

    QStringList seen;
    QList<ManagerRun::Event> events = run.events().mid(before);
    for (const auto &e : events) {
        if (e.name != "deviceStatus" && e.name != "connectionError")
            seen.append(e.name + ":" + e.detail);
    }
    // The upload box, the old connection removed, the new one shown, then a separate reconnect
    // box.
    COMPARE_LISTS(
        seen,
        QStringList({"showWait:Sending configuration to 127.0.44.1 [Moved]. Please wait|0",
                     "hideWait:", "removeConnection:127.0.44.1", "createInfoWidgets:127.0.44.9",
                     "showWait:Reconnecting...|0", "hideWait:"}));
    qint64 created = 0;
    qint64 reconnecting = 0;
    for (const auto &e : events) {
        if (e.name == "createInfoWidgets")
            created = e.ms;
        if (e.detail.startsWith("Reconnecting"))
            reconnecting = e.ms;
    }
    // The reconnect box must come at least 450 ms after the new widget appeared.
    QVERIFY2(reconnecting - created >= 450, qPrintable(QString::number(reconnecting - created)));

    // The old connection is gone for good: no reconnection to the old address,
    // no error reported for it, and its polls stop.
    QTest::qWait(1000);
    // Counted from before the upload, so an attempt on the old address at any time would show.
    QCOMPARE(countLog(mark, {"Try reconnect", oldAddr.toString()}), 0);
    QVERIFY(run.eventsNamed("connectionError", oldAddr.toString()).isEmpty());
    const int oldPolls = run.eventsNamed("deviceStatus", oldAddr.toString()).size();
    QVERIFY(waitForStatus(run, newAddr, 10000));
    // No new status from the old address while waiting for another one from the new address.
    QCOMPARE(run.eventsNamed("deviceStatus", oldAddr.toString()).size(), oldPolls);
    QVERIFY(run.eventsNamed("removeConnection", newAddr.toString()).isEmpty());
}

void TestConnectionManager::clearErrors_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("cleared");
    // An unknown address: the call does nothing at all, not even log "not send".
    QTest::newRow("connected dimmer") << "127.0.45.1" << true;
    QTest::newRow("unknown address") << "127.0.45.99" << false;
}

void TestConnectionManager::clearErrors()
{
    QFETCH(QString, target);
    QFETCH(bool, cleared);
    const QHostAddress addr("127.0.45.1");
    SimProcess sim;
    // --alarm 3:overload raises an overload alarm on channel 3, which appears at index 2 of
    // status.errors.overload.
    QVERIFY2(sim.start({"--address", addr.toString(), "--alarm", "3:overload"}),
             qPrintable(sim.log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, false));
    StatusInfo status;
    QVERIFY(waitForStatus(run, addr, SignalTimeoutMs, &status));
    QVERIFY(status.errors.anyError);
    QVERIFY(status.errors.overload.at(2));

    const int mark = logMark();
    const int before = run.events().size();
    const QHostAddress targetAddr(target);
    // sync returns once clearErrors has returned on the worker; the log word comes only with the
    // dimmer's reply.
    run.sync([targetAddr](ConnectionManager *m) { m->clearErrors(targetAddr); });
    // The answer comes later; the call itself never waits for it.
    if (cleared)
        QTRY_COMPARE_WITH_TIMEOUT(countLogExactly(mark, "send"), 1, SignalTimeoutMs);
    else
        QTest::qWait(1500);
    QCOMPARE(countLogExactly(mark, "send"), cleared ? 1 : 0);
    QCOMPARE(countLogExactly(mark, "not send"), 0);

    QVERIFY(waitForStatus(run, addr, SignalTimeoutMs, &status));
    // A fresh status after the command: alarms gone when cleared, still set otherwise.
    QCOMPARE(bool(status.errors.anyError), !cleared);
    QCOMPARE(bool(status.errors.overload.at(2)), !cleared);
    // The command reports nothing but its log word.
    QStringList others;
    for (const auto &e : run.events().mid(before)) {
        if (e.name != "deviceStatus")
            others.append(e.name);
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(',')));
}

void TestConnectionManager::changeDescription()
{
    const QHostAddress addr("127.0.45.11");
    SimProcess sim;
    QVERIFY2(sim.start({"--address", addr.toString(), "--password", "77"}), qPrintable(sim.log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr, true), QStringLiteral("77"))}, false));
    QSignalSpy hide(&run, &ManagerRun::hideWait);
    run.call([addr](ConnectionManager *m) { m->changeDescription(addr, "Balcony rail"); });
    QVERIFY(hide.wait(SignalTimeoutMs));
    // After the connection round, only the change's box opens and closes, with no error.
    COMPARE_LISTS(run.sequence({"deviceStatus", "connectionError"}).mid(3),
                  QStringList({"showWait:Changing device label to Balcony rail|0", "hideWait"}));
    StatusInfo status;
    QVERIFY(waitForStatus(run, addr, SignalTimeoutMs, &status));
    QCOMPARE(status.name, QStringLiteral("Balcony rail"));

    // A dimmer that refuses the label: the wait box closes, then the error.
    sim.send("fault commands 8");
    sim.send("fault refuse on");
    QSignalSpy errors(&run, &ManagerRun::errorOccured);
    run.call([addr](ConnectionManager *m) { m->changeDescription(addr, "Refused"); });
    QVERIFY(errors.wait(SignalTimeoutMs));
    QCOMPARE(errors.first().first().toString(),
             QStringLiteral("Error. Description didn't changed!"));
    // mid(5) skips the connection round and the first change's two events; the refused change
    // closes its box before the error appears.
    COMPARE_LISTS(run.sequence({"deviceStatus", "connectionError"}).mid(5),
                  QStringList({"showWait:Changing device label to Refused|0", "hideWait",
                               "errorOccured:Error. Description didn't changed!"}));
}

void TestConnectionManager::lostConnectionComesBack_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::newRow("open dimmer") << "127.0.46.1"
                                 << "";
    QTest::newRow("protected dimmer") << "127.0.46.11"
                                      << "2468";
}

void TestConnectionManager::lostConnectionComesBack()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    const QHostAddress addr(address);
    QStringList arguments = {"--address", address};
    if (!password.isEmpty())
        arguments << "--password" << password;

    // In a unique_ptr so the process can be killed and a new one started on the same address.
    auto sim = std::make_unique<SimProcess>();
    QVERIFY2(sim->start(arguments), qPrintable(sim->log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr, !password.isEmpty()), password)}, false));
    QVERIFY(waitForStatus(run, addr, SignalTimeoutMs));

    const int mark = logMark();
    QSignalSpy errors(&run, &ManagerRun::connectionError);
    int exitCode = 0;
    QProcess::ExitStatus exitStatus;
    // The killed process's sockets are closed by the system, so the manager sees
    // RemoteHostClosedError.
    QVERIFY(sim->stop(SIGKILL, exitCode, exitStatus));
    const qint64 killed = run.now();
    QVERIFY(errors.wait(SignalTimeoutMs));
    QCOMPARE(errors.first().at(0).value<QHostAddress>(), addr);
    QCOMPARE(errors.first().at(1).value<QAbstractSocket::SocketError>(),
             QAbstractSocket::RemoteHostClosedError);

    // While the dimmer is away, attempts come further and further apart.
    QTest::qWait(3000);
    // Each later attempt fails with ConnectionRefusedError, since nothing listens on the address
    // any more.
    const QString refused =
        QStringLiteral("%1|%2").arg(address).arg(QAbstractSocket::ConnectionRefusedError);
    QList<qint64> times;
    for (const auto &e : run.eventsNamed("connectionError", refused)) {
        if (e.ms >= killed)
            times.append(e.ms);
    }
    // With delays 0, 250, 500, 1000 and 2000 ms, attempts fall at about 0, 250, 750 and 1750 ms,
    // so 3 to 8 refusals in this window allows for timing slack either way.
    QVERIFY2(times.size() >= 3 && times.size() <= 8, qPrintable(QString::number(times.size())));
    for (int i = 1; i < times.size(); ++i) {
        const qint64 gap = times.at(i) - times.at(i - 1);
        const int planned = ConnectionManager::reconnectDelayMs(i);
        // The gap between refusals i-1 and i must be at least 80 percent of reconnectDelayMs(i):
        // 400 ms for i = 2.
        QVERIFY2(gap >= planned * 8 / 10,
                 qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(gap)));
    }
    const int tries = countLog(mark, {"Try reconnect", address});
    // One "Try reconnect" line per refusal, plus at most one attempt still under way.
    QVERIFY2(tries >= times.size() && tries <= times.size() + 1,
             qPrintable(QString::number(tries)));

    // Back again: polling resumes by itself (after a new log-in where needed).
    // (A log-in may have failed before: a dying dimmer can still take a
    // connection in and close it a moment later.)
    const int restarted = logMark();
    sim = std::make_unique<SimProcess>();
    QVERIFY2(sim->start(arguments), qPrintable(sim->log()));
    // trigger false: the manager's own timer has to resume polling, nothing asks it to.
    QVERIFY(waitForStatus(run, addr, 20000, nullptr, false));
    // A protected dimmer needs exactly one new log-in, an open one none.
    QCOMPARE(countLog(restarted, {"Log in again", address}), password.isEmpty() ? 0 : 1);
    QCOMPARE(countLog(restarted, {"Log in refused"}), 0);
}

void TestConnectionManager::timeoutGivesOnlyConnectionError()
{
    const QHostAddress addr("127.0.47.1");
    SimProcess sim;
    // --no-answer: the simulator takes the connection but never replies, so every poll times out.
    QVERIFY2(sim.start({"--address", addr.toString(), "--no-answer"}), qPrintable(sim.log()));
    ManagerRun run;
    const int mark = logMark();
    QSignalSpy reconnects(&run, &ManagerRun::reconnect);
    QSignalSpy errors(&run, &ManagerRun::connectionError);
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, false));
    QVERIFY(errors.wait(SignalTimeoutMs));
    QCOMPARE(errors.first().at(0).value<QHostAddress>(), addr);
    QCOMPARE(errors.first().at(1).value<QAbstractSocket::SocketError>(),
             QAbstractSocket::SocketTimeoutError);

    // One more poll: still nothing but time-outs.
    run.call([](ConnectionManager *m) { m->pollNow(); });
    QTRY_VERIFY_WITH_TIMEOUT(errors.size() >= 2, SignalTimeoutMs);
    for (const auto &e : qAsConst(errors))
        QCOMPARE(e.at(1).value<QAbstractSocket::SocketError>(),
                 QAbstractSocket::SocketTimeoutError);
    // A time-out keeps the connection: no reconnect signal and no reconnect attempt, unlike a
    // closed connection.
    QCOMPARE(reconnects.size(), 0);
    QCOMPARE(countLog(mark, {"Try reconnect"}), 0);
    // deviceStatus is kept in this sequence, so its absence shows that no status ever came.
    COMPARE_LISTS(run.sequence({"connectionError"}),
                  QStringList({"showWait:Connecting. Please wait.|0",
                               "createInfoWidgets:127.0.47.1", "hideWait"}));
}

void TestConnectionManager::removeLastDevice_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("removeAs");
    QTest::addColumn<bool>("removed");
    QTest::newRow("same address") << "127.0.48.1"
                                  << "127.0.48.1" << true;
    // Only an equal address matches, not the same IPv4 value in another form.
    QTest::newRow("mapped form") << "127.0.48.11"
                                 << "::ffff:127.0.48.11" << false;
}

void TestConnectionManager::removeLastDevice()
{
    QFETCH(QString, address);
    QFETCH(QString, removeAs);
    QFETCH(bool, removed);
    const QHostAddress addr(address);
    SimProcess sim;
    QVERIFY2(sim.start({"--address", address}), qPrintable(sim.log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, false));
    QVERIFY(waitForStatus(run, addr, SignalTimeoutMs));

    const int before = run.events().size();
    const QHostAddress target(removeAs);
    // sync, so the removal is over before the wait starts.
    run.sync([target](ConnectionManager *m) { m->removeDeviceConnection(target); });
    // A full poll period of the timer: a remaining connection is polled within it.
    QCOMPARE(waitForStatus(run, addr, ConnectionManager::StatusIntervalMs + 2000, nullptr, false),
             !removed);

    // Inspects the manager's own children on its thread: the status timer must stay active with no
    // device left, and the socket count shows whether the connection went away.
    bool timerRunning = false;
    int sockets = -1;
    run.sync([&timerRunning, &sockets](ConnectionManager *m) {
        for (QTimer *timer : m->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            timerRunning =
                timerRunning ||
                (timer->isActive() && timer->interval() == ConnectionManager::StatusIntervalMs);
        // Searched recursively, unlike the timer search above, so a socket owned by another child
        // also counts.
        sockets = m->findChildren<QTcpSocket *>().size();
    });
    QVERIFY(timerRunning);
    QCOMPARE(sockets, removed ? 0 : 1);
    if (removed) {
        // Nothing was emitted for the removal.
        QCOMPARE(run.events().size(), before);
    }
}

void TestConnectionManager::searchWithDiscoveryAddresses()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.49.1", "--count", "2"}), qPrintable(sim.log()));
    SimProcess secured;
    QVERIFY2(secured.start({"--address", "127.0.49.5", "--password", "31", "--channels", "12",
                            "--name", "Secured"}),
             qPrintable(secured.log()));
    ManagerRun run;
    // A search ends every connection there is.
    QVERIFY(connectAndWait(run, {qMakePair(device(ip("127.0.49.1")), QString())}, false));

    // The search reads this variable; the entry that is not an address is skipped and only the two
    // simulator addresses are asked.
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.49.1, 127.0.49.5,not-an-address");
    QSignalSpy found(&run, &ManagerRun::devicesFound);
    const int before = run.events().size();
    run.call([](ConnectionManager *m) { m->searchDevices(); });
    QVERIFY(found.wait(SignalTimeoutMs));
    // Unset right after the result, so later tests do not search these addresses.
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
    QTRY_VERIFY_WITH_TIMEOUT(run.sequence({"deviceStatus", "connectionError"}).endsWith("hideWait"),
                             SignalTimeoutMs);

    // Sorted by address, since replies may come in any order.
    QList<DeviceInfo> devices = found.first().at(0).value<QList<DeviceInfo>>();
    QCOMPARE(found.first().at(1).toBool(), false);
    std::sort(devices.begin(), devices.end(), [](const DeviceInfo &a, const DeviceInfo &b) {
        return a.address.toIPv4Address() < b.address.toIPv4Address();
    });
    QCOMPARE(devices.size(), 2);
    // Compared as IPv4 values, so the form in which an address was reported does not matter.
    QCOMPARE(devices.at(0).address.toIPv4Address(), ip("127.0.49.1").toIPv4Address());
    QCOMPARE(devices.at(0).name, QStringLiteral("ZQ707 sim 1"));
    QCOMPARE(devices.at(0).channelCount, 24);
    QCOMPARE(devices.at(0).loginRequired, false);
    QCOMPARE(devices.at(1).address.toIPv4Address(), ip("127.0.49.5").toIPv4Address());
    QCOMPARE(devices.at(1).name, QStringLiteral("Secured"));
    QCOMPARE(devices.at(1).channelCount, 12);
    QCOMPARE(devices.at(1).loginRequired, true);

    QStringList seen;
    for (const auto &e : run.events().mid(before)) {
        if (e.name != "deviceStatus" && e.name != "connectionError")
            seen.append(e.name);
    }
    // Only the search's own events: its box, the result, the box closing; the earlier connection
    // ends without a removeConnection.
    COMPARE_LISTS(seen, QStringList({"showWait", "devicesFound", "hideWait"}));
    QCOMPARE(run.eventsNamed("showWait").last().detail,
             QStringLiteral("Searching devices. Please wait.|0"));

    int sockets = -1;
    run.sync(
        [&sockets](ConnectionManager *m) { sockets = m->findChildren<QTcpSocket *>().size(); });
    // No socket left after the search, the earlier connection's included.
    QCOMPARE(sockets, 0);
}

// ---------------------------------------------------------------------------
// Uploads, log-ins, downloads and searches that went wrong before

void TestConnectionManager::uploadTakesNewPassword_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("oldPassword");
    // An empty old password: the dimmer starts unprotected and the upload turns passwords on.
    QTest::newRow("passwords turned on") << "127.0.140.1"
                                         << "";
    QTest::newRow("admin password changed") << "127.0.140.11"
                                            << "1234";
}

void TestConnectionManager::uploadTakesNewPassword()
{
    QFETCH(QString, address);
    QFETCH(QString, oldPassword);
    const QHostAddress addr(address);
    QTemporaryDir state;
    QVERIFY(state.isValid());
    QStringList arguments = {"--address", address, "--state", state.path()};
    auto sim = std::make_unique<SimProcess>();
    // The first start may carry the old password, while the restart below passes only the state
    // directory, so the dimmer then holds whatever the upload stored.
    QVERIFY2(sim->start(oldPassword.isEmpty() ? arguments
                                              : arguments + QStringList{"--password", oldPassword}),
             qPrintable(sim->log()));

    ManagerRun run;
    QVERIFY(
        connectAndWait(run, {qMakePair(device(addr, !oldPassword.isEmpty()), oldPassword)}, false));
    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QVERIFY(downloadAndWait(run, addr));
    QCOMPARE(configs.size(), 1);
    DimmerConfig config = configs.first().at(0).value<DimmerConfig>();
    config.passwords = true;
    config.admin = QStringLiteral("4321");

    const int mark = logMark();
    QSignalSpy hide(&run, &ManagerRun::hideWait);
    run.call([addr, config](ConnectionManager *m) { m->sendConfig(addr, config); });
    QVERIFY(hide.wait(30000));
    // No error from the upload, though the dimmer now wants a password the manager was never given
    // in connectTo.
    QVERIFY(run.eventsNamed("errorOccured").isEmpty());
    // The dimmer asks for the new password at once; the manager gives it.
    QVERIFY(waitForStatus(run, addr, SignalTimeoutMs));

    // After a restart the connection comes back with the new password.
    sim.reset();
    // Taken after the old process ended, so only log-ins to the new process count.
    const int restarted = logMark();
    sim = std::make_unique<SimProcess>();
    QVERIFY2(sim->start(arguments), qPrintable(sim->log()));
    QVERIFY(waitForStatus(run, addr, 20000));
    QVERIFY(countLog(restarted, {"Log in again", address}) >= 1);
    QCOMPARE(countLog(mark, {"Log in refused"}), 0);
    // No LoginRefusedError reported either, which would show here as a connectionError.
    QVERIFY(run.eventsNamed("connectionError", QStringLiteral("%1|%2").arg(address).arg(
                                                   ConnectionManager::LoginRefusedError))
                .isEmpty());
}

void TestConnectionManager::refusedReloginIsReported()
{
    const QString address = QStringLiteral("127.0.141.1");
    const QHostAddress addr(address);
    QTemporaryDir state;
    QVERIFY(state.isValid());
    auto sim = std::make_unique<SimProcess>();
    QVERIFY2(sim->start({"--address", address, "--password", "1234", "--state", state.path()}),
             qPrintable(sim->log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr, true), QStringLiteral("1234"))}, false));
    QVERIFY(waitForStatus(run, addr, SignalTimeoutMs));

    // Back with a password changed behind the manager's back.
    sim.reset();
    const int mark = logMark();
    // Any status recorded after this time would mean the manager got past the refused log-in.
    const qint64 since = run.now();
    sim = std::make_unique<SimProcess>();
    QVERIFY2(sim->start({"--address", address, "--password", "5555", "--state", state.path()}),
             qPrintable(sim->log()));
    const QString refused =
        QStringLiteral("%1|%2").arg(address).arg(ConnectionManager::LoginRefusedError);
    // The refusal comes as a connectionError whose detail holds LoginRefusedError as a number, in
    // the same form as socket errors.
    QTRY_VERIFY_WITH_TIMEOUT(!run.eventsNamed("connectionError", refused).isEmpty(), 20000);
    QVERIFY(countLog(mark, {"Log in refused", address}) >= 1);

    // Every later poll says so again (the panel gives up on the dimmer after
    // enough of them), and no status comes.
    const int before = run.eventsNamed("connectionError", refused).size();
    // Three queued polls, each expected to report the refusal again.
    for (int i = 0; i < 3; ++i)
        run.call([](ConnectionManager *m) { m->pollNow(); });
    QTRY_VERIFY_WITH_TIMEOUT(run.eventsNamed("connectionError", refused).size() >= before + 3,
                             SignalTimeoutMs);
    for (const auto &e : run.eventsNamed("deviceStatus", address))
        QVERIFY(e.ms < since);
}

void TestConnectionManager::sceneRepliesCheckedOneByOne_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<bool>("accepted");
    // The "short, then long" and "long, then short" rows keep the total of the first two or last
    // two blocks at 2 x 896 = 1792 bytes, so only a check of each reply on its own catches them.
    QTest::newRow("whole blocks") << "127.0.142.1" << QList<int>{896, 896, 896, 896} << true;
    QTest::newRow("short, then long") << "127.0.142.2" << QList<int>{895, 897, 896, 896} << false;
    QTest::newRow("long, then short") << "127.0.142.3" << QList<int>{896, 896, 900, 892} << false;
    QTest::newRow("short last") << "127.0.142.4" << QList<int>{896, 896, 896, 895} << false;
}

void TestConnectionManager::sceneRepliesCheckedOneByOne()
{
    QFETCH(QString, address);
    QFETCH(QList<int>, sizes);
    QFETCH(bool, accepted);
    const QHostAddress addr(address);

    DimmerConfig config;
    config.ip = addr;
    config.address = addr;
    config.name = QStringLiteral("Fake");
    // Each scene gets levels s + c, so a block shifted by even one byte would give different
    // scenes.
    for (int s = 0; s < DimmerConfig::SceneCount; ++s) {
        SceneConfig scene;
        for (int c = 0; c < SceneConfig::LevelCount; ++c)
            scene.channels[c] = quint8(s + c);
        config.setScene(s, scene);
    }
    // The fake takes the simulator's place so that every scene block's reply size can be set.
    FakeDimmer dimmer(addr, config, sizes);
    QVERIFY(dimmer.listen());

    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, false));
    const int mark = logMark();
    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QSignalSpy errors(&run, &ManagerRun::errorOccured);
    QVERIFY(downloadAndWait(run, addr));
    QTest::qWait(100); // the error follows the hideWait
    if (accepted) {
        QCOMPARE(configs.size(), 1);
        QCOMPARE(configs.first().at(0).value<DimmerConfig>().scenes, config.scenes);
        QCOMPARE(errors.size(), 0);
    } else {
        QCOMPARE(configs.size(), 0);
        // Exactly one error and one "no get scene": the download stops at the first bad block.
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, SignalTimeoutMs);
        const QString message = errors.first().at(0).toString();
        QCOMPARE(message.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Error while downloading configuration"));
        QVERIFY2(message.section(QLatin1Char('\n'), 1)
                     .startsWith(addr.toString() + ": stopped at scene block "),
                 qPrintable(message));
        QCOMPARE(countLog(mark, {"no get scene"}), 1);
    }
}

void TestConnectionManager::retrySurvivesLateAnswer()
{
    const QString address = QStringLiteral("127.0.143.1");
    const QHostAddress addr(address);
    // The first curve answer comes past the answer budget; later ones in time.
    SimProcess sim;
    QVERIFY2(sim.start({"--address", address, "--late-answers", "--fault-commands", "7"}),
             qPrintable(sim.log()));
    ManagerRun run;
    const int mark = logMark();
    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, true));
    // Once the first curve read is logged, late answers are switched off, so the retry is answered
    // in time.
    QVERIFY2(sim.waitForOutput("read curve 0", 30000), qPrintable(sim.log()));
    sim.send("fault late off");

    QVERIFY(configs.wait(60000));
    QTRY_VERIFY_WITH_TIMEOUT(run.sequence({"deviceStatus", "connectionError"}).endsWith("hideWait"),
                             SignalTimeoutMs);
    QVERIFY(run.eventsNamed("errorOccured").isEmpty());
    // One failed curve read followed by a successful retry, and no error reported.
    QCOMPARE(countLog(mark, {"no get curves"}), 1);
    // The late answer to the first attempt arrives during the retry and has to be dropped rather
    // than taken as the retry's reply.
    QVERIFY(countLog(mark, {"late answer dropped"}) >= 1);
    // The wait for the late answer is no connection error of its own: the
    // only one is the time-out of the failed read.
    QCOMPARE(run.eventsNamed("connectionError").size(), 1);
}

void TestConnectionManager::searchWindowHoldsUnderFlood()
{
    const QHostAddress flooder("127.0.144.1");
    // Eight seconds of flood, longer than the search itself, so the reader's queue stays full
    // throughout.
    DatagramFlood flood(flooder, 8000);
    QVERIFY(flood.isBound());
    ManagerRun run;
    // Only the flooding address is searched, so every datagram the manager receives is noise.
    run.sync([flooder](ConnectionManager *m) { m->setDiscoveryTargets({flooder}); });

    QSignalSpy found(&run, &ManagerRun::devicesFound);
    QElapsedTimer timer;
    timer.start();
    run.call([](ConnectionManager *m) { m->searchDevices(); });
    QVERIFY(found.wait(20000));
    const qint64 took = timer.elapsed();
    QVERIFY(flood.sent() > 0);
    // No devices: none of the noise datagrams is taken for a dimmer.
    QVERIFY(found.first().at(0).value<QList<DeviceInfo>>().isEmpty());
    // The first answer at once, then the collection window, then one pass.
    QVERIFY2(took < DeviceSearch::CollectMs + 1500, qPrintable(QString::number(took)));
}

void TestConnectionManager::sendConfigRefusesBadConfig_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("ip") << "127.0.145.1"
                        << "ip"
                        << "0.0.0.0"
                        << "ip: 0.0.0.0 is not a usable device address";
    QTest::newRow("netmask") << "127.0.145.2"
                             << "netmask"
                             << "255.0.255.0"
                             << "netmask: 255.0.255.0 is not a valid network mask";
    // 65 steps, one more than the 64 the message names.
    QTest::newRow("program") << "127.0.145.3"
                             << "programscenes"
                             << "65"
                             << "programscenes: 65 steps, at most 64";
    // A letter among the password's digits.
    QTest::newRow("password") << "127.0.145.4"
                              << "admin"
                              << "12a"
                              << "admin: \"12a\" is not a password of digits 0..10000";
}

void TestConnectionManager::sendConfigRefusesBadConfig()
{
    QFETCH(QString, address);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const QHostAddress addr(address);
    SimProcess sim;
    QVERIFY2(sim.start({"--address", address}), qPrintable(sim.log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, false));

    DimmerConfig config;
    config.ip = addr;
    // One field is set wrong per row; the address stays the connected one.
    if (field == "ip") {
        config.ip = QHostAddress(value);
    } else if (field == "netmask") {
        config.netmask = QHostAddress(value);
    } else if (field == "programscenes") {
        config.programscenes.clear();
        for (int i = 0; i < value.toInt(); ++i)
            config.programscenes.append(quint8(i % DimmerConfig::SceneCount));
    } else {
        config.admin = value;
    }

    sim.mark();
    const int before = run.events().size();
    QSignalSpy errors(&run, &ManagerRun::errorOccured);
    run.call([addr, config](ConnectionManager *m) { m->sendConfig(addr, config); });
    QVERIFY(errors.wait(SignalTimeoutMs));
    QCOMPARE(errors.first().at(0).toString(), message);
    QStringList seen;
    for (const auto &e : run.events().mid(before)) {
        if (e.name != "deviceStatus" && e.name != "connectionError")
            seen.append(e.name + ":" + e.detail);
    }
    // The refusal is the only event: no wait box opens, since the configuration is checked before
    // anything goes to the dimmer.
    COMPARE_LISTS(seen, QStringList({"errorOccured:" + message}));

    // A poll after it: whatever the upload had written came before.
    QVERIFY(waitForStatus(run, addr, SignalTimeoutMs));
    QVERIFY(sim.waitForOutput("read status"));
    // No write appears in the simulator's log from its ready line on; the status read logged
    // afterwards shows the log already reaches past the refused upload.
    QVERIFY2(!sim.log().mid(sim.log().indexOf("ready ")).contains(" write "),
             qPrintable(sim.log()));
}

void TestConnectionManager::partialUploadIsReported_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("refusedCommand");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("written");
    // written counts the steps done before the refused one, in the upload's order of four scene
    // blocks, the program, ten curves, then the general block: a refused first scene block leaves
    // 0, a refused curve 0 leaves 4 + 1 = 5, and a refused general block 4 + 1 + 10 = 15.
    QTest::newRow("first scene block") << "127.0.146.1"
                                       << "5"
                                       << "scene block 1 (scenes 0..31)" << 0;
    QTest::newRow("first curve") << "127.0.146.2"
                                 << "7"
                                 << "curve 0" << 5;
    QTest::newRow("general block") << "127.0.146.3"
                                   << "4"
                                   << "general block" << 15;
}

void TestConnectionManager::partialUploadIsReported()
{
    QFETCH(QString, address);
    QFETCH(QString, refusedCommand);
    QFETCH(QString, step);
    QFETCH(int, written);
    const QHostAddress addr(address);
    SimProcess sim;
    QVERIFY2(sim.start({"--address", address, "--refuse-all", "--fault-commands", refusedCommand}),
             qPrintable(sim.log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, false));

    DimmerConfig config;
    config.ip = addr;
    QSignalSpy failed(&run, &ManagerRun::uploadFailed);
    QSignalSpy errors(&run, &ManagerRun::errorOccured);
    run.call([addr, config](ConnectionManager *m) { m->sendConfig(addr, config); });
    QVERIFY(errors.wait(30000));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).value<QHostAddress>(), addr);
    QCOMPARE(failed.first().at(1).toString(), step);
    QCOMPARE(failed.first().at(2).toInt(), written);
    QString message = QStringLiteral("Error while sending configuration.");
    // Only a partial write adds the hint to send again; with nothing written the dimmer still
    // holds its old configuration.
    if (written > 0)
        message += " The dimmer now holds part of the new configuration; send it again.";
    QCOMPARE(errors.first().at(0).toString(), message);
    // The simulator has logged the refusal as well.
    QVERIFY(sim.waitForOutput(" -> refused"));
}

// ---------------------------------------------------------------------------
// A rig of dimmers at once

namespace {

// The requests of each dimmer (its address) as the simulator logged them:
// "read curve 3", "write scenes 0", ... in the order they arrived, polls left
// out unless asked for. `order` gets every logged request as "address what".
QHash<QString, QStringList> requestsPerDimmer(const QString &log, QStringList *order = nullptr,
                                              bool withPolls = false)
{
    QHash<QString, QStringList> requests;
    // Group 1 is the dimmer address at the start of a line, followed by the peer's host:port;
    // group 2 is "read" or "write" with its words and an optional number, ending before " -> ".
    static const QRegularExpression line(
        QStringLiteral("^(\\S+) \\S+:\\d+ ((read|write) [a-z ]+?(?: \\d+)?) -> "),
        QRegularExpression::MultilineOption);
    auto it = line.globalMatch(log);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString what = m.captured(2);
        // Polls are left out by default, so download and upload sequences compare without the
        // status traffic between them.
        if (!withPolls && (what == "read status" || what == "read channel states"))
            continue;
        requests[m.captured(1)].append(what);
        if (order)
            order->append(m.captured(1) + ' ' + what);
    }
    return requests;
}

// The download's order: the general block, four scene blocks in steps of 32, the program, then
// every curve from 0.
QStringList downloadRequests()
{
    QStringList expected = {"read general",   "read scenes 0",  "read scenes 32",
                            "read scenes 64", "read scenes 96", "read program"};
    for (int c = 0; c < DimmerConfig::CurveCount; ++c)
        expected << QStringLiteral("read curve %1").arg(c);
    return expected;
}

} // namespace

void TestConnectionManager::silentDimmerHoldsUpNobody()
{
    // Two dimmers that take the connection but never answer, listed first,
    // then six healthy ones.
    SimProcess silent;
    QVERIFY2(silent.start({"--address", "127.0.147.101", "--count", "2", "--no-answer"}),
             qPrintable(silent.log()));
    SimProcess healthy;
    QVERIFY2(healthy.start({"--address", "127.0.147.1", "--count", "6"}),
             qPrintable(healthy.log()));
    QList<DevicePassword> devices;
    QStringList healthyAddresses;
    // The two silent dimmers come first in the list, built from their 32-bit address values,
    // followed by the six healthy ones.
    for (int k = 0; k < 2; ++k)
        devices.append(qMakePair(device(QHostAddress(0x7f009365u + k)), QString()));
    for (int k = 0; k < 6; ++k) {
        const QHostAddress addr(0x7f009301u + k);
        devices.append(qMakePair(device(addr), QString()));
        healthyAddresses.append(addr.toString());
    }

    ManagerRun run;
    QVERIFY(connectAndWait(run, devices, false));
    // The first poll's time-outs of the silent ones are over before the round.
    QTRY_VERIFY_WITH_TIMEOUT(run.eventsNamed("connectionError").size() >= 2, SignalTimeoutMs);

    for (int round = 0; round < 2; ++round) {
        const qint64 since = run.now();
        // Each round asks all eight dimmers at once.
        run.call([](ConnectionManager *m) { m->pollNow(); });
        // Every healthy status comes before the silent dimmers' one-second
        // answer budget of this round runs out, whatever the machine's speed.
        const auto arrivedSince = [&run, since] {
            QStringList arrived;
            for (const auto &e : run.eventsNamed("deviceStatus")) {
                if (e.ms >= since && !arrived.contains(e.detail))
                    arrived.append(e.detail);
            }
            std::sort(arrived.begin(), arrived.end());
            return arrived;
        };
        // Sorted, so it compares with healthyAddresses, which were built in ascending order.
        QTRY_COMPARE_WITH_TIMEOUT(arrivedSince(), healthyAddresses, SignalTimeoutMs);
        // The silent ones time out on their own, a second after their request.
        QTRY_VERIFY_WITH_TIMEOUT(run.eventsNamed("connectionError").size() >= 2 * (round + 2),
                                 SignalTimeoutMs);
        qint64 lastStatus = 0;
        for (const auto &e : run.eventsNamed("deviceStatus")) {
            if (e.ms >= since && healthyAddresses.contains(e.detail))
                lastStatus = qMax(lastStatus, e.ms);
        }
        // Measured against the budget itself: a time-out of the status
        // timer's own poll, asked just before this round, may arrive at any
        // moment of it.
        QVERIFY2(lastStatus - since < DeviceProtocol::AnswerTimeoutMs,
                 qPrintable(QStringLiteral("last status at %1 ms").arg(lastStatus - since)));
        for (const auto &e : run.eventsNamed("connectionError")) {
            // Every connection error so far is a time-out of one of the silent dimmers.
            QVERIFY2(e.detail.startsWith("127.0.147.10"), qPrintable(e.detail));
            QVERIFY2(
                e.detail.endsWith(QStringLiteral("|%1").arg(QAbstractSocket::SocketTimeoutError)),
                qPrintable(e.detail));
        }
    }

    // A poll that is still open is not asked again: two ticks in quick
    // succession send one request to a silent dimmer.
    const auto ignored = [&silent] {
        // Takes in the output so far, then counts.
        silent.waitForOutput(QStringLiteral("ready"), 0);
        int count = 0;
        for (const QString &line : silent.log().split('\n'))
            count += line.startsWith("127.0.147.101 ") && line.endsWith("ignored") ? 1 : 0;
        return count;
    };
    // Past the one-second budget of the last round, so no poll is still open when counting starts.
    QTest::qWait(1200);
    const int before = ignored();
    run.call([](ConnectionManager *m) { m->pollNow(); });
    QTest::qWait(300);
    run.call([](ConnectionManager *m) { m->pollNow(); });
    // The first tick's request shows as one new "ignored" line of the first silent dimmer.
    QTRY_VERIFY_WITH_TIMEOUT(ignored() - before >= 1, SignalTimeoutMs);
    // Time for a second request to show, had the second tick sent one.
    QTest::qWait(400);
    QCOMPARE(ignored() - before, 1);
}

void TestConnectionManager::downloadsOverlapByteExact()
{
    QTemporaryDir state;
    QVERIFY(state.isValid());
    constexpr int Count = 3;
    QList<DimmerConfig> seeds;
    for (int n = 0; n < Count; ++n) {
        const QHostAddress address(0x7f009401u + n); // 127.0.148.1..
        DimmerConfig config;
        config.name = QStringLiteral("Overlap %1").arg(n + 1);
        config.ip = address;
        config.address = address;
        config.nosignalscene = quint8(20 + n);
        for (int s = 0; s < DimmerConfig::SceneCount; ++s) {
            SceneConfig scene;
            for (int c = 0; c < SceneConfig::LevelCount; ++c)
                scene.channels[c] = quint8(s * 3 + c * 7 + n);
            config.setScene(s, scene);
        }
        config.programscenes = {quint8(n), 7, 99};
        for (int c = 0; c < DimmerConfig::CurveCount; ++c)
            config.curves[c].values[17 * c] = quint16(100 * n + c);
        config.channels[n].maxcurrent = quint8(n + 5);
        QSaveFile file(QDir(state.path()).filePath(address.toString() + ".cfg707"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config.toJson());
        QVERIFY(file.commit());
        seeds.append(config);
    }
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.148.1", "--count", QString::number(Count), "--state",
                        state.path()}),
             qPrintable(sim.log()));

    ManagerRun run;
    QList<DevicePassword> devices;
    for (const DimmerConfig &seed : qAsConst(seeds))
        devices.append(qMakePair(device(seed.ip), QString()));
    QVERIFY(connectAndWait(run, devices, false));
    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QSignalSpy hide(&run, &ManagerRun::hideWait);
    // All three downloads are queued together, so they run at the same time.
    for (const DimmerConfig &seed : qAsConst(seeds)) {
        const QHostAddress addr = seed.ip;
        run.call([addr](ConnectionManager *m) { m->downloadConfig(addr); });
    }
    QTRY_COMPARE_WITH_TIMEOUT(configs.size(), Count, 30000);
    // Each download closes a box of its own, so three hideWaits.
    QTRY_COMPARE_WITH_TIMEOUT(hide.size(), Count, SignalTimeoutMs);

    // Every configuration whole, down to the bytes a dimmer would be sent.
    for (const QList<QVariant> &signal : qAsConst(configs)) {
        const DimmerConfig config = signal.at(0).value<DimmerConfig>();
        const auto seed =
            std::find_if(seeds.cbegin(), seeds.cend(),
                         [&config](const DimmerConfig &s) { return s.ip == config.ip; });
        QVERIFY(seed != seeds.cend());
        QCOMPARE(config, *seed);
        // Beyond equal records, every encoded block must match the seed's byte for byte.
        QCOMPARE(encodeGeneralBlock(config), encodeGeneralBlock(*seed));
        QCOMPARE(encodeSceneBlocks(config), encodeSceneBlocks(*seed));
        QCOMPARE(encodeProgramBlock(config), encodeProgramBlock(*seed));
        for (int c = 0; c < DimmerConfig::CurveCount; ++c)
            QCOMPARE(encodeCurveBlock(config, c), encodeCurveBlock(*seed, c));
    }

    // Each dimmer was asked in the download's own order, and the dimmers'
    // requests were interleaved: every dimmer's first request came before
    // any dimmer's last.
    // Every dimmer's last request is in the log before it is read.
    QTRY_VERIFY_WITH_TIMEOUT((sim.waitForOutput(QStringLiteral("ready"), 0),
                              sim.log().count(QStringLiteral("read curve 9")) >= seeds.size()),
                             SignalTimeoutMs);
    QStringList order;
    const QHash<QString, QStringList> requests = requestsPerDimmer(sim.log(), &order);
    for (const DimmerConfig &seed : qAsConst(seeds))
        COMPARE_LISTS(requests.value(seed.ip.toString()), downloadRequests());
    int lastFirst = -1;
    int firstLast = order.size();
    for (const DimmerConfig &seed : qAsConst(seeds)) {
        const QString addr = seed.ip.toString();
        lastFirst = qMax(lastFirst, int(order.indexOf(addr + " read general")));
        firstLast = qMin(firstLast, int(order.indexOf(addr + " read curve 9")));
    }
    // lastFirst >= 0 means every first request was found; lastFirst < firstLast means the latest
    // first request came before the earliest last one.
    QVERIFY2(lastFirst >= 0 && lastFirst < firstLast, qPrintable(order.join('\n')));
}

void TestConnectionManager::droppedDimmerSparesTheOthers()
{
    // The dropping dimmer closes every connection after its eighth answer:
    // in the middle of each download attempt.
    SimProcess dropping;
    QVERIFY2(dropping.start({"--address", "127.0.148.101", "--drop-after", "8"}),
             qPrintable(dropping.log()));
    SimProcess healthy;
    QVERIFY2(healthy.start({"--address", "127.0.148.111", "--count", "3"}),
             qPrintable(healthy.log()));
    const QHostAddress dropped("127.0.148.101");
    QList<DevicePassword> devices = {qMakePair(device(dropped), QString())};
    for (int k = 0; k < 3; ++k)
        devices.append(qMakePair(device(QHostAddress(0x7f00946fu + k)), QString()));

    ManagerRun run;
    const int mark = logMark();
    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QVERIFY(connectAndWait(run, devices, true));
    // The connection's wait box, then the download's.
    QTRY_VERIFY_WITH_TIMEOUT(run.eventsNamed("hideWait").size() >= 2, 60000);

    QStringList received;
    for (const QList<QVariant> &signal : qAsConst(configs))
        received.append(signal.at(0).value<DimmerConfig>().ip.toString());
    std::sort(received.begin(), received.end());
    COMPARE_LISTS(received, QStringList({"127.0.148.111", "127.0.148.112", "127.0.148.113"}));
    // The dropped one: its message once, after a second attempt on a new connection.
    QCOMPARE(run.eventsNamed("errorOccured").size(), 1);
    const QString message = run.eventsNamed("errorOccured").first().detail;
    QCOMPARE(message.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Error while downloading configuration from device. Abort"));
    QVERIFY2(message.section(QLatin1Char('\n'), 1).startsWith("127.0.148.101: stopped at "),
             qPrintable(message));
    QVERIFY(dropping.waitForOutput("drop"));
    // Three healthy downloads plus two attempts on the dropping dimmer make 5.
    QCOMPARE(countLog(mark, {"get config"}) - countLog(mark, {"no get config"}), 3 + 2);
    QVERIFY(!run.eventsNamed(
                    "connectionError",
                    QStringLiteral("127.0.148.101|%1").arg(QAbstractSocket::RemoteHostClosedError))
                 .isEmpty());
    // At least two general reads in the dropping dimmer's log, one per attempt.
    QVERIFY(dropping.log().count(QStringLiteral(" read general ")) >= 2);
    // The download box closes last, after the error.
    QVERIFY(run.sequence({"deviceStatus", "connectionError"}).last() == "hideWait");
}

void TestConnectionManager::sendWhileOthersArePolled()
{
    QTemporaryDir state;
    QVERIFY(state.isValid());
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.147.51", "--count", "3", "--state", state.path()}),
             qPrintable(sim.log()));
    const QHostAddress target("127.0.147.51");
    const QStringList others = {"127.0.147.52", "127.0.147.53"};
    ManagerRun run;
    QVERIFY(connectAndWait(run,
                           {qMakePair(device(target), QString()),
                            qMakePair(device(QHostAddress(others.at(0))), QString()),
                            qMakePair(device(QHostAddress(others.at(1))), QString())},
                           false));
    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QVERIFY(downloadAndWait(run, target));
    QCOMPARE(configs.size(), 1);
    DimmerConfig config = configs.takeFirst().at(0).value<DimmerConfig>();
    config.name = QStringLiteral("Sent while polled");
    config.curves[4].values[200] = 321;
    config.programscenes = {5, 6, 7};

    sim.mark();
    QSignalSpy hide(&run, &ManagerRun::hideWait);
    const qint64 sent = run.now();
    run.call([target, config](ConnectionManager *m) { m->sendConfig(target, config); });
    // The upload takes its pauses (1.5 s); meanwhile the others are polled.
    QTimer ticks;
    // A tick every 300 ms queues pollNow, several of them within the upload's pauses.
    ticks.setInterval(300);
    connect(&ticks, &QTimer::timeout, &run,
            [&run] { run.call([](ConnectionManager *m) { m->pollNow(); }); });
    ticks.start();
    QVERIFY(hide.wait(SignalTimeoutMs));
    ticks.stop();
    const auto hidden = run.eventsNamed("hideWait");
    const qint64 ended = hidden.last().ms;
    for (const QString &other : others) {
        int during = 0;
        for (const auto &e : run.eventsNamed("deviceStatus", other))
            during += e.ms > sent && e.ms < ended ? 1 : 0;
        // At least two statuses of each other dimmer fall within the upload.
        QVERIFY2(during >= 2, qPrintable(other + ": " + QString::number(during)));
    }
    // The target itself is not polled while its upload runs.
    for (const auto &e : run.eventsNamed("deviceStatus", target.toString()))
        QVERIFY2(e.ms < sent || e.ms > ended, qPrintable(QString::number(e.ms)));
    QVERIFY(run.eventsNamed("errorOccured").isEmpty());

    // On the dimmer sent to: the upload's writes in their order, nothing
    // else in between; and it holds what was sent.
    QVERIFY(sim.waitForOutput("127.0.147.51 127.0.0.1"));
    QVERIFY(sim.waitForOutput("write general"));
    QStringList upload;
    // Scene blocks at 0, 32, 64 and 96, then the program, every curve, and the general block last.
    for (int first = 0; first < DimmerConfig::SceneCount; first += 32)
        upload << QStringLiteral("write scenes %1").arg(first);
    upload << "write program";
    for (int c = 0; c < DimmerConfig::CurveCount; ++c)
        upload << QStringLiteral("write curve %1").arg(c);
    upload << "write general";
    const QStringList seen = requestsPerDimmer(sim.log(), nullptr, true).value(target.toString());
    // Polls are included here, so any request between the upload's writes would break the compare.
    const int start = seen.indexOf("write scenes 0");
    QVERIFY2(start >= 0, qPrintable(seen.join(',')));
    COMPARE_LISTS(seen.mid(start, upload.size()), upload);
    QVERIFY(downloadAndWait(run, target));
    QCOMPARE(configs.size(), 1);
    QCOMPARE(configs.first().at(0).value<DimmerConfig>(), config);
}

// A fetch downloads as "Read configuration" does but hands the record back
// instead of adding an entry; fetches asked for together share one wait box,
// and a dimmer that is not connected is reported.
void TestConnectionManager::fetchConfigHandsBack()
{
    const QHostAddress first("127.0.47.1");
    const QHostAddress second("127.0.47.2");
    const QHostAddress absent("127.0.47.99");
    SimProcess sim;
    QVERIFY2(sim.start({"--address", first.toString(), "--count", "2", "--name", "Fetch"}),
             qPrintable(sim.log()));
    ManagerRun run;
    QVERIFY(connectAndWait(
        run, {qMakePair(device(first), QString()), qMakePair(device(second), QString())}, false));
    const int before = run.events().size();
    // All three in one queued call, so the fetches start together.
    run.call([=](ConnectionManager *m) {
        m->fetchConfig(first);
        m->fetchConfig(second);
        m->fetchConfig(absent);
    });
    QTRY_COMPARE_WITH_TIMEOUT(run.eventsNamed("configFetched").size(), 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!run.eventsNamed("hideWait").isEmpty(), SignalTimeoutMs);
    QStringList seen;
    for (const auto &e : run.events().mid(before)) {
        if (e.name != "deviceStatus" && e.name != "connectionError" && e.name != "configFetched")
            seen.append(e.name + ":" + e.detail);
    }
    // The absent dimmer is answered at once; the wait box stays for the others.
    const QString wait = "showWait:Downloading configuration. Please wait|0";
    // One showWait per fetch, the absent dimmer's error and fetchFailed at once, and a single
    // hideWait once both real fetches are done.
    COMPARE_LISTS(seen,
                  QStringList({wait, wait, wait,
                               "errorOccured:Error while downloading configuration\n127.0.47.99: "
                               "stopped at general block (not connected)",
                               "fetchFailed:127.0.47.99", "hideWait:"}));
    QStringList fetched;
    for (const auto &e : run.eventsNamed("configFetched"))
        fetched.append(e.detail + " " + e.value.value<DimmerConfig>().name);
    fetched.sort();
    COMPARE_LISTS(fetched, QStringList({"127.0.47.1 Fetch 1", "127.0.47.2 Fetch 2"}));
    // A fetch never adds an entry.
    QVERIFY(run.eventsNamed("appendConfig").isEmpty());

    // A connection that ends while it is being read still gets its answer,
    // so that nobody waits for it for ever.
    run.call([=](ConnectionManager *m) {
        m->fetchConfig(first);
        // Removed right after the fetch starts: the fetch still has to end with fetchFailed.
        m->removeDeviceConnection(first);
    });
    QTRY_VERIFY_WITH_TIMEOUT(run.eventsNamed("fetchFailed", first.toString()).size() == 1,
                             SignalTimeoutMs);
    // No third configFetched: the interrupted fetch hands back no record.
    QCOMPARE(run.eventsNamed("configFetched").size(), 2);
}

// The read-back after an upload: on the same address at once, on a new
// address once the dimmer is back; a dimmer that loses the writes gives a
// read-back that differs; with the check off nothing is read back.
void TestConnectionManager::uploadReadBack_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("readdress");
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QString>("expected"); // equal, differ, none
    QTest::newRow("same address") << true << false << QStringList() << "equal";
    // --lose-writes: the simulator drops what it is sent, so the read-back shows the old values.
    QTest::newRow("writes lost") << true << false << QStringList({"--lose-writes"}) << "differ";
    QTest::newRow("new address") << true << true << QStringList() << "equal";
    QTest::newRow("check off") << false << false << QStringList() << "none";
}

void TestConnectionManager::uploadReadBack()
{
    QFETCH(bool, check);
    QFETCH(bool, readdress);
    QFETCH(QStringList, simOptions);
    QFETCH(QString, expected);
    QTemporaryDir state;
    QVERIFY(state.isValid());
    const QHostAddress addr("127.0.149.1");
    const QHostAddress moved("127.0.149.9");
    SimProcess sim;
    QVERIFY2(sim.start(QStringList({"--address", addr.toString(), "--restart-delay-ms", "300",
                                    "--state", state.path()}) +
                       simOptions),
             qPrintable(sim.log()));
    ManagerRun run;
    QVERIFY(connectAndWait(run, {qMakePair(device(addr), QString())}, false));
    QSignalSpy configs(&run, &ManagerRun::appendConfig);
    QVERIFY(downloadAndWait(run, addr));
    QCOMPARE(configs.size(), 1);
    DimmerConfig config = configs.takeFirst().at(0).value<DimmerConfig>();
    config.name = QStringLiteral("Checked");
    // Changed to 77 so that lost writes show in the read-back as the default value.
    config.fancfg.max = 77;
    if (readdress)
        config.ip = moved;

    const int before = run.events().size();
    // Both in one call, so the setting applies to this upload.
    run.call([check, addr, config](ConnectionManager *m) {
        m->setCheckUploads(check);
        m->sendConfig(addr, config);
    });
    const auto reported = [&run] {
        return run.eventsNamed("uploadChecked").size() +
               run.eventsNamed("uploadCheckFailed").size();
    };
    if (expected == "none") {
        QTRY_VERIFY_WITH_TIMEOUT(
            run.events().mid(before).size() > 1 && !run.eventsNamed("hideWait").isEmpty(), 30000);
        QTest::qWait(4000); // well past the time a read-back takes
        QCOMPARE(reported(), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(reported(), 1, 40000);
    const auto checked = run.eventsNamed("uploadChecked");
    // Exactly one uploadChecked and no uploadCheckFailed, since reported() came to 1.
    QVERIFY2(checked.size() == 1, qPrintable(run.sequence({"deviceStatus"}).join("; ")));
    // Reported under the address the upload went to.
    QCOMPARE(checked.at(0).detail, addr.toString());
    const auto pair = checked.at(0).value.value<QPair<DimmerConfig, DimmerConfig>>();
    QCOMPARE(pair.first.name, QString("Checked"));
    // Compared over ConfigComparison::WireFields; any line in the list means the read-back differs
    // from what was sent.
    const QStringList differences =
        ConfigComparison(pair.first, pair.second, ConfigComparison::WireFields).lines();
    if (expected == "equal") {
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join("; ")));
    } else {
        QVERIFY(!differences.isEmpty());
        // Lost writes: the read-back still holds the default fan maximum instead of 77.
        QCOMPARE(pair.second.fancfg.max, DimmerConfig().fancfg.max);
    }
    if (readdress) {
        // Read back from the new address, after the reconnection.
        QStringList order;
        for (const auto &e : run.events()) {
            if (e.name == "uploadChecked" || e.detail.startsWith("Reconnecting") ||
                e.detail.startsWith("Checking"))
                order.append(e.name + ":" + e.detail);
        }
        // The check waits for the reconnection and reads from the new address, yet it is reported
        // under the address the upload went to.
        COMPARE_LISTS(order, QStringList({"showWait:Reconnecting...|0",
                                          "showWait:Checking the configuration of 127.0.149.9. "
                                          "Please wait|0",
                                          "uploadChecked:127.0.149.1"}));
    }
}

// No GUI needed: sockets, timers and threads run on a core application.
QTEST_GUILESS_MAIN(TestConnectionManager)
#include "tst_connectionmanager.moc"
