#pragma once

// Client-side sequences used against the simulator, built from the core
// library's own protocol routines and payload functions only.

#include "dimmerconfig.h"
#include "request.h"
#include "statusinfo.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <memory>

namespace SimClient {
// Connects to a dimmer's command port, trying again until `timeoutMs` passed
// (a dimmer that restarts needs a moment).
std::unique_ptr<QTcpSocket> connectTo(const QHostAddress &address, int timeoutMs = 10000);
// General block, the four scene blocks, the program and the ten curves.
bool download(QTcpSocket *socket, DimmerConfig &config);
// Scene blocks, program, curves, general block last, as the client sends them.
bool upload(QTcpSocket *socket, const DimmerConfig &config);
// Channel states and status of one poll; `answerSize` is the channel-state answer's size.
bool poll(QTcpSocket *socket, StatusInfo &status, int *answerSize = nullptr,
          int *statusPayloadSize = nullptr);
// Writes raw bytes and returns the bytes that came back within `timeoutMs`,
// once at least `expected` bytes are there.
QByteArray rawExchange(QTcpSocket *socket, const QByteArray &frame, int expected,
                       int timeoutMs = 5000);
} // namespace SimClient
