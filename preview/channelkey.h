#pragma once

#include <QHostAddress>
#include <QPair>

// A placed channel: the dimmer's address in its IPv6 form (an IPv4 address
// a.b.c.d becomes ::ffff:a.b.c.d) and the 0-based channel number.
using ChannelKey = QPair<QHostAddress, int>;

// The IPv6 form every key is stored and compared in, so that the IPv4 and the
// IPv4-mapped form of one dimmer are the same device.
inline QHostAddress normalizedAddress(const QHostAddress &address)
{
    return QHostAddress(address.toIPv6Address());
}

// The dotted IPv4 text shown to the user for a dimmer address.
inline QString ipv4Text(const QHostAddress &address)
{
    return QHostAddress(address.toIPv4Address()).toString();
}

// Makes the key and key lists known by the names the signals carry them
// under, for queued connections and signal spies. Safe to call more than once.
void registerChannelKeyMetaTypes();
