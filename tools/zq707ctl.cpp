// zq707ctl: the dimmers from scripts. The same ConnectionManager as the
// desktop tool does the work on a worker thread; this program only asks and
// reports.

#include "connectionmanager.h"
#include "ctlcommand.h"
#include "ctlpatch.h"
#include "ctlrestoresession.h"
#include "ctlrigsession.h"
#include "ctlsession.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QtMessageHandler s_defaultHandler = nullptr;
bool s_verbose = false;

// The manager's diagnostic words stay out of a script's way unless asked for.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    CtlSession::noteLogMessage(message);
    if (s_verbose || type == QtCriticalMsg || type == QtFatalMsg)
        s_defaultHandler(type, context, message);
}

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char *argv[])
{
    // The patch sheets are laid out with the fonts of QtGui, on a platform
    // that needs no display; every other command stays a console program.
    std::unique_ptr<QCoreApplication> application;
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        s_defaultHandler = qInstallMessageHandler(messageHandler);
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("zq707ctl"));

    CtlCommand command;
    QString message;
    switch (CtlCommand::parse(QCoreApplication::arguments(), command, message)) {
    case CtlCommand::Help:
        print(stdout, message);
        return 0;
    case CtlCommand::UsageError:
        print(stderr, message);
        return 2;
    case CtlCommand::Run:
        break;
    }

    s_verbose = command.verbose;
    if (!s_defaultHandler)
        s_defaultHandler = qInstallMessageHandler(messageHandler);

    // Files only: no dimmer, no worker thread.
    if (command.kind == CtlCommand::Patch || command.kind == CtlCommand::Report)
        return CtlPatch(command).run();

    QThread worker;
    ConnectionManager *manager = ConnectionManager::instance();
    if (!command.targets.isEmpty())
        manager->setDiscoveryTargets(command.targets);
    manager->setDiscoveryScope(command.scope);
    manager->moveToThread(&worker);
    QObject::connect(&worker, &QThread::finished, manager, &QObject::deleteLater);
    worker.start();

    int exitCode = 1;
    const auto done = [&exitCode](int code) {
        exitCode = code;
        QCoreApplication::exit(code);
    };
    if (command.kind == CtlCommand::Restore) {
        CtlRestoreSession session(manager, command);
        QObject::connect(&session, &CtlRestoreSession::finished, &app, done);
        QTimer::singleShot(0, &session, &CtlRestoreSession::start);
        app.exec();
    } else if (command.all) {
        CtlRigSession session(manager, command);
        QObject::connect(&session, &CtlRigSession::finished, &app, done);
        QTimer::singleShot(0, &session, &CtlRigSession::start);
        app.exec();
    } else {
        CtlSession session(manager, command);
        QObject::connect(&session, &CtlSession::finished, &app, done);
        QTimer::singleShot(0, &session, &CtlSession::start);
        app.exec();
    }

    worker.quit();
    worker.wait();
    return exitCode;
}
