#include "connectionmanager.h"

#include "configcodec.h"
#include "deviceprotocol.h"
#include "devicesearch.h"
#include "ipv4address.h"
#include "request.h"

#include <QAtomicPointer>
#include <QElapsedTimer>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QtDebug>
#include <algorithm>

namespace {

QAtomicPointer<ConnectionManager> s_instance;

// While a dimmer restarts on its new address, a connection attempt is refused
// at once (or fails after the network gives up); it is repeated after this pause.
constexpr int RestartPollMs = 250;

QString dottedIpv4(const QHostAddress &address)
{
    return QHostAddress(address.toIPv4Address()).toString();
}

} // namespace

ConnectionManager *ConnectionManager::instance(QObject *parent)
{
    ConnectionManager *manager = s_instance.loadAcquire();
    if (!manager) {
        manager = new ConnectionManager(parent);
        s_instance.storeRelease(manager);
    }
    return manager;
}

ConnectionManager::ConnectionManager(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<QList<DeviceInfo>>("QList<DeviceInfo>");
    // Signatures spell the pair list out; the alias is what the header calls it.
    qRegisterMetaType<QList<DevicePassword>>("QList<QPair<DeviceInfo,QString> >");
    qRegisterMetaType<QList<DevicePassword>>("QList<DevicePassword>");
    qRegisterMetaType<StatusInfo>("StatusInfo");
    qRegisterMetaType<QHostAddress>("QHostAddress");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<QTcpSocket *>("QTcpSocket*");
    registerConfigMetaTypes();

    m_statusTimer = new QTimer(this);
    connect(this, &ConnectionManager::reconnect, this, &ConnectionManager::tryReconnect,
            Qt::QueuedConnection);
    connect(this, &ConnectionManager::reconnectToDevs, this,
            &ConnectionManager::connectToConfiguredDevs, Qt::QueuedConnection);
    connect(m_statusTimer, &QTimer::timeout, this, &ConnectionManager::getStatuses);
}

ConnectionManager::~ConnectionManager()
{
    qDebug() << "Delete connections";
    const QList<QTcpSocket *> sockets = m_connections;
    for (QTcpSocket *sock : sockets) {
        // The sockets outlive this body for a moment; nothing they emit may
        // reach the half-destroyed manager.
        sock->disconnect(this);
        sock->disconnectFromHost();
        sock->deleteLater();
    }
    m_connections.clear();
    m_sessions.clear();
    s_instance.testAndSetOrdered(this, nullptr);
}

void ConnectionManager::setDiscoveryTargets(const QList<QHostAddress> &targets)
{
    m_discoveryTargets = targets;
}

QList<QHostAddress> ConnectionManager::parseDiscoveryAddresses(const QString &text)
{
    QList<QHostAddress> addresses;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Blanks around an entry are the list's layout; the entry itself must
        // be a full dotted address, never a shorthand that means another host.
        bool ok = false;
        const QHostAddress address = parseStrictIPv4(part.trimmed(), &ok);
        if (ok)
            addresses.append(address);
        else
            qWarning() << "Not an IPv4 address" << part.trimmed();
    }
    return addresses;
}

int ConnectionManager::reconnectDelayMs(int attempt)
{
    if (attempt <= 0)
        return 0;
    int delay = FirstRetryDelayMs;
    for (int i = 1; i < attempt && delay < MaxRetryDelayMs; ++i)
        delay *= 2;
    return qMin(delay, MaxRetryDelayMs);
}

// ---------------------------------------------------------------------------
// Discovery

QList<QHostAddress> ConnectionManager::discoveryTargets(bool &explicitTargets) const
{
    explicitTargets = true;
    if (!m_discoveryTargets.isEmpty())
        return m_discoveryTargets;
    QList<QHostAddress> addresses;
    explicitTargets = environmentDiscoveryTargets(addresses);
    return addresses;
}

bool ConnectionManager::environmentDiscoveryTargets(QList<QHostAddress> &targets)
{
    targets.clear();
    // Set, even empty or without one usable address, still means "not the
    // broadcasts": whoever set it does not want the whole network asked.
    if (!qEnvironmentVariableIsSet(DiscoveryAddressesVariable))
        return false;
    targets = parseDiscoveryAddresses(qEnvironmentVariable(DiscoveryAddressesVariable));
    if (targets.isEmpty())
        qWarning("%s holds no IPv4 address; the search sends nothing",
                 DiscoveryAddressesVariable);
    return true;
}

