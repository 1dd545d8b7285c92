#pragma once

#include <QString>
#include <QStringList>

class MainWindow;

// The program's command line: zq707 [--help] [--version] [FILE...].
// Each .cfg707 file becomes a new entry of the configuration list, as "Open"
// does; a .lay707 file becomes the stage layout of the Summary page.
class CommandLine
{
public:
    // First look at the raw arguments, before the application object exists,
    // so that --help and --version answer without a display. True when the
    // program is to end at once with `exitCode` (the answer was printed).
    static bool answersAtOnce(int argc, char **argv, int &exitCode);

    // Parses the arguments left after the toolkit took its own options
    // (QApplication::arguments()). Files are made absolute against the
    // current folder, since the layout remembers its path.
    explicit CommandLine(const QStringList &arguments);

    // False for an unknown option; `errorText()` then says what is wrong.
    bool isValid() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    // Prints the error and a hint to standard error; returns the exit status.
    int reportError() const;

    QStringList files() const { return m_files; }

    // Opens the files in `window`, in the order given, as soon as the event
    // loop runs (after the window is shown). A file that cannot be read is
    // reported in the window's error box, as the menu commands do; the
    // program carries on with the next file.
    void openFilesLater(MainWindow *window) const;
    static void openFiles(MainWindow *window, const QStringList &files);
    static bool isLayoutFile(const QString &fileName);

private:
    QStringList m_files;
    QString m_error;
};
