/*
 * Carries out the language and help commands for the window. It stores the language for the next
 * start, looks for the PDF manual in a fixed order of folders and hands the first one found to the
 * URL opener, and shows the About and Contact boxes. Message boxes open over the window given to
 * the constructor. The URL opener is owned through a unique pointer and can be replaced, and
 * showManual uses whichever opener is current.
 */
#include "helpcommands.h"

#include "appsetup.h"
#include "contactdialog.h"
#include "urlopener.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

// The window is the QObject parent, so Qt deletes this object with the window. It starts with its
// own UrlOpener.
HelpCommands::HelpCommands(QWidget *window)
    : QObject(window), m_window(window), m_urlOpener(new UrlOpener)
{}

HelpCommands::~HelpCommands() = default;

void HelpCommands::setUrlOpener(UrlOpener *opener)
{
    // reset() deletes the opener held so far and takes ownership of the new one.
    m_urlOpener.reset(opener);
}

void HelpCommands::changeLanguage(int language)
{
    QSettings settings;
    // Picking the stored language again (0 when none is stored) writes nothing and shows no box.
    if (settings.value(QStringLiteral("Language"), 0).toInt() == language)
        return;
    settings.setValue(QStringLiteral("Language"), language);
    QMessageBox::information(
        m_window, tr("Program's language"),
        tr("You have to restart the application so that this change takes effect."));
}

QStringList HelpCommands::manualFolders()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList folders;
    folders << programDir + QStringLiteral("/manuals")
            << QDir::cleanPath(programDir + QStringLiteral("/../share/zq707/manuals"));
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        folders << dir + QStringLiteral("/manuals");
    for (const QString &dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << dir + QStringLiteral("/zq707/manuals");
    // removeDuplicates keeps the first occurrence of each path, so the search order above is
    // preserved when the standard locations overlap.
    folders.removeDuplicates();
    return folders;
}

void HelpCommands::showManual()
{
    const bool polish =
        AppSetup::languageFromSetting(AppSetup::storedLanguage()) == AppSetup::Language::Polish;
    const QString name =
        polish ? QStringLiteral("ZQ707_M_pl.pdf") : QStringLiteral("ZQ707_M_en.pdf");
    const QStringList folders = manualFolders();
    // The first folder that holds the file wins. If the opener then fails, the warning is shown
    // and the remaining folders are not tried.
    for (const QString &folder : folders) {
        const QFileInfo manual(QDir(folder), name);
        if (!manual.isFile())
            continue;
        if (!m_urlOpener->openUrl(QUrl::fromLocalFile(manual.absoluteFilePath())))
            QMessageBox::warning(m_window, tr("Manual"),
                                 tr("No program to show %1 was found.")
                                     .arg(QDir::toNativeSeparators(manual.absoluteFilePath())));
        return;
    }
    // When no folder holds the manual, the warning lists every folder that was searched, one per
    // line.
    QStringList shown;
    for (const QString &folder : folders)
        shown << QDir::toNativeSeparators(folder);
    QMessageBox::warning(
        m_window, tr("Manual"),
        tr("The manual %1 was not found. Looked in:\n%2").arg(name, shown.join(QLatin1Char('\n'))));
}

void HelpCommands::showAbout()
{
    QMessageBox box(
        QMessageBox::NoIcon, QCoreApplication::applicationName() + QStringLiteral("-About"),
        tr("Program name: %1\nProgram version: %2\n")
            .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()),
        QMessageBox::Ok, m_window);
    box.exec();
}

void HelpCommands::showContact()
{
    ContactWindow contact;
    contact.exec();
}