void ConnectionManager::searchDevices()
{
    emit showWait(tr("Searching devices. Please wait."), 0);

    const QList<QTcpSocket *> sockets = m_connections;
    for (QTcpSocket *sock : sockets)
        closeConnection(sock);
    m_connections.clear();

    DeviceSearch search;
    bool explicitTargets = false;
    const QList<QHostAddress> targets = discoveryTargets(explicitTargets);
    if (explicitTargets)
        search.setTargets(targets);
    const QList<DeviceInfo> devices = search.run();

    emit devicesFound(devices, false);
    emit hideWait();
}

// ---------------------------------------------------------------------------
// Connections

QTcpSocket *ConnectionManager::createSocket()
{
    return new QTcpSocket(this);
}

void ConnectionManager::addConnection(QTcpSocket *sock, const DeviceInfo &device,
                                      const QString &password)
{
    Session session;
    session.address = device.address;
    session.loginRequired = device.loginRequired;
    session.password = password;
    session.loggedIn = device.loginRequired; // the caller has just logged in
    session.retryTimer = new QTimer(sock);
    session.retryTimer->setSingleShot(true);
    connect(session.retryTimer, &QTimer::timeout, this, [this, sock] { startReconnect(sock); });
    connect(sock, &QAbstractSocket::connected, this, [this, sock] { connectionRestored(sock); });
    connect(sock, &QAbstractSocket::disconnected, this, [this, sock] {
        auto it = m_sessions.find(sock);
        if (it != m_sessions.end())
            it->loggedIn = false;
    });
    m_sessions.insert(sock, session);
    m_connections.append(sock);
}

void ConnectionManager::closeConnection(QTcpSocket *sock)
{
    m_connections.removeAll(sock);
    const Session session = m_sessions.take(sock);
    // A reconnection that is waiting for its turn must not start any more.
    if (session.retryTimer)
        session.retryTimer->stop();
    sock->disconnect(this);
    if (sock->state() == QAbstractSocket::ConnectedState)
        sock->disconnectFromHost();
    sock->deleteLater();
}

QHostAddress ConnectionManager::addressOf(QTcpSocket *sock) const
{
    const auto it = m_sessions.constFind(sock);
    if (it != m_sessions.constEnd())
        return it->address;
    return sock->peerAddress();
}

bool ConnectionManager::sameDevice(QTcpSocket *sock, const QHostAddress &addr) const
{
    return addressOf(sock).toIPv4Address() == addr.toIPv4Address();
}

bool ConnectionManager::ensureLoggedIn(QTcpSocket *sock)
{
    auto it = m_sessions.find(sock);
    if (it == m_sessions.end() || !it->loginRequired || it->loggedIn)
        return true;
    if (sock->state() != QAbstractSocket::ConnectedState)
        return false;
    const QHostAddress address = it->address;
    const QString password = it->password;
    qDebug() << "Log in again" << address;
    const bool ok = logIn(sock, password);
    // The exchange may have run into an error that took the connection away.
    it = m_sessions.find(sock);
    if (it == m_sessions.end())
        return false;
    it->loggedIn = ok;
    if (ok)
        it->retryAttempt = 0;
    else
        qWarning() << "Log in refused" << address;
    return ok;
}

void ConnectionManager::connectionRestored(QTcpSocket *sock)
{
    if (!m_sessions.contains(sock))
        return;
    // A protected dimmer treats the new connection as a stranger until it logs
    // in; do it before anything else is asked of it.
    ensureLoggedIn(sock);
}

