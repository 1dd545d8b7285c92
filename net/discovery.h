#pragma once

// The discovery datagram (UDP port 6667): 12-byte header "KVD\0", command,
// operation, length, checksum; a dimmer's answer adds 41 bytes of payload.

#include "deviceinfo.h"

#include <QByteArray>
#include <QHostAddress>

namespace Discovery {
constexpr int HeaderSize = 12;
constexpr int AnswerSize = 53;

// Negated 32-bit sum of the little-endian words of `datagram`, its checksum
// field (offset 8..11) taken as zero; a trailing 1..3 bytes are not added.
qint32 checksum(const QByteArray &datagram);
// The 12-byte request: 4B 56 44 00 00 00 0C 00 B5 A9 AF FF.
QByteArray request();
// True when `datagram` is a valid discovery request (the device side's check).
bool isValidRequest(const QByteArray &datagram);
// The 53-byte answer a dimmer sends for `info` (the device side).
QByteArray encodeAnswer(const DeviceInfo &info);
// Evaluates one received datagram; false when it is malformed or not an answer.
bool evaluateAnswer(const QByteArray &datagram, const QHostAddress &sender, DeviceInfo &info);
} // namespace Discovery
