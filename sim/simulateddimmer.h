#pragma once

#include "deviceinfo.h"
#include "dimmerconfig.h"
#include "faultoptions.h"
#include "livestate.h"
#include "request.h"
#include "simoptions.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>

class DimmerConnection;
struct ClientState;
class QTcpServer;
class QUdpSocket;

// One simulated dimmer: the command protocol on TCP, discovery on UDP, its
// stored configuration (optionally kept in a state file) and its live state.
// A written general block with another address makes it restart there.
class SimulatedDimmer : public QObject
{
    Q_OBJECT
public:
    // Values a dimmer carries in its discovery answers beside the label.
    static constexpr quint16 HardwareRevision = 2;
    static constexpr qint32 SerialBase = 7070001;

    SimulatedDimmer(int index, const SimOptions &options, const FaultOptions *faults,
                    QObject *parent = nullptr);

    // Reads the state file (if any) and starts listening; false with `error`
    // when an address or port cannot be taken.
    bool start(QString &error);
    // The stored configuration as start() takes it, without listening.
    void loadConfiguration();

    // The answer frame to one request of `client`, as the dimmer gives it
    // when no fault is set; `what` describes the request for the event log.
    // `restart`: the dimmer is to move to its new address once the answer
    // has gone out. No sockets are involved, so that every request can be
    // tried on the dimmer's logic alone.
    QByteArray respond(ClientState &client, const Request &request, bool &restart, QString &what);

    int index() const { return m_index; }
    QHostAddress address() const { return m_address; }
    const DimmerConfig &config() const { return m_config; }
    LiveState &liveState() { return m_live; }
    // The record a discovery answer carries.
    DeviceInfo deviceInfo() const;
    QString statePath(const QHostAddress &address) const;

private slots:
    void acceptConnections();
    void answerDiscovery();
    void handleRequest(DimmerConnection *connection, const Request &request);
    void handleMalformed(DimmerConnection *connection, quint8 command, int announcedLength);
    void removeConnection(DimmerConnection *connection);
    // The reboot fault: every connection is reset and the dimmer serves again
    // at once, with the configuration it held or with that of a first start.
    void reboot();

private:
    enum class Outcome { Data, Ack, Refused };

    bool listen(const QHostAddress &address, QString &error);
    void closeAll();
    void restartAt(const QHostAddress &address);
    void loadState();
    void saveState();
    void log(const QString &text) const;

    Outcome execute(ClientState &client, const Request &request, QByteArray &payload, QString &what,
                    bool &restart);
    Outcome logIn(ClientState &client, const Request &request);
    Outcome writeGeneral(ClientState &client, const QByteArray &payload, bool &restart);
    Outcome writeScenes(const QByteArray &payload);
    Outcome writeProgram(const QByteArray &payload);
    Outcome writeCurve(const QByteArray &payload);
    QByteArray readCurve(int index) const;
    void accept(const DimmerConfig &config);

    const int m_index;
    const SimOptions m_options;
    const FaultOptions *m_faults;
    QHostAddress m_address;
    DimmerConfig m_config;
    LiveState m_live;
    QElapsedTimer m_uptime;
    QTcpServer *m_server;
    QUdpSocket *m_udp;
    QList<DimmerConnection *> m_connections;
    QSet<quint32> m_rememberedHosts; // hosts logged in, with --remember-login
    bool m_restarting = false;
};
