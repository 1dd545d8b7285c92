#pragma once

#include "deviceinfo.h"
#include "hostnetwork.h"

#include <QHostAddress>
#include <QList>

// One discovery run: sends the request to every target, waits up to 1000 ms
// for a first answer, then collects answers for 2000 ms. Blocks the calling
// thread for the whole run (worker thread only).
class DeviceSearch
{
public:
    static constexpr int SendTimeoutMs = 500;
    static constexpr int FirstAnswerTimeoutMs = 1000;
    static constexpr int CollectMs = 2000;
    static constexpr int PassMs = 100;

    explicit DeviceSearch(const HostNetwork &network = HostNetwork::system());

    // Explicit destinations replace the interface broadcasts.
    void setTargets(const QList<QHostAddress> &targets);
    // Destination port, 6667 unless a test says otherwise.
    void setPort(quint16 port);

    // With exactly one interface: 255.255.255.255; otherwise the broadcast
    // address of every IPv4 entry (null for entries without one, whose send fails).
    static QList<QHostAddress> broadcastTargets(const QList<HostInterface> &interfaces);
    // The destinations of the next run.
    QList<QHostAddress> targets() const;

    // Runs the search (one request per distinct destination) and returns one record per answering
    // address (its first valid answer), in arrival order.
    QList<DeviceInfo> run();

private:
    const HostNetwork &m_network;
    QList<QHostAddress> m_targets;
    bool m_explicitTargets = false;
    quint16 m_port;
};
