#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One running zq707-sim for a test. Started with its arguments, ready once it
// printed the line "ready N"; killed when the object goes away.
class SimProcess
{
public:
    static constexpr int StartTimeoutMs = 15000;

    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts the simulator and waits until it listens; false (with the
    // program's output in `log()`) when it does not get there.
    bool start(const QStringList &arguments);
    // Waits until a line containing `fragment` was printed since the mark.
    bool waitForOutput(const QString &fragment, int timeoutMs = 10000);
    // Output already seen no longer satisfies waitForOutput.
    void mark();
    // A command line on its standard input.
    void send(const QString &line);
    void closeInput();
    // Sends `signal` and waits for the exit; false when it did not exit.
    bool stop(int signal, int &exitCode, QProcess::ExitStatus &status);
    QString log() const { return m_output; }

private:
    // Waits for the line "ready N"; false at once when the program ended.
    bool waitForReady();
    void collect();

    QProcess m_process;
    QString m_output;
    int m_mark = 0;
};
