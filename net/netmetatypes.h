#pragma once

// Registers every type that the connection manager's queued signals carry
// between the worker thread and the user interface: DimmerConfig, DeviceInfo,
// QList<DeviceInfo>, QList<QPair<DeviceInfo,QString> >, StatusInfo,
// QHostAddress and QAbstractSocket::SocketError. Safe to call more than once
// and from any thread; call it before the first queued connection is made.
void registerNetMetaTypes();