void ConnectionManager::connectTo(QList<QPair<DeviceInfo, QString>> _devices, bool configs)
{
    emit showWait(tr("Connecting. Please wait."), 0);

    QList<DeviceInfo> connected;
    QList<DeviceInfo> wrongPasswords;
    for (const DevicePassword &entry : qAsConst(_devices)) {
        const DeviceInfo &device = entry.first;
        QTcpSocket *sock = createSocket();
        sock->connectToHost(device.address, Protocol::DevicePort, QIODevice::ReadWrite);
        if (!sock->waitForConnected(ConnectTimeoutMs)) {
            sock->deleteLater();
            emit errorOccured(tr("Can not connect to %1 (%2). Device occupied.")
                                  .arg(dottedIpv4(device.address), device.name));
            continue;
        }
        connect(sock, &QAbstractSocket::errorOccurred, this, &ConnectionManager::socketError);
        if (device.loginRequired && !logIn(sock, entry.second)) {
            sock->disconnect(this);
            if (sock->state() == QAbstractSocket::ConnectedState)
                sock->disconnectFromHost();
            sock->deleteLater();
            wrongPasswords.append(device);
            continue;
        }
        connected.append(device);
        addConnection(sock, device, entry.second);
    }

    if (!wrongPasswords.isEmpty())
        emit devicesFound(wrongPasswords, true);
    if (!connected.isEmpty()) {
        emit createInfoWidgets(connected);
        QTimer::singleShot(FirstPollDelayMs, this, &ConnectionManager::getStatuses);
        m_statusTimer->start(StatusIntervalMs);
    }
    emit hideWait();
    if (configs)
        QTimer::singleShot(AutoDownloadDelayMs, this, &ConnectionManager::getAllconfigs);
}

bool ConnectionManager::waitForDevice(QTcpSocket *sock, const QHostAddress &address, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int remaining = timeoutMs - int(timer.elapsed());
        if (remaining <= 0)
            return sock->state() == QAbstractSocket::ConnectedState;
        if (sock->waitForConnected(remaining))
            return true;
        // Refused: the dimmer is not listening on its new address yet.
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0)
            return false;
        sock->abort();
        QThread::msleep(ulong(qMin(RestartPollMs, left)));
        if (timer.elapsed() >= timeoutMs)
            return false;
        sock->connectToHost(address, Protocol::DevicePort, QIODevice::ReadWrite);
    }
}

void ConnectionManager::connectToConfiguredDevs(QList<QPair<DeviceInfo, QString>> devs)
{
    for (const DevicePassword &entry : qAsConst(devs)) {
        const DeviceInfo &device = entry.first;
        QTcpSocket *sock = createSocket();
        sock->connectToHost(device.address, Protocol::DevicePort, QIODevice::ReadWrite);
        emit showWait(tr("Reconnecting..."), 0);

        if (waitForDevice(sock, device.address, ReconnectTimeoutMs)) {
            connect(sock, &QAbstractSocket::errorOccurred, this, &ConnectionManager::socketError);
            if (device.loginRequired && !logIn(sock, entry.second)) {
                emit removeConnection(device.address);
                sock->disconnect(this);
                if (sock->state() == QAbstractSocket::ConnectedState)
                    sock->disconnectFromHost();
                sock->deleteLater();
            } else {
                addConnection(sock, device, entry.second);
            }
        } else {
            emit removeConnection(device.address);
            sock->abort();
            sock->deleteLater();
        }
        emit hideWait();
    }
}

void ConnectionManager::removeDeviceConnection(QHostAddress addr)
{
    const auto it =
        std::find_if(m_connections.cbegin(), m_connections.cend(),
                     [this, &addr](QTcpSocket *sock) { return addressOf(sock) == addr; });
    if (it != m_connections.cend())
        closeConnection(*it);
}

// ---------------------------------------------------------------------------
// Lost connections

void ConnectionManager::socketError(QAbstractSocket::SocketError socketError)
{
    auto *sock = qobject_cast<QTcpSocket *>(sender());
    if (!sock || !m_sessions.contains(sock))
        return;
    const QHostAddress addr = addressOf(sock);
    qDebug() << "Socket" << addr << socketError;
    emit connectionError(addr, socketError);

    switch (socketError) {
    case QAbstractSocket::RemoteHostClosedError:
        qDebug() << "Reconnect" << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        Q_FALLTHROUGH();
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
        emit reconnect(sock, addr);
        break;
    default:
        break;
    }
}

void ConnectionManager::tryReconnect(QTcpSocket *sock, QHostAddress addr)
{
    // The socket may have left the list (and be gone) since the error.
    if (!sock || !m_sessions.contains(sock))
        return;
    Session &session = m_sessions[sock];
    if (session.retryTimer->isActive())
        return;
    if (sock->state() == QAbstractSocket::ClosingState)
        sock->abort();
    if (sock->state() != QAbstractSocket::UnconnectedState)
        return;

    // The first attempt follows the error at once; a dimmer that stays away is
    // asked less and less often instead of in a tight loop.
    session.address = addr.isNull() ? session.address : addr;
    const int delay = reconnectDelayMs(session.retryAttempt);
    ++session.retryAttempt;
    if (delay == 0)
        startReconnect(sock);
    else
        session.retryTimer->start(delay);
}

