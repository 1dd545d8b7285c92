#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <memory>

class QWidget;
class UrlOpener;

// Language and help: the language of the next start, the PDF manual shown by
// the desktop, About and Contact. Its boxes open over `window`.
class HelpCommands : public QObject
{
    // Its texts are the window's own, translated in the window's context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    explicit HelpCommands(QWidget *window);
    ~HelpCommands() override;

    // Replaces the desktop's URL opener used for the manual (takes
    // ownership); for tests.
    void setUrlOpener(UrlOpener *opener);

    // The folders searched for the PDF manual, in order: "manuals" beside the
    // program, then the installed data folders.
    static QStringList manualFolders();

    // Stores `language` (an AppSetup::Language) for the next start.
    void changeLanguage(int language);
    void showManual();
    void showAbout();
    void showContact();

private:
    QWidget *m_window;
    std::unique_ptr<UrlOpener> m_urlOpener;
};
