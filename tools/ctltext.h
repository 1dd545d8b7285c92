#pragma once

#include <QAbstractSocket>
#include <QString>

#include <cstdio>

// Words the client prints about a dimmer's connection.

// The name of a socket error ("ConnectionRefusedError"), or its number.
QString socketErrorName(QAbstractSocket::SocketError error);

// `text` on `stream` at once, in the terminal's encoding.
void writeTo(FILE *stream, const QString &text);
