/*
 * Serves a single loopback TCP connection for tests. listen() opens a server on a port the system
 * picks, takeConnection() keeps the first client and aborts any later ones, and readRequests()
 * cuts incoming bytes into frames by their announced length. Each frame is recorded and answered
 * with the next queued reply, whose pieces single-shot timers write later. One mutex guards the
 * replies, requests, piece count and port, because other threads read them while the socket work
 * runs on the peer's thread.
 */
#include "scriptedpeer.h"

#include "request.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

ScriptedPeer::ScriptedPeer(QObject *parent) : QObject(parent) {}

void ScriptedPeer::addReply(const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.append(reply);
}

QList<QByteArray> ScriptedPeer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int ScriptedPeer::piecesSent() const
{
    QMutexLocker lock(&m_mutex);
    return m_piecesSent;
}

quint16 ScriptedPeer::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

bool ScriptedPeer::listen()
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedPeer::takeConnection);
    // Port 0 lets the system choose a free port, which is stored below for port().
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    QMutexLocker lock(&m_mutex);
    m_port = m_server->serverPort();
    return true;
}

void ScriptedPeer::takeConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_connection) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connection = socket;
        connect(socket, &QTcpSocket::readyRead, this, &ScriptedPeer::readRequests);
        readRequests();
    }
}

void ScriptedPeer::readRequests()
{
    m_buffer.append(m_connection->readAll());
    for (;;) {
        const int length = announcedFrameLength(m_buffer);
        // Waits for more data when the length is negative, or when a valid length is more than
        // what is buffered: a header announcing 20 bytes with only 12 buffered returns until the
        // next readyRead.
        if (length < 0 || (length >= Protocol::HeaderSize && m_buffer.size() < length))
            return;
        // A header announcing less than itself: take the bytes as they are.
        const int take = length >= Protocol::HeaderSize ? length : m_buffer.size();
        const QByteArray request = m_buffer.left(take);
        m_buffer.remove(0, take);

        Reply reply;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(request);
            if (!m_replies.isEmpty())
                reply = m_replies.takeFirst();
        }
        for (const Piece &piece : qAsConst(reply)) {
            const QByteArray bytes = piece.bytes;
            // Each delay counts from this frame's arrival, so pieces queued at 0 and 50 ms go out
            // in that order.
            QTimer::singleShot(piece.delayMs, this, [this, bytes] { sendPiece(bytes); });
        }
    }
}

void ScriptedPeer::sendPiece(const QByteArray &bytes)
{
    m_connection->write(bytes);
    m_connection->flush();
    QMutexLocker lock(&m_mutex);
    ++m_piecesSent;
}
