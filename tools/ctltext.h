#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QString>

#include <cstdio>

// Words the client prints about a dimmer's connection.

// `address` as a plain dotted IPv4 address, whatever form it was kept in.
QString dottedAddress(const QHostAddress &address);

// The name of a socket error ("ConnectionRefusedError"), or its number.
QString socketErrorName(QAbstractSocket::SocketError error);

// `text` on `stream` at once, in the terminal's encoding.
void writeTo(FILE *stream, const QString &text);
