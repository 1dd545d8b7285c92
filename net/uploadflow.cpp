#include "uploadflow.h"

#include "configcodec.h"
#include "connectionmanager.h"
#include "downloadflow.h"
#include "ipv4address.h"
#include "sessionregistry.h"
#include "uploadcheck.h"

#include <QTimer>
#include <QtDebug>
#include <memory>

// The texts go out under the manager's name (ConnectionManager::tr): the
// window and the translations know them by it.

namespace {

// The password text a log-in sends for a record's password: what the dimmer
// was given (an empty text goes out as 0).
QString loginPassword(const QString &text)
{
    quint16 value = 0;
    return passwordValue(text, value) ? QString::number(value) : QStringLiteral("0");
}

} // namespace

UploadFlow::UploadFlow(SessionRegistry *sessions, QObject *parent)
    : QObject(parent), m_sessions(sessions)
{}

void UploadFlow::readBack(DeviceSession *session, const QHostAddress &sentTo,
                          const DimmerConfig &sent)
{
    if (!m_sessions->contains(session) || session->isClosed()) {
        emit uploadCheckFailed(
            sentTo, ConnectionManager::tr("The connection was closed before the check."));
        return;
    }
    emit showWait(ConnectionManager::tr("Checking the configuration of %1. Please wait")
                      .arg(dottedIPv4(session->address())),
                  0);
    const QHostAddress from = session->address();
    DownloadFlow::downloadWithRetry(
        session,
        [this, sentTo, sent, from](const DeviceSession::Result &result, DimmerConfig readBack) {
            emit hideWait();
            if (result.ok()) {
                emit uploadChecked(sentTo, sent, readBack);
            } else if (result.outcome == DeviceSession::Outcome::Failed) {
                emit downloadFailed(from, result.failedStep, result.reason);
                emit uploadCheckFailed(
                    sentTo, ConnectionManager::tr("The configuration could not be read back.") +
                                QLatin1Char('\n') + DownloadFlow::failureLine(from, result));
            } else
                emit uploadCheckFailed(
                    sentTo, ConnectionManager::tr("The connection was closed before the check."));
        });
}

void UploadFlow::dimmerBack(const QHostAddress &address, DeviceSession *session)
{
    const auto check = m_checksAfterReconnect.find(address.toIPv4Address());
    if (check == m_checksAfterReconnect.end())
        return;
    const PendingCheck pendingCheck = check.value();
    m_checksAfterReconnect.erase(check);
    if (session)
        readBack(session, pendingCheck.sentTo, pendingCheck.sent);
    else
        emit uploadCheckFailed(
            pendingCheck.sentTo,
            ConnectionManager::tr("The dimmer did not come back at %1.").arg(dottedIPv4(address)));
}

void UploadFlow::send(const QHostAddress &addr, const DimmerConfig &config)
{
    // What a dimmer would refuse is refused here, before the first block:
    // otherwise the dimmer keeps the blocks taken up to the refused one.
    const QString problem = uploadProblem(config, addr);
    if (!problem.isEmpty()) {
        qDebug() << "upload refused" << problem;
        emit errorOccured(problem);
        return;
    }

    emit showWait(ConnectionManager::tr("Sending configuration to %1 [%2]. Please wait")
                      .arg(dottedIPv4(addr), config.name),
                  0);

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
            QString message = ConnectionManager::tr("Error while sending configuration.");
            if (round->partial)
                message +=
                    QLatin1Char(' ') +
                    ConnectionManager::tr(
                        "The dimmer now holds part of the new configuration; send it again.");
            emit errorOccured(message);
        }
        for (DeviceSession *session : qAsConst(round->toCheck))
            readBack(session, addr, config);
    };

    const QList<DeviceSession *> sessions = m_sessions->establishedAt(addr);
    if (sessions.isEmpty()) {
        finishRound();
        if (check)
            emit uploadCheckFailed(addr, ConnectionManager::tr("The dimmer is not connected."));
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
                    emit uploadCheckFailed(
                        addr, ConnectionManager::tr("The connection was closed before the check."));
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

void UploadFlow::writeLabel(const QHostAddress &to, const QString &label)
{
    for (DeviceSession *session : m_sessions->establishedAt(to)) {
        emit showWait(ConnectionManager::tr("Changing device label to %1").arg(label), 0);
        const QHostAddress addr = session->address();
        session->writeLabel(label, [this, addr](const DeviceSession::Result &result) {
            // The wait box closes on failure too: the error box takes its
            // place instead of leaving a wait without end behind it.
            emit hideWait();
            if (result.outcome == DeviceSession::Outcome::Failed) {
                emit labelFailed(addr, result.reason);
                emit errorOccured(ConnectionManager::tr("Error. Description didn't changed!"));
            }
        });
    }
}

void UploadFlow::clearErrors(const QHostAddress &addr)
{
    for (DeviceSession *session : m_sessions->establishedAt(addr)) {
        session->clearErrors([](const DeviceSession::Result &result) {
            if (result.ok())
                qDebug() << "send";
            else
                qDebug() << "not send";
        });
        return;
    }
}
