#include "connectionmanager.h"

#include "configcodec.h"
#include "deviceprotocol.h"
#include "devicesearch.h"
#include "ipv4address.h"
#include "request.h"
#include "uploadcheck.h"

#include <QAtomicPointer>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QtDebug>
#include <algorithm>

namespace {

QAtomicPointer<ConnectionManager> s_instance;
QBasicMutex s_instanceMutex;

// While a dimmer restarts on its new address, a connection attempt is refused
// at once (or fails after the network gives up); it is repeated after this pause.
constexpr int RestartPollMs = 250;

QString dottedIpv4(const QHostAddress &address)
{
    return QHostAddress(address.toIPv4Address()).toString();
}

// The password text a log-in sends for a record's password: what the dimmer
// was given (an empty text goes out as 0).
QString loginPassword(const QString &text)
{
    quint16 value = 0;
    return passwordValue(text, value) ? QString::number(value) : QStringLiteral("0");
}

} // namespace

ConnectionManager *ConnectionManager::instance(QObject *parent)
{
    ConnectionManager *manager = s_instance.loadAcquire();
    if (manager)
        return manager;
    QMutexLocker lock(&s_instanceMutex);
    manager = s_instance.loadAcquire();
    if (!manager) {
        manager = new ConnectionManager(parent);
        s_instance.storeRelease(manager);
    }
    return manager;
}

