#pragma once

#include "devicesession.h"
#include "dimmerconfig.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class SessionRegistry;

// The manager's configuration downloads: one dimmer's into a new entry, a
// fetch to compare with what is about to be sent, and a round over every
// dimmer of the rig at once. Each download of a connection gets one more try
// after a failure. What they report comes out as the manager's signals of the
// same names; their texts are the manager's.
class DownloadFlow : public QObject
{
    Q_OBJECT

public:
    using Downloaded = std::function<void(const DeviceSession::Result &, DimmerConfig)>;

    DownloadFlow(SessionRegistry *sessions, QObject *parent);

    // Every connection to `addr`, each into an entry (appendConfig).
    void download(const QHostAddress &addr);
    // Every connection to `addr`, handed back through configFetched; fetches
    // asked for together share one wait box.
    void fetch(const QHostAddress &addr);
    // Every session of `sessions` downloaded at once, each with its retry;
    // the wait box counts them.
    void downloadAll(const QList<DeviceSession *> &sessions);

    // Downloads into a new record and, after a failure, once more: a whole
    // new download into a record of its own, on the connection there is then.
    static void downloadWithRetry(DeviceSession *session, Downloaded done);
    // The second line of an error box about `addr`: where it stopped and why.
    static QString failureLine(const QHostAddress &addr, const DeviceSession::Result &result);

signals:
    void showWait(QString text, int msTimeout);
    void hideWait();
    void errorOccured(QString error);
    void appendConfig(DimmerConfig config);
    void downloadFailed(QHostAddress addr, QString step, QString reason);
    void downloadFinished(QHostAddress addr, bool ok);
    void configFetched(QHostAddress addr, DimmerConfig config);
    void fetchFailed(QHostAddress addr);

private:
    // Downloads `addr` as download() does; `delivered` gets each record,
    // `failed` runs for each failed download (also when `addr` is not
    // connected and `reportMissing` is set), after downloadFailed has been
    // emitted for it. `ended` runs when all are over.
    void downloadFrom(const QHostAddress &addr, bool reportMissing,
                      std::function<void(const QHostAddress &, const DimmerConfig &)> delivered,
                      std::function<void(const QHostAddress &, const QString &line)> failed,
                      std::function<void()> ended);
    static QString downloadProgress(int done, int total);

    SessionRegistry *m_sessions;
    int m_fetchesRunning = 0;
};
