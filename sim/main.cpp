/*
 * Starts the simulator process: it parses the command line, then starts the simulated dimmers and
 * runs the Qt event loop until asked to stop. Help or version exits with status 0, bad arguments
 * with 2, and a dimmer that cannot listen with 1. Once running, each line read from standard input
 * is passed to the simulator as a command. The simulator's own quit request, SIGINT or SIGTERM
 * ends the loop.
 */
#include "appversion.h"
#include "consolereader.h"
#include "eventlog.h"
#include "signalwatcher.h"
#include "simoptions.h"
#include "simulator.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    // A reader of our output that goes away must not end the simulation.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zq707-sim");
    QCoreApplication::setApplicationVersion(Zq707ApplicationVersion);

    SimOptions options;
    QString message;
    switch (SimOptions::parse(app.arguments(), options, message)) {
    case SimOptions::Outcome::Exit:
        return 0;
    case SimOptions::Outcome::Error:
        std::fprintf(stderr, "zq707-sim: %s\n", qPrintable(message));
        return 2;
    case SimOptions::Outcome::Run:
        break;
    }

    SignalWatcher watcher;
    Simulator simulator(options);
    QString error;
    // The error text names the address and port that could not be taken, so the message reads
    // "cannot listen at ADDRESS:PORT (tcp|udp): reason".
    if (!simulator.start(error)) {
        std::fprintf(stderr, "zq707-sim: cannot listen at %s\n", qPrintable(error));
        return 1;
    }
    ConsoleReader console;
    // Console lines reach the simulator only through this connection; the reader itself interprets
    // nothing.
    QObject::connect(&console, &ConsoleReader::lineRead, &simulator, &Simulator::runCommand);
    QObject::connect(&simulator, &Simulator::quitRequested, &app, &QCoreApplication::quit);
    // A signal logs "stopping" first, so the event log shows why the run ended, and then leaves
    // the loop the same way the quit command does.
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &app, [] {
        logEvent("stopping");
        QCoreApplication::quit();
    });
    return app.exec();
}
