#include "devicesearch.h"

#include "discovery.h"
#include "request.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>
#include <QtDebug>

namespace {

// A dimmer reached through two broadcast addresses, or one that repeats
// itself, answers more than once; it is still one dimmer.
bool contains(const QList<DeviceInfo> &devices, const QHostAddress &address)
{
    for (const DeviceInfo &device : devices) {
        if (device.address == address)
            return true;
    }
    return false;
}

} // namespace

DeviceSearch::DeviceSearch(const HostNetwork &network)
    : m_network(network), m_port(Protocol::DiscoveryPort)
{}

void DeviceSearch::setTargets(const QList<QHostAddress> &targets)
{
    m_targets = targets;
    m_explicitTargets = true;
}

void DeviceSearch::setPort(quint16 port)
{
    m_port = port;
}

QList<QHostAddress> DeviceSearch::broadcastTargets(const QList<HostInterface> &interfaces)
{
    if (interfaces.size() == 1)
        return {QHostAddress(QHostAddress::Broadcast)};

    QList<QHostAddress> targets;
    for (const HostInterface &iface : interfaces) {
        for (const QNetworkAddressEntry &entry : iface.addressEntries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                targets.append(entry.broadcast());
        }
    }
    return targets;
}

QList<QHostAddress> DeviceSearch::targets() const
{
    return m_explicitTargets ? m_targets : broadcastTargets(m_network.interfaces());
}

QList<DeviceInfo> DeviceSearch::run()
{
    QList<DeviceInfo> devices;
    QUdpSocket socket;
    const QByteArray request = Discovery::request();

    const QList<QHostAddress> destinations = targets();
    QList<QHostAddress> sent;
    for (const QHostAddress &target : destinations) {
        // An entry without a broadcast address (loopback) cannot be sent to.
        // A destination named twice (two entries of one subnet, an address
        // listed twice) is asked once: every request costs each dimmer there
        // an answer.
        if (target.isNull() || sent.contains(target))
            continue;
        sent.append(target);
        if (socket.writeDatagram(request, target, m_port) == request.size())
            socket.waitForBytesWritten(SendTimeoutMs);
    }

    if (socket.state() != QAbstractSocket::BoundState ||
        !socket.waitForReadyRead(FirstAnswerTimeoutMs)) {
        qWarning("No data on socket");
        return devices;
    }

    // Every pass takes in all answers that are waiting: a rig with many
    // dimmers answers all at once, and an answer left in the queue when the
    // time is over would be lost.
    QElapsedTimer timer;
    timer.start();
    do {
        // A flood of datagrams must not hold the search past its window.
        while (socket.hasPendingDatagrams() && timer.elapsed() < CollectMs) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            if (!datagram.isValid())
                break; // a socket error; leave it for the next pass
            DeviceInfo info;
            if (Discovery::evaluateAnswer(datagram.data(), datagram.senderAddress(), info) &&
                !contains(devices, info.address))
                devices.append(info);
        }
        QThread::msleep(PassMs);
    } while (timer.elapsed() < CollectMs);
    return devices;
}
