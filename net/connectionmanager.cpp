#include "connectionmanager.h"

#include "configcodec.h"
#include "devicefinder.h"
#include "deviceprotocol.h"
#include "devicesession.h"
#include "ipv4address.h"
#include "request.h"
#include "sessionregistry.h"
#include "uploadcheck.h"

#include <QAtomicPointer>
#include <QMutex>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QtDebug>
#include <algorithm>
#include <memory>

namespace {

QAtomicPointer<ConnectionManager> s_instance;
QBasicMutex s_instanceMutex;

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
    m_finder = new DeviceFinder(this);
    m_sessions = new SessionRegistry(this);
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

bool ConnectionManager::sameDevice(const DeviceSession *session, const QHostAddress &addr) const
{
    return session->address().toIPv4Address() == addr.toIPv4Address();
}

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
                downloadConfigs(sessions);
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
        const auto check = m_checksAfterReconnect.find(device.address.toIPv4Address());
        if (check == m_checksAfterReconnect.end())
            return;
        const PendingCheck pendingCheck = check.value();
        m_checksAfterReconnect.erase(check);
        if (session)
            readBack(session, pendingCheck.sentTo, pendingCheck.sent);
        else
            emit uploadCheckFailed(
                pendingCheck.sentTo,
                tr("The dimmer did not come back at %1.").arg(dottedIPv4(device.address)));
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

QString ConnectionManager::downloadProgress(int done, int total) const
{
    return tr("%1 of %2 dimmers").arg(done).arg(total);
}

QString ConnectionManager::failureLine(const QHostAddress &addr,
                                       const DeviceSession::Result &result) const
{
    return tr("%1: stopped at %2 (%3)").arg(dottedIPv4(addr), result.failedStep, result.reason);
}

void ConnectionManager::downloadWithRetry(
    DeviceSession *session, std::function<void(const DeviceSession::Result &, DimmerConfig)> done)
{
    auto config = std::make_shared<DimmerConfig>();
    session->download(config, [session, config, done](const DeviceSession::Result &first) {
        if (first.cancelled() || first.ok())
            return done(first, first.ok() ? *config : DimmerConfig());
        // One more try, so that a single lost answer does not cost the whole
        // download: a whole new download from its first block, into a record
        // of its own, never a continuation of the one that failed (its
        // connection may have ended, and the dimmer may hold another
        // configuration now). The answer that came too late is still on its
        // way and would spoil it; let it arrive first.
        session->drainLateAnswers([session, done](const DeviceSession::Result &drained) {
            if (drained.cancelled())
                return done(drained, DimmerConfig());
            auto fresh = std::make_shared<DimmerConfig>();
            session->download(fresh, [fresh, done](const DeviceSession::Result &second) {
                done(second, second.ok() ? *fresh : DimmerConfig());
            });
        });
    });
}

void ConnectionManager::downloadFrom(
    const QHostAddress &addr, bool reportMissing,
    std::function<void(const QHostAddress &, const DimmerConfig &)> delivered,
    std::function<void(const QHostAddress &, const QString &)> failed, std::function<void()> ended)
{
    QList<DeviceSession *> sessions;
    for (DeviceSession *session : m_sessions->established()) {
        if (sameDevice(session, addr))
            sessions.append(session);
    }
    if (sessions.isEmpty()) {
        if (reportMissing) {
            DeviceSession::Result missing;
            missing.failedStep = QStringLiteral("general block");
            missing.reason = tr("not connected");
            emit downloadFailed(addr, missing.failedStep, missing.reason);
            failed(addr, failureLine(addr, missing));
        }
        ended();
        return;
    }
    auto pending = std::make_shared<int>(sessions.size());
    for (DeviceSession *session : qAsConst(sessions)) {
        const QHostAddress address = session->address();
        auto config = std::make_shared<DimmerConfig>();
        session->download(config, [this, pending, config, address, delivered, failed,
                                   ended](const DeviceSession::Result &result) {
            if (result.ok()) {
                delivered(address, *config);
            } else if (!result.cancelled()) {
                emit downloadFailed(address, result.failedStep, result.reason);
                failed(address, failureLine(address, result));
            }
            if (--*pending == 0)
                ended();
        });
    }
}

void ConnectionManager::downloadConfig(QHostAddress addr)
{
    emit showWait(tr("Downloading configuration. Please wait"), 0);
    auto failures = std::make_shared<QStringList>();
    downloadFrom(
        addr, false,
        [this](const QHostAddress &address, const DimmerConfig &config) {
            emit appendConfig(config);
            emit downloadFinished(address, true);
        },
        [this, failures](const QHostAddress &address, const QString &line) {
            failures->append(line);
            emit downloadFinished(address, false);
        },
        [this, failures] {
            emit hideWait();
            if (!failures->isEmpty())
                emit errorOccured(tr("Error while downloading configuration") + QLatin1Char('\n') +
                                  failures->join(QLatin1Char('\n')));
        });
}

void ConnectionManager::fetchConfig(QHostAddress addr)
{
    // Fetches asked for together (one per dimmer of a send to many) keep one
    // wait box open until the last is in.
    ++m_fetchesRunning;
    emit showWait(tr("Downloading configuration. Please wait"), 0);
    auto fetched = std::make_shared<QList<QPair<QHostAddress, DimmerConfig>>>();
    auto failures = std::make_shared<QStringList>();
    downloadFrom(
        addr, true,
        [fetched](const QHostAddress &address, const DimmerConfig &config) {
            fetched->append(qMakePair(address, config));
        },
        [failures](const QHostAddress &, const QString &line) { failures->append(line); },
        [this, addr, fetched, failures] {
            if (--m_fetchesRunning == 0)
                emit hideWait();
            for (const auto &entry : qAsConst(*fetched))
                emit configFetched(entry.first, entry.second);
            if (!failures->isEmpty()) {
                emit errorOccured(tr("Error while downloading configuration") + QLatin1Char('\n') +
                                  failures->join(QLatin1Char('\n')));
                emit fetchFailed(addr);
            } else if (fetched->isEmpty()) {
                // The connection ended while it was being read (removed, or
                // a new search): whoever waits for it must hear so.
                emit fetchFailed(addr);
            }
        });
}

void ConnectionManager::setCheckUploads(bool on)
{
    m_checkUploads = on;
}

void ConnectionManager::readBack(DeviceSession *session, const QHostAddress &sentTo,
                                 const DimmerConfig &sent)
{
    if (!m_sessions->contains(session) || session->isClosed()) {
        emit uploadCheckFailed(sentTo, tr("The connection was closed before the check."));
        return;
    }
    emit showWait(
        tr("Checking the configuration of %1. Please wait").arg(dottedIPv4(session->address())), 0);
    const QHostAddress from = session->address();
    downloadWithRetry(session, [this, sentTo, sent, from](const DeviceSession::Result &result,
                                                          DimmerConfig readBack) {
        emit hideWait();
        if (result.ok()) {
            emit uploadChecked(sentTo, sent, readBack);
        } else if (result.outcome == DeviceSession::Outcome::Failed) {
            emit downloadFailed(from, result.failedStep, result.reason);
            emit uploadCheckFailed(sentTo, tr("The configuration could not be read back.") +
                                               QLatin1Char('\n') + failureLine(from, result));
        } else
            emit uploadCheckFailed(sentTo, tr("The connection was closed before the check."));
    });
}

void ConnectionManager::getAllconfigs()
{
    downloadConfigs(m_sessions->established());
}

void ConnectionManager::downloadConfigs(const QList<DeviceSession *> &sessions)
{
    const QString text = tr("Downloading configurations. Please wait");
    emit showWait(text, 0);
    if (sessions.isEmpty()) {
        emit hideWait();
        return;
    }
    // Every dimmer at once; the wait box stays until the last one is done
    // and counts them meanwhile.
    struct Round
    {
        int total = 0;
        int done = 0;
    };
    auto round = std::make_shared<Round>();
    round->total = sessions.size();
    const auto finished = [this, round, text](const DeviceSession::Result &result,
                                              const QHostAddress &address,
                                              const DimmerConfig &config) {
        if (result.ok()) {
            emit appendConfig(config);
            emit downloadFinished(address, true);
        } else if (result.outcome == DeviceSession::Outcome::Failed) {
            emit downloadFailed(address, result.failedStep, result.reason);
            emit downloadFinished(address, false);
            emit errorOccured(tr("Error while downloading configuration from device. Abort") +
                              QLatin1Char('\n') + failureLine(address, result));
        }
        ++round->done;
        if (round->done == round->total)
            emit hideWait();
        else if (round->total > 1)
            emit showWait(text + QLatin1Char('\n') + downloadProgress(round->done, round->total),
                          0);
    };
    QList<QPointer<DeviceSession>> guarded;
    for (DeviceSession *session : sessions) {
        // Taken from now on, so that a round that starts while this one
        // runs does not ask for it again.
        session->setConfigTaken(true);
        guarded.append(session);
    }
    m_sessions->inTurns(guarded.size(), [this, guarded, finished](int i) {
        QPointer<DeviceSession> session = guarded.at(i);
        // Closed since the round began: counted, nothing to say about it.
        if (!session || !m_sessions->contains(session) || session->isClosed()) {
            DeviceSession::Result closed;
            closed.outcome = DeviceSession::Outcome::Cancelled;
            return finished(closed, QHostAddress(), DimmerConfig());
        }
        const QHostAddress address = session->address();
        downloadWithRetry(session, [finished, address, session](const DeviceSession::Result &result,
                                                                DimmerConfig config) {
            // A later round may try again what did not arrive.
            if (!result.ok() && session)
                session->setConfigTaken(false);
            finished(result, address, config);
        });
    });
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
        tr("Sending configuration to %1 [%2]. Please wait").arg(dottedIPv4(addr), config.name), 0);

