#include "appsetup.h"

#include "appversion.h"
#include "stylesheet.h"
#include "uiresources.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPalette>
#include <QSettings>
#include <QStyleFactory>
#include <QTranslator>

namespace AppSetup {

void configureApplication(QApplication &app)
{
    Q_UNUSED(app)
    QCoreApplication::setApplicationName(QStringLiteral("ZQ707 / ZQ909"));
    QCoreApplication::setOrganizationName(QStringLiteral("KVD"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zq707.example.org"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Zq707ApplicationVersion));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

Language languageFromSetting(int value)
{
    return (value & 0xff) == 1 ? Language::Polish : Language::English;
}

int storedLanguage()
{
    return QSettings().value(QStringLiteral("Language"), 0).toInt();
}

void installTranslators(QCoreApplication &app, Language language, QTranslator &appTranslator,
                        QTranslator &qtTranslator)
{
    initUiResources();
    if (language == Language::Polish) {
        appTranslator.load(QStringLiteral("polish.qm"), QStringLiteral(":/translations"), QString(),
                           QString());
        // Missing when the system's Qt translations are not installed; the
        // standard buttons then stay in English.
        qtTranslator.load(QStringLiteral("qtbase_pl"),
                          QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    }
    app.installTranslator(&qtTranslator);
    app.installTranslator(&appTranslator);
}

void applyStyleSheet(QApplication &app)
{
    initUiResources();
    // Links in rich text take their colour from the palette, which the style
    // sheet cannot reach: the theme's blue instead of the default dark blue.
    QPalette palette = app.palette();
    palette.setColor(QPalette::Link, QColor(0x52, 0xB1, 0xEE));
    palette.setColor(QPalette::LinkVisited, QColor(0x52, 0xB1, 0xEE));
    app.setPalette(palette);
    app.setStyleSheet(StyleSheet::load());
}

} // namespace AppSetup
