/*
 * Wraps one accepted socket of a simulated dimmer. readFrames collects bytes in m_buffer and uses
 * takeFrame to turn them into requestReceived or malformedFrame signals. sendAnswer queues each
 * answer. sendNext writes one queued answer at a time after its delay, possibly in two halves, and
 * finish then runs its callback and may trigger the reboot or drop fault before starting the next.
 * m_closing, set by close, reset and socketClosed, stops further reads and writes, while
 * runPendingCallbacks still runs every queued or in-flight afterSent.
 */
#include "dimmerconnection.h"

#include "eventlog.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>

namespace {
// IPv4 addresses of a dual-stack socket arrive as ::ffff:a.b.c.d.
QHostAddress plainIPv4(const QHostAddress &address)
{
    // A mapped address converts and is returned as plain IPv4; any other address is returned
    // unchanged.
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

// Bytes that no client can take for an answer: never a valid command echo
// nor an acknowledgement.
QByteArray garbageFor(const QByteArray &answer)
{
    // The result is at least 4 bytes long even for a shorter answer. Its first two bytes are fixed
    // whatever the random draw gives.
    QByteArray bytes(qMax(answer.size(), 4), '\0');
    for (char &b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    bytes[0] = char(0xEE);
    bytes[1] = char(0xEE);
    return bytes;
}

// The answer as a confused dimmer gives it: another command byte, or a
// length field one byte off (short for a data answer, so that the client
// finds more than announced; long for a bare frame, so that it waits).
QByteArray misshapen(QByteArray answer, bool wrongCommand, bool wrongLength)
{
    // A frame too short to hold a header is returned untouched.
    if (answer.size() < Protocol::HeaderSize)
        return answer;
    if (wrongCommand)
        answer[0] = char(quint8(answer.at(0)) ^ 0x40);
    if (wrongLength) {
        const int size = answer.size();
        // A frame of HeaderSize + 6 bytes announces HeaderSize + 5, and a header-only frame
        // announces HeaderSize + 1. The value is written little-endian at bytes 2–3.
        const quint16 announced = quint16(size > Protocol::HeaderSize ? size - 1 : size + 1);
        qToLittleEndian<quint16>(announced, answer.data() + 2);
    }
    return answer;
}
} // namespace

DimmerConnection::DimmerConnection(QTcpSocket *socket, const FaultOptions *faults, QObject *parent)
    : QObject(parent), m_socket(socket), m_faults(faults), m_peerPort(socket->peerPort())
{
    m_client.local = plainIPv4(socket->localAddress());
    m_client.peer = plainIPv4(socket->peerAddress());
    // Reparenting the socket ties its lifetime to this connection.
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &DimmerConnection::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, &DimmerConnection::socketClosed);
    m_lastBytes.start();
}

QString DimmerConnection::peerText() const
{
    return QString("%1:%2").arg(m_client.peer.toString()).arg(m_peerPort);
}

void DimmerConnection::readFrames()
{
    // While closing, incoming bytes are read and thrown away instead of left piling up in the
    // socket.
    if (m_closing) {
        m_socket->readAll();
        return;
    }
    // For example, if half a frame arrives at 0 ms and the next bytes at 2500 ms, the old half is
    // dropped and parsing starts from the new bytes.
    if (!m_buffer.isEmpty() && m_lastBytes.elapsed() > StaleFrameMs)
        m_buffer.clear();
    m_buffer += m_socket->readAll();
    m_lastBytes.restart();

    // The loop cuts every complete frame already buffered. A requestReceived handler that closes
    // the connection ends it.
    while (!m_closing) {
        Request request;
        const Cut cut = takeFrame(m_buffer, request);
        if (cut == Cut::NeedMore)
            break;
        if (cut == Cut::Malformed) {
            // takeFrame has already emptied the buffer, so nothing is left to cut.
            emit malformedFrame(this, request.command, request.length);
            break;
        }
        emit requestReceived(this, request);
    }
}

DimmerConnection::Cut DimmerConnection::takeFrame(QByteArray &buffer, Request &request)
{
    const int length = announcedFrameLength(buffer);
    // A negative result is treated as not enough bytes to read the length yet.
    if (length < 0)
        return Cut::NeedMore;
    request.command = quint8(buffer.at(0));
    request.operation = quint8(buffer.at(1));
    request.length = quint16(length);
    if (length < Protocol::HeaderSize) {
        // A length that does not even cover the header: no way to find
        // where the next frame starts, so everything buffered goes.
        buffer.clear();
        return Cut::Malformed;
    }
    // The buffer is left intact, so the next call parses the same frame again from its start.
    if (buffer.size() < length)
        return Cut::NeedMore;
    // The announced length includes the header, so the payload is everything after the header up
    // to that length.
    request.payload = buffer.mid(Protocol::HeaderSize, length - Protocol::HeaderSize);
    buffer.remove(0, length);
    return Cut::Frame;
}

void DimmerConnection::sendAnswer(quint8 command, const QByteArray &answer,
                                  const std::function<void()> &afterSent)
{
    // No bytes go out, but the callback still runs at once, as it would for an answer cut off by
    // the close.
    if (m_closing) {
        if (afterSent)
            afterSent();
        return;
    }
    const bool faulty = m_faults->appliesTo(command);
    Outgoing outgoing;
    // Garbage takes precedence over the command and length faults; answers the faults do not apply
    // to go out unchanged.
    outgoing.bytes = !faulty ? answer
                     : m_faults->garbage
                         ? garbageFor(answer)
                         : misshapen(answer, m_faults->wrongCommand, m_faults->wrongLength);
    outgoing.delayMs = m_faults->delayMs(command);
    outgoing.split = faulty && m_faults->splitAnswers && outgoing.bytes.size() > 1;
    outgoing.faulty = faulty;
    outgoing.afterSent = afterSent;
    m_queue.append(outgoing);
    // Only an idle connection starts sending here; otherwise finish picks up the queue.
    if (!m_sending)
        sendNext();
}

void DimmerConnection::sendNext()
{
    if (m_queue.isEmpty() || m_closing) {
        m_sending = false;
        return;
    }
    m_sending = true;
    const Outgoing outgoing = m_queue.takeFirst();
    // Held so runPendingCallbacks can still run it if the connection ends during the delay or
    // split pause.
    m_inFlight = outgoing.afterSent;
    QTimer::singleShot(outgoing.delayMs, this, [this, outgoing] {
        if (m_closing)
            return;
        // Only faulty answers are numbered, so resetAt and rebootAt count just those. With
        // rebootAt 3, the third faulty answer sets the flag and finish emits rebootDue after it.
        const int number = outgoing.faulty ? ++m_faultyAnswers : 0;
        // The dimmer gives this answer and then restarts, as one that loses
        // power right after taking a block does.
        m_rebootAfterAnswer = number > 0 && m_faults->rebootAt > 0 && number == m_faults->rebootAt;
        // At least one byte goes out: a 9-byte answer sends 4, a 1-byte answer sends 1. reset then
        // runs the in-flight callback.
        if (number > 0 && m_faults->resetAt > 0 && number == m_faults->resetAt) {
            // Half of the answer, then the connection is gone.
            m_socket->write(outgoing.bytes.left(qMax(1, outgoing.bytes.size() / 2)));
            m_socket->flush();
            logEvent(QString("%1 %2 reset in answer %3")
                         .arg(m_client.local.toString(), peerText())
                         .arg(number));
            reset();
            return;
        }
        if (!outgoing.split) {
            m_socket->write(outgoing.bytes);
            finish(outgoing);
            return;
        }
        const int half = outgoing.bytes.size() / 2;
        m_socket->write(outgoing.bytes.left(half));
        m_socket->flush();
        // The connection may have ended during the pause, so closing is checked again before the
        // second half.
        QTimer::singleShot(m_faults->splitPauseMs, this, [this, outgoing, half] {
            if (m_closing)
                return;
            m_socket->write(outgoing.bytes.mid(half));
            finish(outgoing);
        });
    });
}

void DimmerConnection::finish(const Outgoing &outgoing)
{
    m_socket->flush();
    // Cleared before the callback runs, so a callback that closes the connection does not get run
    // a second time by runPendingCallbacks.
    m_inFlight = nullptr;
    ++m_answers;
    if (outgoing.afterSent)
        outgoing.afterSent();
    // The reboot fault wins over dropAfter, and the connection returns without sending its next
    // queued answer.
    if (m_rebootAfterAnswer && !m_closing) {
        m_rebootAfterAnswer = false;
        logEvent(QString("%1 %2 reboot after answer %3")
                     .arg(m_client.local.toString(), peerText())
                     .arg(m_faultyAnswers));
        emit rebootDue(this);
        return;
    }
    // dropAfter counts every answer, faulty or not. With dropAfter 5, the fifth answer closes the
    // connection.
    if (m_faults->dropAfter > 0 && m_answers >= m_faults->dropAfter && !m_closing) {
        logEvent(QString("%1 drop %2 after %3 answers")
                     .arg(m_client.local.toString(), peerText())
                     .arg(m_answers));
        close();
        return;
    }
    sendNext();
}

void DimmerConnection::close()
{
    // Repeated calls do nothing.
    if (m_closing)
        return;
    m_closing = true;
    runPendingCallbacks();
    m_socket->disconnectFromHost();
}

void DimmerConnection::reset()
{
    m_closing = true;
    runPendingCallbacks();
    // No lingering: the close sends a reset instead of the orderly end.
    const qintptr descriptor = m_socket->socketDescriptor();
    if (descriptor >= 0) {
        linger off{1, 0};
        ::setsockopt(int(descriptor), SOL_SOCKET, SO_LINGER, &off, sizeof off);
    }
    m_socket->abort();
    // Emits closed here; m_closedEmitted keeps any later disconnected signal from emitting it
    // again.
    socketClosed();
}

void DimmerConnection::socketClosed()
{
    m_closing = true;
    runPendingCallbacks();
    if (m_closedEmitted)
        return;
    m_closedEmitted = true;
    emit closed(this);
}

void DimmerConnection::runPendingCallbacks()
{
    // The callbacks are collected and the queue is cleared before any runs. A callback that calls
    // sendAnswer or close then finds an empty queue and m_closing already set.
    QList<std::function<void()>> callbacks;
    if (m_inFlight)
        callbacks.append(m_inFlight);
    m_inFlight = nullptr;
    for (const Outgoing &o : qAsConst(m_queue))
        if (o.afterSent)
            callbacks.append(o.afterSent);
    m_queue.clear();
    for (const auto &callback : qAsConst(callbacks))
        callback();
}