void ConnectionManager::startReconnect(QTcpSocket *sock)
{
    const auto it = m_sessions.find(sock);
    if (it == m_sessions.end() || sock->state() != QAbstractSocket::UnconnectedState)
        return;
    it->loggedIn = false;
    const QHostAddress addr = it->address;
    qDebug() << "Try reconnect" << addr;
    sock->connectToHost(addr, Protocol::DevicePort, QIODevice::ReadWrite);
}

// ---------------------------------------------------------------------------
// Status

void ConnectionManager::getStatuses()
{
    const QList<QTcpSocket *> sockets = m_connections;
    for (QTcpSocket *sock : sockets) {
        if (!m_sessions.contains(sock) || !ensureLoggedIn(sock))
            continue;
        QByteArray payload;
        int answerSize = 0;
        if (!readDataWithSize(sock, Request(Protocol::CmdChannelStates, Protocol::OpRead), payload,
                              answerSize))
            continue;
        const QList<ChannelInfo> channels = decodeChannelStates(payload, answerSize);
        if (!readData(sock, Request(Protocol::CmdStatus, Protocol::OpRead), payload))
            continue;
        const StatusInfo info = decodeStatus(payload, channels);

        auto it = m_sessions.find(sock);
        if (it == m_sessions.end())
            continue;
        // The connection has proved itself: the next loss starts the pauses afresh.
        it->retryAttempt = 0;
        emit deviceStatus(it->address, info);
    }
}

// ---------------------------------------------------------------------------
// Configuration

bool ConnectionManager::downloadDevice(QTcpSocket *sock, DimmerConfig &config)
{
    qDebug() << "get config";
    QByteArray payload;
    if (!readData(sock, Request(Protocol::CmdConfig, Protocol::OpRead), payload) ||
        !decodeGeneralBlock(payload, config)) {
        qDebug() << "no get config";
        return false;
    }

    QByteArray scenes;
    for (int first = 0; first < DimmerConfig::SceneCount; first += ConfigCodec::ScenesPerBlock) {
        QThread::msleep(200);
        if (!readData(sock,
                      Request(Protocol::CmdScenes, Protocol::OpRead, QByteArray(1, char(first))),
                      payload)) {
            qDebug() << "no get scene";
            return false;
        }
        scenes.append(payload);
    }
    if (!decodeScenes(scenes, config)) {
        qDebug() << "no get scene";
        return false;
    }

    // The program request carries the first index of the last scene block.
    QThread::msleep(100);
    if (!readData(sock, Request(Protocol::CmdProgram, Protocol::OpRead, QByteArray(1, char(96))),
                  payload) ||
        !decodeProgramBlock(payload, config)) {
        qDebug() << "no get program scenes";
        return false;
    }

    for (int index = 0; index < DimmerConfig::CurveCount; ++index) {
        QThread::msleep(100);
        if (!readData(sock,
                      Request(Protocol::CmdCurve, Protocol::OpRead, QByteArray(1, char(index))),
                      payload) ||
            !decodeCurveBlock(payload, index, config)) {
            qDebug() << "no get curves";
            return false;
        }
    }
    return true;
}

void ConnectionManager::downloadConfig(QHostAddress addr)
{
    emit showWait(tr("Downloading configuration. Please wait"), 0);
    bool failed = false;
    const QList<QTcpSocket *> sockets = m_connections;
    for (QTcpSocket *sock : sockets) {
        if (!m_sessions.contains(sock) || !sameDevice(sock, addr))
            continue;
        DimmerConfig config;
        if (ensureLoggedIn(sock) && downloadDevice(sock, config))
            emit appendConfig(config);
        else
            failed = true;
    }
    emit hideWait();
    if (failed)
        emit errorOccured(tr("Error while downloading configuration"));
}

