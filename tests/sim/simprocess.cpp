/*
 * Runs the simulator as a child process and gathers its merged output into m_output, which every
 * wait searches. collect appends what the process has printed; each wait loop collects, checks,
 * and then blocks on waitForReadyRead with what is left of its deadline. waitForOutput searches
 * only from m_mark, which mark moves to the end of the output seen so far. The destructor kills a
 * process that is still running.
 */
#include "simprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <csignal>

SimProcess::~SimProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SimProcess::start(const QStringList &arguments)
{
    m_process.setProgram(QStringLiteral(ZQ707_SIM_PATH));
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    // A launch failure and a missing ready line both return false; the output gathered so far
    // stays in m_output for log().
    if (!m_process.waitForStarted(StartTimeoutMs))
        return false;
    return waitForReady();
}

bool SimProcess::waitForReady()
{
    // A whole line "ready N" and nothing else: an error such as "The bound
    // address is already in use" holds the word too.
    static const QRegularExpression readyLine(QStringLiteral("(^|\\n)ready [0-9]+\\n"));
    QDeadlineTimer deadline(StartTimeoutMs);
    for (;;) {
        collect();
        if (readyLine.match(m_output).hasMatch())
            return true;
        // Ended (cannot listen, bad arguments): no point in waiting on.
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // Blocks at most 100 ms per round before checking again.
        m_process.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), 100)));
    }
}

void SimProcess::collect()
{
    m_output += QString::fromLocal8Bit(m_process.readAll());
}

bool SimProcess::waitForOutput(const QString &fragment, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        collect();
        // While m_mark is still 0, output from start-up, such as the ready line, counts too.
        if (m_output.indexOf(fragment, m_mark) >= 0)
            return true;
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

void SimProcess::mark()
{
    collect();
    m_mark = m_output.size();
}

void SimProcess::send(const QString &line)
{
    m_process.write((line + '\n').toLocal8Bit());
    m_process.waitForBytesWritten(5000);
}

void SimProcess::closeInput()
{
    m_process.closeWriteChannel();
}

bool SimProcess::stop(int signal, int &exitCode, QProcess::ExitStatus &status)
{
    ::kill(pid_t(m_process.processId()), signal);
    if (!m_process.waitForFinished(10000))
        return false;
    // Collecting after the exit keeps the final output in log().
    collect();
    exitCode = m_process.exitCode();
    status = m_process.exitStatus();
    return true;
}
