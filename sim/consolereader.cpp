/*
 * Watches standard input with a QSocketNotifier and emits lineRead once per newline-terminated
 * line, trimmed. Bytes after the last newline wait in m_pending for the next read.
 */
#include "consolereader.h"

#include "eventlog.h"

#include <QSocketNotifier>
#include <QString>

#include <cerrno>
#include <unistd.h>

ConsoleReader::ConsoleReader(QObject *parent)
    : QObject(parent), m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &ConsoleReader::readInput);
}

void ConsoleReader::readInput()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // An interrupted read, or one with nothing available, just waits for the next notification.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // At end of file or on any other error, the reader stops listening and still emits an
    // unterminated last line.
    if (n <= 0) {
        m_notifier->setEnabled(false);
        logEvent("input closed");
        if (!m_pending.isEmpty())
            emit lineRead(QString::fromLocal8Bit(m_pending));
        m_pending.clear();
        return;
    }
    m_pending.append(buffer, int(n));
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        emit lineRead(QString::fromLocal8Bit(line).trimmed());
    }
}