    struct Round
    {
        int pending = 0;
        bool failed = false;
        bool partial = false;
        QList<DeviceSession *> toRemove;
        QList<DevicePassword> toReconnect;
        QList<DeviceSession *> toCheck; // read back at once, on the same address
    };
    auto round = std::make_shared<Round>();
    // The setting of the moment the send was asked for holds for it.
    const bool check = m_checkUploads;
    const auto finishRound = [this, round, addr, config] {
        emit hideWait();
        for (DeviceSession *session : qAsConst(round->toRemove)) {
            if (!m_sessions->contains(session))
                continue;
            emit removeConnection(session->address());
            m_sessions->close(session);
        }
        if (!round->toReconnect.isEmpty()) {
            QList<DeviceInfo> devices;
            for (const DevicePassword &entry : qAsConst(round->toReconnect))
                devices.append(entry.first);
            emit createInfoWidgets(devices);
            // The dimmer needs a moment before it listens on its new address.
            const QList<DevicePassword> toReconnect = round->toReconnect;
            QTimer::singleShot(AddressChangePauseMs, this,
                               [this, toReconnect] { emit reconnectToDevs(toReconnect); });
        }
        if (round->failed) {
            QString message = tr("Error while sending configuration.");
            if (round->partial)
                message += QLatin1Char(' ') +
                           tr("The dimmer now holds part of the new configuration; send it again.");
            emit errorOccured(message);
        }
        for (DeviceSession *session : qAsConst(round->toCheck))
            readBack(session, addr, config);
    };

