#include "connectionmanager.h"

#include "devicefinder.h"
#include "devicesession.h"
#include "downloadflow.h"
#include "ipv4address.h"
#include "sessionregistry.h"
#include "uploadflow.h"

#include <QAtomicPointer>
#include <QMutex>
#include <QTime>
#include <QTimer>
#include <QtDebug>
#include <memory>

namespace {

QAtomicPointer<ConnectionManager> s_instance;
QBasicMutex s_instanceMutex;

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
    m_finder = new DeviceFinder(this);
    m_sessions = new SessionRegistry(this);
    m_downloads = new DownloadFlow(m_sessions, this);
    m_uploads = new UploadFlow(m_sessions, this);
    connect(this, &ConnectionManager::reconnect, this, &ConnectionManager::tryReconnect,
            Qt::QueuedConnection);
    connect(this, &ConnectionManager::reconnectToDevs, this,
            &ConnectionManager::connectToConfiguredDevs, Qt::QueuedConnection);
    connect(m_statusTimer, &QTimer::timeout, this, &ConnectionManager::getStatuses);
    connect(m_sessions, &SessionRegistry::sessionError, this,
            &ConnectionManager::reportSocketError);
    connect(m_sessions, &SessionRegistry::sessionLoginRefused, this,
            [this](DeviceSession *session) {
                emit connectionError(session->address(), LoginRefusedError);
            });

    // What the transfers report is the manager's to say.
    connect(m_downloads, &DownloadFlow::showWait, this, &ConnectionManager::showWait);
    connect(m_downloads, &DownloadFlow::hideWait, this, &ConnectionManager::hideWait);
    connect(m_downloads, &DownloadFlow::errorOccured, this, &ConnectionManager::errorOccured);
    connect(m_downloads, &DownloadFlow::appendConfig, this, &ConnectionManager::appendConfig);
    connect(m_downloads, &DownloadFlow::downloadFailed, this, &ConnectionManager::downloadFailed);
    connect(m_downloads, &DownloadFlow::downloadFinished, this,
            &ConnectionManager::downloadFinished);
    connect(m_downloads, &DownloadFlow::configFetched, this, &ConnectionManager::configFetched);
    connect(m_downloads, &DownloadFlow::fetchFailed, this, &ConnectionManager::fetchFailed);
    connect(m_uploads, &UploadFlow::showWait, this, &ConnectionManager::showWait);
    connect(m_uploads, &UploadFlow::hideWait, this, &ConnectionManager::hideWait);
    connect(m_uploads, &UploadFlow::errorOccured, this, &ConnectionManager::errorOccured);
    connect(m_uploads, &UploadFlow::createInfoWidgets, this, &ConnectionManager::createInfoWidgets);
    connect(m_uploads, &UploadFlow::removeConnection, this, &ConnectionManager::removeConnection);
    connect(m_uploads, &UploadFlow::reconnectToDevs, this, &ConnectionManager::reconnectToDevs);
    connect(m_uploads, &UploadFlow::uploadFailed, this, &ConnectionManager::uploadFailed);
    connect(m_uploads, &UploadFlow::uploadSucceeded, this, &ConnectionManager::uploadSucceeded);
    connect(m_uploads, &UploadFlow::downloadFailed, this, &ConnectionManager::downloadFailed);
    connect(m_uploads, &UploadFlow::uploadChecked, this, &ConnectionManager::uploadChecked);
    connect(m_uploads, &UploadFlow::uploadCheckFailed, this, &ConnectionManager::uploadCheckFailed);
    connect(m_uploads, &UploadFlow::labelFailed, this, &ConnectionManager::labelFailed);
}

ConnectionManager::~ConnectionManager()
{
    qDebug() << "Delete connections";
    // The sessions go with the manager; their sockets are closed here, on
    // the worker thread, and nothing they still emit reaches the manager.
    m_sessions->closeAll();
    s_instance.testAndSetOrdered(this, nullptr);
}

void ConnectionManager::setDiscoveryTargets(const QList<QHostAddress> &targets)
{
    m_finder->setTargets(targets);
}

void ConnectionManager::setDiscoveryScope(const DiscoveryScope &scope)
{
    m_finder->setScope(scope);
}

QList<QHostAddress> ConnectionManager::parseDiscoveryAddresses(const QString &text)
{
    return DeviceFinder::parseAddresses(text);
}

