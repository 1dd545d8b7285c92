/*
 * Turns SIGINT and SIGTERM into the Qt signal terminationRequested: the handler only writes the
 * signal number as one byte into one end of a socket pair, and a notifier on the other end reads
 * it back inside the event loop.
 */
#include "ctlsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

int CtlSignals::s_fds[2] = {-1, -1};

CtlSignals::CtlSignals(QObject *parent) : QObject(parent)
{
    // If the pair cannot be made, no handler is installed and both signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(s_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CtlSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = &CtlSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

CtlSignals::~CtlSignals()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    for (int &fd : s_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void CtlSignals::handle(int signal)
{
    const char byte = char(signal);
    if (s_fds[0] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(s_fds[0], &byte, 1);
    }
}

void CtlSignals::readSignal()
{
    char byte = 0;
    if (::read(s_fds[1], &byte, 1) == 1)
        emit terminationRequested(int(byte));
}