    QList<DeviceSession *> sessions;
    for (DeviceSession *session : m_sessions->established()) {
        if (sameDevice(session, addr))
            sessions.append(session);
    }
    if (sessions.isEmpty()) {
        finishRound();
        if (check)
            emit uploadCheckFailed(addr, tr("The dimmer is not connected."));
        return;
    }
    round->pending = sessions.size();
    for (DeviceSession *session : qAsConst(sessions)) {
        session->upload(config, [this, round, session, config, finishRound, check,
                                 addr](const DeviceSession::Result &result) {
            if (!result.cancelled() && result.ok())
                emit uploadSucceeded(addr);
            if (result.cancelled()) {
                // The connection was ended meanwhile; nothing more to say about it.
                if (check)
                    emit uploadCheckFailed(addr, tr("The connection was closed before the check."));
            } else if (!result.ok()) {
                round->failed = true;
                round->partial = round->partial || result.written > 0;
                emit uploadFailed(session->address(), result.failedStep, result.written,
                                  result.reason);
            } else if (config.ip.toIPv4Address() == session->address().toIPv4Address()) {
                // The dimmer now asks for the password it was just given:
                // later log-ins (after a reconnection, or now that passwords
                // are on) must use it.
                session->setLogin(config.passwords, loginPassword(config.admin));
                if (check)
                    round->toCheck.append(session);
            } else {
                // The dimmer restarts on its new address: this connection is done for.
                round->toRemove.append(session);
                DeviceInfo device;
                device.name = config.name;
                device.address = config.ip;
                device.extra1 = 0;
                device.extra2 = 0;
                device.channelCount = config.channels.size();
                device.loginRequired = config.passwords;
                round->toReconnect.append(qMakePair(device, loginPassword(config.admin)));
                // Read back once it is there again.
                if (check)
                    m_checksAfterReconnect.insert(config.ip.toIPv4Address(), {addr, config});
            }
            if (--round->pending == 0)
                finishRound();
        });
    }
}

void ConnectionManager::changeDescription(QHostAddress driver, QString descr)
{
    for (DeviceSession *session : m_sessions->established()) {
        if (!sameDevice(session, driver))
            continue;
        emit showWait(tr("Changing device label to %1").arg(descr), 0);
        const QHostAddress addr = session->address();
        session->writeLabel(descr, [this, addr](const DeviceSession::Result &result) {
            // The wait box closes on failure too: the error box takes its
            // place instead of leaving a wait without end behind it.
            emit hideWait();
            if (result.outcome == DeviceSession::Outcome::Failed) {
                emit labelFailed(addr, result.reason);
                emit errorOccured(tr("Error. Description didn't changed!"));
            }
        });
    }
}

void ConnectionManager::clearErrors(QHostAddress addr)
{
    for (DeviceSession *session : m_sessions->established()) {
        if (!sameDevice(session, addr))
            continue;
        session->clearErrors([](const DeviceSession::Result &result) {
            if (result.ok())
                qDebug() << "send";
            else
                qDebug() << "not send";
        });
        return;
    }
}