bool ConnectionManager::environmentDiscoveryTargets(QList<QHostAddress> &targets)
{
    return DeviceFinder::environmentTargets(targets);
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

void ConnectionManager::searchDevices()
{
    emit showWait(tr("Searching devices. Please wait."), 0);

    // A new search ends every connection there is, and those still to be made.
    ++m_generation;
    const QList<DeviceSession *> sessions = m_sessions->all();
    for (DeviceSession *session : sessions)
        m_sessions->close(session);

    m_finder->search([this](QList<DeviceInfo> devices) {
        emit devicesFound(devices, false);
        emit hideWait();
    });
}

void ConnectionManager::searchAddress(QHostAddress addr)
{
    emit showWait(tr("Asking %1. Please wait.").arg(dottedIPv4(addr)), 0);
    m_finder->searchAddress(addr, [this, addr](QList<DeviceInfo> devices) {
        emit addressSearched(addr, devices);
        emit hideWait();
    });
}

// ---------------------------------------------------------------------------
// Sessions

void ConnectionManager::connectTo(QList<QPair<DeviceInfo, QString>> _devices, bool configs)
{
    emit showWait(tr("Connecting. Please wait."), 0);

    // Every dimmer at once; the answer comes when the last one is through,
    // in the order the dimmers were given.
    struct Round
    {
        QList<DevicePassword> devices;
        QVector<int> outcome; // 0 waiting, 1 connected, 2 wrong password, 3 not connected
        int pending = 0;
        bool configs = false;
    };
    auto round = std::make_shared<Round>();
    round->devices = _devices;
    round->outcome.fill(0, _devices.size());
    round->pending = _devices.size();
    round->configs = configs;

    const auto finishRound = [this, round] {
        QList<DeviceInfo> connected;
        QList<DeviceInfo> wrongPasswords;
        for (int i = 0; i < round->devices.size(); ++i) {
            if (round->outcome.at(i) == 1)
                connected.append(round->devices.at(i).first);
            else if (round->outcome.at(i) == 2)
                wrongPasswords.append(round->devices.at(i).first);
        }
        if (!wrongPasswords.isEmpty())
            emit devicesFound(wrongPasswords, true);
        if (!connected.isEmpty()) {
            emit createInfoWidgets(connected);
            QTimer::singleShot(FirstPollDelayMs, this, &ConnectionManager::getStatuses);
            m_statusTimer->start(StatusIntervalMs);
        }
        emit hideWait();
        // Every dimmer whose configuration no round has taken yet: this
        // round's, and those of an earlier round answered with No. A dimmer
        // downloaded before (ahead of a corrected password, or of a dimmer
        // added by its address) is not asked again, which would only bring
        // the overwrite question for it.
        if (round->configs)
            QTimer::singleShot(AutoDownloadDelayMs, this, [this] {
                QList<DeviceSession *> sessions;
                for (DeviceSession *session : m_sessions->established()) {
                    if (!session->configTaken())
                        sessions.append(session);
                }
                m_downloads->downloadAll(sessions);
            });
    };
    if (_devices.isEmpty()) {
        finishRound();
        return;
    }

    const int generation = m_generation;
    m_sessions->inTurns(_devices.size(), [this, round, finishRound, generation](int i) {
        const auto settle = [round, finishRound, i](int outcome) {
            round->outcome[i] = outcome;
            if (--round->pending == 0)
                finishRound();
        };
        // A search meanwhile has ended every connection; these are not made.
        if (generation != m_generation)
            return settle(3);
        const DeviceInfo device = round->devices.at(i).first;
        const QString password = round->devices.at(i).second;
        DeviceSession *session = m_sessions->create(device, password);
        session->open(ConnectTimeoutMs, false,
                      [this, session, device, password, settle](
                          DeviceSession::Outcome outcome, QAbstractSocket::SocketError reason) {
                          if (outcome == DeviceSession::Outcome::Cancelled) {
                              settle(3);
                              return;
                          }
                          if (outcome != DeviceSession::Outcome::Done) {
                              // The message below is the one the window shows;
                              // the reason goes with it for those who can say
                              // more (refused, timed out).
                              m_sessions->close(session);
                              emit connectFailed(device.address, reason);
                              emit errorOccured(tr("Can not connect to %1 (%2). Device occupied.")
                                                    .arg(dottedIPv4(device.address), device.name));
                              settle(3);
                              return;
                          }
                          if (!device.loginRequired) {
                              session->setEstablished();
                              settle(1);
                              return;
                          }
                          session->logIn(password, [this, session, device,
                                                    settle](const DeviceSession::Result &result) {
                              if (result.cancelled()) {
                                  settle(3);
                              } else if (result.ok()) {
                                  session->setEstablished();
                                  settle(1);
                              } else if (result.loginRefused) {
                                  m_sessions->close(session);
                                  settle(2);
                              } else {
                                  // Silence or a wrong answer says nothing
                                  // about the password: asking for another
                                  // one would only mislead.
                                  m_sessions->close(session);
                                  emit loginFailed(device.address, result.reason);
                                  emit errorOccured(tr("Can not connect to %1 (%2): %3.")
                                                        .arg(dottedIPv4(device.address),
                                                             device.name, result.reason));
                                  settle(3);
                              }
                          });
                      });
    });
}

void ConnectionManager::connectToConfiguredDevs(QList<QPair<DeviceInfo, QString>> devs)
{
    if (devs.isEmpty())
        return;
    auto pending = std::make_shared<int>(devs.size());
    // `session` is the dimmer's connection when it is back, else null.
    const auto settle = [this, pending](const DeviceInfo &device, DeviceSession *session) {
        // The wait box stays until the last of them is back (or given up).
        if (--*pending == 0)
            emit hideWait();
        // An upload that readdressed the dimmer is checked now that it is back.
        m_uploads->dimmerBack(device.address, session);
    };
    for (const DevicePassword &entry : qAsConst(devs)) {
        const DeviceInfo device = entry.first;
        DeviceSession *session = m_sessions->create(device, entry.second);
        emit showWait(tr("Reconnecting..."), 0);
        // The dimmer needs time to restart on its new address: it is asked
        // again and again until the time is up, without holding up anyone.
        session->open(ReconnectTimeoutMs, true,
                      [this, session, device, entry, settle](DeviceSession::Outcome outcome,
                                                             QAbstractSocket::SocketError) {
                          if (outcome == DeviceSession::Outcome::Cancelled) {
                              settle(device, nullptr);
                              return;
                          }
                          if (outcome != DeviceSession::Outcome::Done) {
                              m_sessions->close(session);
                              emit removeConnection(device.address);
                              settle(device, nullptr);
                              return;
                          }
                          if (!device.loginRequired) {
                              session->setEstablished();
                              settle(device, session);
                              return;
                          }
                          session->logIn(entry.second, [this, session, device, settle](
                                                           const DeviceSession::Result &result) {
                              bool back = false;
                              if (!result.cancelled()) {
                                  if (result.ok()) {
                                      session->setEstablished();
                                      back = true;
                                  } else {
                                      m_sessions->close(session);
                                      emit removeConnection(device.address);
                                  }
                              }
                              settle(device, back ? session : nullptr);
                          });
                      });
    }
}

void ConnectionManager::removeDeviceConnection(QHostAddress addr)
{
    for (DeviceSession *session : m_sessions->all()) {
        if (session->isEstablished() && session->address() == addr) {
            m_sessions->close(session);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Lost connections

void ConnectionManager::socketError(QAbstractSocket::SocketError socketError)
{
    if (DeviceSession *session = m_sessions->sessionOf(qobject_cast<QTcpSocket *>(sender())))
        reportSocketError(session, socketError);
}

void ConnectionManager::reportSocketError(DeviceSession *session,
                                          QAbstractSocket::SocketError socketError)
{
    if (!session || !m_sessions->contains(session))
        return;
    const QHostAddress addr = session->address();
    qDebug() << "Socket" << addr << socketError;
    emit connectionError(addr, socketError);

    switch (socketError) {
    case QAbstractSocket::RemoteHostClosedError:
        qDebug() << "Reconnect" << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        Q_FALLTHROUGH();
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
        emit reconnect(session->socket(), addr);
        break;
    default:
        break;
    }
}

void ConnectionManager::tryReconnect(QTcpSocket *sock, QHostAddress addr)
{
    // The session may have left the list (and be gone) since the error.
    DeviceSession *session = sock ? m_sessions->sessionOf(sock) : nullptr;
    if (!session || session->isClosed() || session->reconnectPending())
        return;
    if (sock->state() == QAbstractSocket::ClosingState)
        sock->abort();
    if (sock->state() != QAbstractSocket::UnconnectedState)
        return;

    // The first attempt follows the error at once; a dimmer that stays away is
    // asked less and less often instead of in a tight loop.
    if (!addr.isNull())
        session->setAddress(addr);
    session->reconnectAfter(reconnectDelayMs(session->takeRetryAttempt()));
}

// ---------------------------------------------------------------------------
// Status

void ConnectionManager::pollNow()
{
    getStatuses();
}

void ConnectionManager::getStatuses()
{
    // Every idle dimmer at once. One that is still busy (its last poll has
    // not been answered, or a download or a send runs) is left out of this
    // round, so that polls never pile up behind a silent dimmer.
    for (DeviceSession *session : m_sessions->established()) {
        if (!session->isBusy() && session->isConnected())
            pollSession(session);
    }
}

void ConnectionManager::pollSession(DeviceSession *session)
{
    session->poll([this, session](const DeviceSession::Result &result, const StatusInfo &info) {
        if (result.ok())
            emit deviceStatus(session->address(), info);
        else if (!result.cancelled())
            emit statusFailed(session->address(), result.failedStep, result.reason);
    });
}

// ---------------------------------------------------------------------------
// Configuration

void ConnectionManager::downloadConfig(QHostAddress addr)
{
    m_downloads->download(addr);
}

void ConnectionManager::fetchConfig(QHostAddress addr)
{
    m_downloads->fetch(addr);
}

void ConnectionManager::getAllconfigs()
{
    m_downloads->downloadAll(m_sessions->established());
}

void ConnectionManager::setCheckUploads(bool on)
{
    m_uploads->setCheckUploads(on);
}

void ConnectionManager::sendConfig(QHostAddress addr, DimmerConfig config)
{
    m_uploads->send(addr, config);
}

void ConnectionManager::changeDescription(QHostAddress driver, QString descr)
{
    m_uploads->writeLabel(driver, descr);
}

void ConnectionManager::clearErrors(QHostAddress addr)
{
    m_uploads->clearErrors(addr);
}
