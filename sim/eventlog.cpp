/*
 * Writes one line to standard output and flushes it at once.
 */
#include "eventlog.h"

#include <cstdio>

void logEvent(const QString &line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
