#include "devicesearch.h"

#include "discovery.h"
#include "request.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkDatagram>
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

DeviceSearch::DeviceSearch(const HostNetwork &network, QObject *parent)
    : QObject(parent), m_network(network), m_port(Protocol::DiscoveryPort)
{
    m_firstAnswerTimer.setSingleShot(true);
    m_passTimer.setInterval(PassMs);
    connect(&m_firstAnswerTimer, &QTimer::timeout, this, [this] {
        qWarning("No data on socket");
        finish();
    });
    connect(&m_passTimer, &QTimer::timeout, this, &DeviceSearch::collect);
}

DeviceSearch::~DeviceSearch() = default;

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

void DeviceSearch::start()
{
    if (m_running)
        return;
    m_running = true;
    m_devices.clear();
    delete m_socket;
    m_socket = new QUdpSocket(this);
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
        m_socket->writeDatagram(request, target, m_port);
    }

    if (m_socket->state() != QAbstractSocket::BoundState) {
        // Nothing went out, so nothing can come back.
        QTimer::singleShot(0, this, [this] {
            qWarning("No data on socket");
            finish();
        });
        return;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &DeviceSearch::firstAnswer);
    m_firstAnswerTimer.start(FirstAnswerTimeoutMs);
}

void DeviceSearch::firstAnswer()
{
    if (!m_firstAnswerTimer.isActive())
        return;
    m_firstAnswerTimer.stop();
    disconnect(m_socket, &QUdpSocket::readyRead, this, &DeviceSearch::firstAnswer);
    // Every pass takes in all answers that are waiting: a rig with many
    // dimmers answers all at once, and an answer left in the queue when the
    // time is over would be lost.
    m_collecting.start();
    collect();
    m_passTimer.start();
}

void DeviceSearch::collect()
{
    if (!m_running)
        return;
    // A flood of datagrams must neither hold the search past its window nor
    // keep the thread from its other work: one pass reads for a short while
    // only, the next pass goes on.
    QElapsedTimer pass;
    pass.start();
    while (m_socket->hasPendingDatagrams() && m_collecting.elapsed() < CollectMs &&
           pass.elapsed() < PassMs / 5) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (!datagram.isValid())
            break; // a socket error; leave it for the next pass
        DeviceInfo info;
        if (Discovery::evaluateAnswer(datagram.data(), datagram.senderAddress(), info) &&
            !contains(m_devices, info.address))
            m_devices.append(info);
    }
    if (m_collecting.elapsed() >= CollectMs)
        finish();
}

void DeviceSearch::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_firstAnswerTimer.stop();
    m_passTimer.stop();
    // Answers still queued are discarded with the socket.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    emit finished(m_devices);
}

QList<DeviceInfo> DeviceSearch::run()
{
    QEventLoop loop;
    QList<DeviceInfo> devices;
    const QMetaObject::Connection connection =
        connect(this, &DeviceSearch::finished, &loop, [&loop, &devices](QList<DeviceInfo> found) {
            devices = found;
            loop.quit();
        });
    start();
    if (m_running)
        loop.exec();
    disconnect(connection);
    return devices;
}