ConnectionManager::ConnectionManager(QObject *parent) : QObject(parent)
{
    registerNetMetaTypes();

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

void ConnectionManager::setDiscoveryScope(const DiscoveryScope &scope)
{
    m_discoveryScope = scope;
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
    if (environmentDiscoveryTargets(addresses))
        return addresses;
    return m_discoveryScope.destinations(HostNetwork::system());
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
        qWarning("%s holds no IPv4 address; the search sends nothing", DiscoveryAddressesVariable);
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

void ConnectionManager::searchAddress(QHostAddress addr)
{
    emit showWait(tr("Asking %1. Please wait.").arg(dottedIpv4(addr)), 0);
    DeviceSearch search;
    search.setTargets({addr});
    const QList<DeviceInfo> devices = search.run();
    emit addressSearched(addr, devices);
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
    if (ok) {
        it->retryAttempt = 0;
    } else if (sock->state() == QAbstractSocket::ConnectedState) {
        // The dimmer is there but takes the password no longer (changed on
        // its keypad, or by another client): the views must learn of it, or
        // the dimmer would just fall silent.
        qWarning() << "Log in refused" << address;
        emit connectionError(address, LoginRefusedError);
    }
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
            // The message below is the one the window shows; the reason goes
            // with it for those who can say more (refused, timed out).
            const QAbstractSocket::SocketError reason = sock->error();
            sock->abort();
            sock->deleteLater();
            emit connectFailed(device.address, reason);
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
    reportSocketError(qobject_cast<QTcpSocket *>(sender()), socketError);
}

void ConnectionManager::reportSocketError(QTcpSocket *sock,
                                          QAbstractSocket::SocketError socketError)
{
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

void ConnectionManager::pollNow()
{
    getStatuses();
}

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
        // Each reply must be one whole block: a short one followed by a long
        // one adds up right but puts every later scene out of place.
        if (!readData(sock,
                      Request(Protocol::CmdScenes, Protocol::OpRead, QByteArray(1, char(first))),
                      payload) ||
            payload.size() != ConfigCodec::SceneReplySize) {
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
        bool done = ensureLoggedIn(sock) && downloadDevice(sock, config);
        if (!done) {
            // One more try on the same record: a single lost answer should not
            // cost the whole download. The answer that came too late is still
            // on its way and would spoil the retry; let it arrive first.
            drainLateAnswers(sock);
            done =
                m_sessions.contains(sock) && ensureLoggedIn(sock) && downloadDevice(sock, config);
        }
        if (!done) {
            emit errorOccured(tr("Error while downloading configuration from device. Abort"));
            break;
        }
        emit appendConfig(config);
    }
    emit hideWait();
}

void ConnectionManager::drainLateAnswers(QTcpSocket *sock)
{
    if (sock->state() != QAbstractSocket::ConnectedState)
        return;
    // Quiet is what is hoped for here, so the time-out that ends the wait is
    // no connection error; a connection lost meanwhile still is.
    disconnect(sock, &QAbstractSocket::errorOccurred, this, &ConnectionManager::socketError);
    QElapsedTimer timer;
    timer.start();
    sock->readAll();
    while (sock->state() == QAbstractSocket::ConnectedState && timer.elapsed() < DrainLimitMs &&
           sock->waitForReadyRead(DrainQuietMs)) {
        qDebug() << "late answer dropped," << sock->bytesAvailable() << "bytes";
        sock->readAll();
    }
    connect(sock, &QAbstractSocket::errorOccurred, this, &ConnectionManager::socketError);
    if (sock->state() != QAbstractSocket::ConnectedState)
        reportSocketError(sock, sock->error());
}

bool ConnectionManager::uploadDevice(QTcpSocket *sock, const DimmerConfig &config,
                                     QString &failedStep, int &written)
{
    written = 0;
    const auto write = [&](quint8 command, const QByteArray &payload, const QString &step) {
        if (!writeWithAck(sock, Request(command, Protocol::OpWrite, payload))) {
            failedStep = step;
            qDebug() << "not sent" << step;
            return false;
        }
        ++written;
        return true;
    };

    if (!ensureLoggedIn(sock)) {
        failedStep = QStringLiteral("log-in");
        return false;
    }
    const QList<QByteArray> sceneBlocks = encodeSceneBlocks(config);
    for (int k = 0; k < sceneBlocks.size(); ++k) {
        const int first = k * ConfigCodec::ScenesPerBlock;
        if (!write(Protocol::CmdScenes, sceneBlocks.at(k),
                   QStringLiteral("scene block %1 (scenes %2..%3)")
                       .arg(k + 1)
                       .arg(first)
                       .arg(first + ConfigCodec::ScenesPerBlock - 1)))
            return false;
        QThread::msleep(100);
    }
    if (!write(Protocol::CmdProgram, encodeProgramBlock(config), QStringLiteral("program")))
        return false;
    QThread::msleep(100);
    for (int index = 0; index < config.curves.size(); ++index) {
        if (!write(Protocol::CmdCurve, encodeCurveBlock(config, index),
                   QStringLiteral("curve %1").arg(index)))
            return false;
        QThread::msleep(100);
    }
    return write(Protocol::CmdConfig, encodeGeneralBlock(config), QStringLiteral("general block"));
}

void ConnectionManager::takeUploadedLogin(QTcpSocket *sock, const DimmerConfig &config)
{
    // The dimmer now asks for the password it was just given: later log-ins
    // (after a reconnection, or now that passwords are on) must use it.
    const auto it = m_sessions.find(sock);
    if (it == m_sessions.end())
        return;
    it->loginRequired = config.passwords;
    it->password = loginPassword(config.admin);
    // Log in afresh before the next exchange: this connection was opened
    // without a password, or with the one that no longer holds.
    it->loggedIn = false;
}

void ConnectionManager::sendConfig(QHostAddress addr, DimmerConfig config)
{
    // What a dimmer would refuse is refused here, before the first block:
    // otherwise the dimmer keeps the blocks taken up to the refused one.
    const QString problem = uploadProblem(config, addr);
    if (!problem.isEmpty()) {
        qDebug() << "upload refused" << problem;
        emit errorOccured(problem);
        return;
    }

    emit showWait(
        tr("Sending configuration to %1 [%2]. Please wait").arg(dottedIpv4(addr), config.name), 0);

    bool failed = false;
    bool partial = false;
    QList<QTcpSocket *> toRemove;
    QList<DevicePassword> toReconnect;
    const QList<QTcpSocket *> sockets = m_connections;
    for (QTcpSocket *sock : sockets) {
        if (!m_sessions.contains(sock) || !sameDevice(sock, addr))
            continue;
        QString failedStep;
        int written = 0;
        if (!uploadDevice(sock, config, failedStep, written)) {
            failed = true;
            partial = partial || written > 0;
            emit uploadFailed(addressOf(sock), failedStep, written);
            continue;
        }
        if (config.ip.toIPv4Address() == addressOf(sock).toIPv4Address()) {
            takeUploadedLogin(sock, config);
            continue;
        }
        // The dimmer restarts on its new address: this connection is done for.
        toRemove.append(sock);
        DeviceInfo device;
        device.name = config.name;
        device.address = config.ip;
        device.extra1 = 0;
        device.extra2 = 0;
        device.channelCount = config.channels.size();
        device.loginRequired = config.passwords;
        toReconnect.append(qMakePair(device, loginPassword(config.admin)));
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
    if (failed) {
        QString message = tr("Error while sending configuration.");
        if (partial)
            message += QLatin1Char(' ') +
                       tr("The dimmer now holds part of the new configuration; send it again.");
        emit errorOccured(message);
    }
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
