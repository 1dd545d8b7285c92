#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM as a Qt signal, for `watch`, which runs until one
// comes: the handler only writes the signal number into a socket pair that
// the event loop reads.
class CtlSignals : public QObject
{
    Q_OBJECT
public:
    explicit CtlSignals(QObject *parent = nullptr);
    ~CtlSignals() override;

signals:
    void terminationRequested(int signal);

private:
    static void handle(int signal);
    void readSignal();

    static int s_fds[2];
    QSocketNotifier *m_notifier = nullptr;
};
