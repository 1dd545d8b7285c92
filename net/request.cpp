/*
 * Builds the dimmer's request frames, a four-byte header of command, operation and little-endian
 * length followed by the payload, and reads that length back from a received header.
 */
#include "request.h"

#include <QtEndian>

Request::Request(quint8 command, quint8 operation, const QByteArray &payload)
    : command(command)
    , operation(operation)
    , length(quint16(Protocol::HeaderSize + payload.size()))
    , payload(payload)
{}

QByteArray Request::encode() const
{
    QByteArray frame;
    frame.reserve(Protocol::HeaderSize + payload.size());
    frame.append(char(command));
    frame.append(char(operation));
    frame.append(char(length & 0xff));
    frame.append(char(length >> 8));
    if (!payload.isEmpty())
        frame.append(payload);
    // The record's length may be stale; the dimmer checks the true size.
    qToLittleEndian<quint16>(quint16(frame.size()), frame.data() + 2);
    return frame;
}

int announcedFrameLength(const QByteArray &buffer)
{
    if (buffer.size() < Protocol::HeaderSize)
        return -1;
    // Bytes 2 and 3 of the header, low byte first.
    return qFromLittleEndian<quint16>(buffer.constData() + 2);
}
