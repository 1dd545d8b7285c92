/*
 * Starts the program. Requests that need no window are answered before QApplication exists. The
 * application is then set up, translators and style are applied, the command line is checked, and
 * the window is shown with its files queued for opening.
 */
#include "appsetup.h"
#include "commandline.h"
#include "mainwindow.h"
#include "screenshot.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    int exitCode = 0;
    if (CommandLine::answersAtOnce(argc, argv, exitCode))
        return exitCode;

    QApplication app(argc, argv);
    AppSetup::configureApplication(app);

    // Both translators live on main's stack, so they stay installed for as long as app.exec()
    // runs.
    QTranslator translator;
    QTranslator qtTranslator;
    AppSetup::installTranslators(app, AppSetup::languageFromSetting(AppSetup::storedLanguage()),
                                 translator, qtTranslator);
    AppSetup::applyStyleSheet(app);

    const CommandLine commandLine(QApplication::arguments());
    if (!commandLine.isValid())
        return commandLine.reportError();

    MainWindow window;
    window.show();
    commandLine.openFilesLater(&window);
    scheduleScreenshot(&window);
    return app.exec();
}
