#include "appsetup.h"
#include "mainwindow.h"
#include "screenshot.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AppSetup::configureApplication(app);

    QTranslator translator;
    QTranslator qtTranslator;
    AppSetup::installTranslators(app, AppSetup::languageFromSetting(AppSetup::storedLanguage()),
                                 translator, qtTranslator);
    AppSetup::applyStyleSheet(app);

    MainWindow window;
    window.show();
    scheduleScreenshot(&window);
    return app.exec();
}
