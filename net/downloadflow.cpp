#include "downloadflow.h"

#include "connectionmanager.h"
#include "ipv4address.h"
#include "sessionregistry.h"

#include <QPointer>
#include <QStringList>
#include <memory>

// The texts go out under the manager's name (ConnectionManager::tr): the
// window and the translations know them by it.

DownloadFlow::DownloadFlow(SessionRegistry *sessions, QObject *parent)
    : QObject(parent), m_sessions(sessions)
{}

QString DownloadFlow::downloadProgress(int done, int total)
{
    return ConnectionManager::tr("%1 of %2 dimmers").arg(done).arg(total);
}

QString DownloadFlow::failureLine(const QHostAddress &addr, const DeviceSession::Result &result)
{
    return ConnectionManager::tr("%1: stopped at %2 (%3)")
        .arg(dottedIPv4(addr), result.failedStep, result.reason);
}

void DownloadFlow::downloadWithRetry(DeviceSession *session, Downloaded done)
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

void DownloadFlow::downloadFrom(
    const QHostAddress &addr, bool reportMissing,
    std::function<void(const QHostAddress &, const DimmerConfig &)> delivered,
    std::function<void(const QHostAddress &, const QString &)> failed, std::function<void()> ended)
{
    const QList<DeviceSession *> sessions = m_sessions->establishedAt(addr);
    if (sessions.isEmpty()) {
        if (reportMissing) {
            DeviceSession::Result missing;
            missing.failedStep = QStringLiteral("general block");
            missing.reason = ConnectionManager::tr("not connected");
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

void DownloadFlow::download(const QHostAddress &addr)
{
    emit showWait(ConnectionManager::tr("Downloading configuration. Please wait"), 0);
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
                emit errorOccured(ConnectionManager::tr("Error while downloading configuration") +
                                  QLatin1Char('\n') + failures->join(QLatin1Char('\n')));
        });
}

void DownloadFlow::fetch(const QHostAddress &addr)
{
    // Fetches asked for together (one per dimmer of a send to many) keep one
    // wait box open until the last is in.
    ++m_fetchesRunning;
    emit showWait(ConnectionManager::tr("Downloading configuration. Please wait"), 0);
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
                emit errorOccured(ConnectionManager::tr("Error while downloading configuration") +
                                  QLatin1Char('\n') + failures->join(QLatin1Char('\n')));
                emit fetchFailed(addr);
            } else if (fetched->isEmpty()) {
                // The connection ended while it was being read (removed, or
                // a new search): whoever waits for it must hear so.
                emit fetchFailed(addr);
            }
        });
}

void DownloadFlow::downloadAll(const QList<DeviceSession *> &sessions)
{
    const QString text = ConnectionManager::tr("Downloading configurations. Please wait");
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
            emit errorOccured(
                ConnectionManager::tr("Error while downloading configuration from device. Abort") +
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
