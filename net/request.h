#pragma once

#include <QByteArray>
#include <QtGlobal>

// Command numbers and operations of the dimmer's TCP protocol (port 6666).
namespace Protocol {
constexpr quint16 DevicePort = 6666;
constexpr quint16 DiscoveryPort = 6667;
constexpr int HeaderSize = 4;

enum Command : quint8 {
    CmdDiscovery = 0,
    CmdAck = 1,
    CmdLogIn = 3,
    CmdConfig = 4,
    CmdScenes = 5,
    CmdProgram = 6,
    CmdCurve = 7,
    CmdLabel = 8,
    CmdStatus = 9,
    CmdChannelStates = 10,
    CmdClearErrors = 12
};

enum Operation : quint8 { OpRefused = 1, OpWrite = 2, OpRead = 3 };
} // namespace Protocol

// One request frame: command, operation, length (payload size + 4) and payload.
struct Request
{
    quint8 command = 0;
    quint8 operation = 0;
    quint16 length = Protocol::HeaderSize;
    QByteArray payload;

    Request() = default;
    Request(quint8 command, quint8 operation, const QByteArray &payload = QByteArray());

    // The frame bytes; the length field always carries the true encoded size.
    QByteArray encode() const;
};

// Length announced by a frame header at the start of `buffer`, or -1 while
// fewer than 4 bytes are there.
int announcedFrameLength(const QByteArray &buffer);
