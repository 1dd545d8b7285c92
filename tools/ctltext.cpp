/*
 * Helpers for the client's output: a socket error's enum key as text, and text written and flushed
 * at once.
 */
#include "ctltext.h"

#include <QMetaEnum>

QString socketErrorName(QAbstractSocket::SocketError error)
{
    const QMetaEnum meta = QMetaEnum::fromType<QAbstractSocket::SocketError>();
    const char *key = meta.valueToKey(error);
    // A value without a key prints as its number.
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

void writeTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