void ConnectionManager::getAllconfigs()
{
    emit showWait(tr("Downloading configurations. Please wait"), 0);
    const QList<QTcpSocket *> sockets = m_connections;
    for (QTcpSocket *sock : sockets) {
        if (!m_sessions.contains(sock))
            continue;
        DimmerConfig config;
        // One more try on the same record: a single lost answer should not cost
        // the whole download.
        if (!(ensureLoggedIn(sock) && downloadDevice(sock, config)) &&
            !(ensureLoggedIn(sock) && downloadDevice(sock, config))) {
            emit errorOccured(tr("Error while downloading configuration from device. Abort"));
            break;
        }
        emit appendConfig(config);
    }
    emit hideWait();
}

bool ConnectionManager::uploadDevice(QTcpSocket *sock, const DimmerConfig &config)
{
    if (!ensureLoggedIn(sock))
        return false;
    const QList<QByteArray> sceneBlocks = encodeSceneBlocks(config);
    for (const QByteArray &block : sceneBlocks) {
        if (!writeWithAck(sock, Request(Protocol::CmdScenes, Protocol::OpWrite, block)))
            return false;
        QThread::msleep(100);
    }
    if (!writeWithAck(sock,
                      Request(Protocol::CmdProgram, Protocol::OpWrite, encodeProgramBlock(config))))
        return false;
    QThread::msleep(100);
    for (int index = 0; index < config.curves.size(); ++index) {
        if (!writeWithAck(sock, Request(Protocol::CmdCurve, Protocol::OpWrite,
                                        encodeCurveBlock(config, index))))
            return false;
        QThread::msleep(100);
    }
    return writeWithAck(
        sock, Request(Protocol::CmdConfig, Protocol::OpWrite, encodeGeneralBlock(config)));
}

void ConnectionManager::sendConfig(QHostAddress addr, DimmerConfig config)
{
    emit showWait(
        tr("Sending configuration to %1 [%2]. Please wait").arg(dottedIpv4(addr), config.name), 0);

    bool failed = false;
    QList<QTcpSocket *> toRemove;
    QList<DevicePassword> toReconnect;
    const QList<QTcpSocket *> sockets = m_connections;
    for (QTcpSocket *sock : sockets) {
        if (!m_sessions.contains(sock) || !sameDevice(sock, addr))
            continue;
        if (!uploadDevice(sock, config)) {
            failed = true;
            continue;
        }
        if (config.ip.toIPv4Address() == addressOf(sock).toIPv4Address())
            continue;
        // The dimmer restarts on its new address: this connection is done for.
        toRemove.append(sock);
        DeviceInfo device;
        device.name = config.name;
        device.address = config.ip;
        device.extra1 = 0;
        device.extra2 = 0;
        device.channelCount = config.channels.size();
        device.loginRequired = config.passwords;
        toReconnect.append(qMakePair(device, config.admin));
    }
    emit hideWait();

    for (QTcpSocket *sock : qAsConst(toRemove)) {
        emit removeConnection(addressOf(sock));
        closeConnection(sock);
    }
    if (!toReconnect.isEmpty()) {
        QList<DeviceInfo> devices;
        for (const DevicePassword &entry : qAsConst(toReconnect))
            devices.append(entry.first);
        emit createInfoWidgets(devices);
        QThread::msleep(AddressChangePauseMs);
        emit reconnectToDevs(toReconnect);
    }
    if (failed)
        emit errorOccured(tr("Error while sending configuration."));
}

void ConnectionManager::changeDescription(QHostAddress driver, QString descr)
{
    const QList<QTcpSocket *> sockets = m_connections;
    for (QTcpSocket *sock : sockets) {
        if (!m_sessions.contains(sock) || !sameDevice(sock, driver))
            continue;
        emit showWait(tr("Changing device label to %1").arg(descr), 0);
        const bool done =
            ensureLoggedIn(sock) &&
            writeWithAck(sock, Request(Protocol::CmdLabel, Protocol::OpWrite, labelPayload(descr)));
        // The wait box closes on failure too: the error box takes its place
        // instead of leaving a wait without end behind it.
        emit hideWait();
        if (!done)
            emit errorOccured(tr("Error. Description didn't changed!"));
    }
}

void ConnectionManager::clearErrors(QHostAddress addr)
{
    for (QTcpSocket *sock : qAsConst(m_connections)) {
        if (!sameDevice(sock, addr))
            continue;
        if (ensureLoggedIn(sock) &&
            writeWithAck(sock, Request(Protocol::CmdClearErrors, Protocol::OpWrite)))
            qDebug() << "send";
        else
            qDebug() << "not send";
        return;
    }
}
