#pragma once

#include "measurementsample.h"
#include "showevent.h"
#include "showeventderiver.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class ConnectionManager;
class DimmerConfig;
struct DeviceInfo;
class HistoryStore;
class QTimer;
struct StatusInfo;

// Turns what the connection manager reports into the show log: each status
// record, lost connection, refused log-in, send and check goes through the
// ShowEventDeriver, and the events and samples of one poll round go to the
// store in one write. Used by the window and by `zq707ctl watch`; lives on
// the thread of whoever owns it (the manager's signals arrive queued).
class ShowRecorder : public QObject
{
    Q_OBJECT

public:
    // A round is closed this long after its first status record, or when
    // every connected dimmer has answered.
    static constexpr int RoundWindowMs = 1000;

    // `store` may be null: events are still derived and announced.
    explicit ShowRecorder(HistoryStore *store, QObject *parent = nullptr);

    // Connects to the manager's signals (queued across threads).
    void attach(ConnectionManager *manager);
    // The clock (UTC); tests set a fixed one.
    void setClock(std::function<QDateTime()> clock);

    // What only the window sees: errors cleared from it, and anything else it
    // wants kept.
    void recordErrorsCleared(const QHostAddress &addr);
    void recordLocal(const ShowEvent &event);

    // Every dimmer that answered once, whether it answers now, and its last
    // status, for the metrics.
    const ShowEventDeriver &deriver() const { return m_deriver; }
    QList<QHostAddress> knownDimmers() const;
    bool isUp(const QHostAddress &addr) const;
    const StatusInfo *lastStatus(const QHostAddress &addr) const;
    // The alarms (status flags and signal losses) open now, oldest first.
    QList<ShowEvent> activeAlarms() const;

public slots:
    void onDeviceStatus(const QHostAddress &addr, const StatusInfo &info);
    void onConnectionError(const QHostAddress &addr, QAbstractSocket::SocketError error);
    void onRemoveConnection(const QHostAddress &addr);
    void onUploadSucceeded(const QHostAddress &addr);
    // Dimmers that refused the password when the rig was connected.
    void onDevicesFound(const QList<DeviceInfo> &devices, bool wrongPasswords);
    void onUploadChecked(const QHostAddress &addr, const DimmerConfig &sent,
                         const DimmerConfig &readBack);
    void onUploadCheckFailed(const QHostAddress &addr, const QString &reason);
    // Closes the round being gathered now and writes it.
    void flush();

signals:
    // The events as they are derived (before they reach the disk).
    void eventsDerived(QList<ShowEvent> events);
    // A round was closed: its events and samples went to the store.
    void roundClosed();

private:
    void take(const QList<ShowEvent> &events);
    QDateTime now() const;

    HistoryStore *m_store;
    ShowEventDeriver m_deriver;
    std::function<QDateTime()> m_clock;
    QList<ShowEvent> m_events;
    QList<MeasurementSample> m_samples;
    QHash<QString, StatusInfo> m_last; // by address text
    QSet<QString> m_inRound;           // dimmers whose status the round holds
    QTimer *m_roundTimer = nullptr;
};
