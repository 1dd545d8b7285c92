#pragma once

#include "deviceinfo.h"
#include "devicesession.h"
#include "dimmerconfig.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class SessionRegistry;

// What the manager writes to the dimmers: configurations (refused up front
// where the dimmer would refuse them, and read back afterwards when asked
// to), labels and the clearing of errors. An upload that readdresses a
// dimmer ends its connection and asks for one to the new address; its read-back
// waits here until the dimmer is back. What they report comes out as the
// manager's signals of the same names; their texts are the manager's.
class UploadFlow : public QObject
{
    Q_OBJECT

public:
    // A readdressed dimmer needs this long before it listens on its new address.
    static constexpr int AddressChangePauseMs = 500;

    UploadFlow(SessionRegistry *sessions, QObject *parent);

    // Whether the uploads asked for from now on are read back.
    void setCheckUploads(bool on) { m_checkUploads = on; }
    // Sends `config` over every connection to `addr`.
    void send(const QHostAddress &addr, const DimmerConfig &config);
    // A dimmer that an upload readdressed is back at `address` over `session`,
    // or did not come back (null): its read-back, if one waits, runs now.
    void dimmerBack(const QHostAddress &address, DeviceSession *session);
    // Writes `label` over every connection to `to`.
    void writeLabel(const QHostAddress &to, const QString &label);
    // Clears the errors of the first connection to `addr`.
    void clearErrors(const QHostAddress &addr);

signals:
    void showWait(QString text, int msTimeout);
    void hideWait();
    void errorOccured(QString error);
    void createInfoWidgets(QList<DeviceInfo> devs);
    void removeConnection(QHostAddress addr);
    void reconnectToDevs(QList<DevicePassword> devs);
    void uploadFailed(QHostAddress addr, QString step, int written, QString reason);
    void uploadSucceeded(QHostAddress addr);
    void downloadFailed(QHostAddress addr, QString step, QString reason);
    void uploadChecked(QHostAddress addr, DimmerConfig sent, DimmerConfig readBack);
    void uploadCheckFailed(QHostAddress addr, QString reason);
    void labelFailed(QHostAddress addr, QString reason);

private:
    // The read-back of an upload to `sentTo` of `sent`, from `session`.
    void readBack(DeviceSession *session, const QHostAddress &sentTo, const DimmerConfig &sent);

    SessionRegistry *m_sessions;
    struct PendingCheck
    {
        QHostAddress sentTo;
        DimmerConfig sent;
    };
    // Read-backs that wait for a readdressed dimmer, by its new IPv4 address.
    QHash<quint32, PendingCheck> m_checksAfterReconnect;
    bool m_checkUploads = false;
};
