/*
 * Fake UDP answerers for tests. start() binds one socket per added responder to that responder's
 * address on the shared port. Each datagram that arrives is logged under the responder's index. If
 * Discovery accepts it as a request, every scripted answer is sent back to its sender after the
 * responder's delay. The mutex guards the lists that add() and received() reach from other
 * threads.
 */
#include "udpresponders.h"

#include "discovery.h"

#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

UdpResponders::UdpResponders(quint16 port, QObject *parent) : QObject(parent), m_port(port) {}

void UdpResponders::add(const Responder &responder)
{
    QMutexLocker lock(&m_mutex);
    m_responders.append(responder);
    m_received.append(QList<QByteArray>());
}

QList<QByteArray> UdpResponders::received(int index) const
{
    QMutexLocker lock(&m_mutex);
    return m_received.value(index);
}

bool UdpResponders::start()
{
    // Socket i serves responder i, so m_sockets and m_responders share indices; readRequests(i)
    // depends on that pairing.
    for (int i = 0; i < m_responders.size(); ++i) {
        auto *socket = new QUdpSocket(this);
        if (!socket->bind(m_responders.at(i).address, m_port))
            return false;
        connect(socket, &QUdpSocket::readyRead, this, [this, i] { readRequests(i); });
        m_sockets.append(socket);
    }
    return true;
}

void UdpResponders::readRequests(int index)
{
    QUdpSocket *socket = m_sockets.at(index);
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram request = socket->receiveDatagram();
        if (!request.isValid())
            break;
        {
            QMutexLocker lock(&m_mutex);
            // Logged before validation, so a test can see malformed requests too, even though they
            // get no answer.
            m_received[index].append(request.data());
        }
        if (!Discovery::isValidRequest(request.data()))
            continue;
        const Responder &responder = m_responders.at(index);
        const QHostAddress sender = request.senderAddress();
        const quint16 port = quint16(request.senderPort());
        for (const QByteArray &answer : responder.answers) {
            // Each answer gets its own timer with the same delay, all counted from this request.
            // With the socket as context, Qt drops a pending write if the socket is destroyed
            // first.
            QTimer::singleShot(responder.delayMs, socket, [socket, answer, sender, port] {
                socket->writeDatagram(answer, sender, port);
            });
        }
    }
}
