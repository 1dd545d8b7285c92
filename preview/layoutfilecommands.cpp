/*
 * Runs the save and open commands for a GraphicPreviewView through a replaceable dialogs object.
 * The absolute path of the last layout saved or read is kept in QSettings under one key. That path
 * feeds both readLastLayout and the folder the dialogs start in. Reading goes into a local
 * LayoutFile, so showLayout only ever receives a layout that passed every check.
 */
#include "layoutfilecommands.h"

#include "graphicpreviewview.h"
#include "layoutfile.h"
#include "layoutfiledialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString LastLayoutKey = QStringLiteral("lastLayout");
const QString LayoutFilter = QStringLiteral("*.lay707");
const char LayoutExtension[] = ".lay707";

} // namespace

LayoutFileCommands::LayoutFileCommands(GraphicPreviewView *view)
    : QObject(view), m_view(view), m_dialogs(LayoutFileDialogs::standard())
{}

void LayoutFileCommands::setDialogs(LayoutFileDialogs *dialogs)
{
    // The dialogs object is not owned; null falls back to the shared standard instance.
    m_dialogs = dialogs ? dialogs : LayoutFileDialogs::standard();
}

bool LayoutFileCommands::readLastLayout()
{
    const QString last = QSettings().value(LastLayoutKey).toString();
    // The result is true whenever an existing file was tried: a file that is present but fails to
    // parse shows an error and still returns true.
    if (!last.isEmpty() && QFileInfo(last).isFile()) {
        readFromFile(last);
        return true;
    }
    // The stale or empty key is removed so that later starts do not try it again.
    QSettings().remove(LastLayoutKey);
    return false;
}

QString LayoutFileCommands::layoutFolder() const
{
    const QString last = QSettings().value(LastLayoutKey).toString();
    if (!last.isEmpty()) {
        const QFileInfo lastFile(last);
        // The last layout's folder is used only if it still exists.
        if (lastFile.absoluteDir().exists())
            return lastFile.absolutePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the platform reports no Documents location.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void LayoutFileCommands::showError(const QString &text)
{
    QMessageBox::critical(m_view, tr("Error"), text, QMessageBox::Ok);
}

void LayoutFileCommands::save()
{
    QString fileName = m_dialogs->getSaveFileName(
        m_view, tr("Open file"), layoutFolder() + tr("/layout.lay707"), LayoutFilter);
    if (fileName.isEmpty())
        return;
    // A name typed without an extension gets the layout's, as the open
    // dialog lists only those.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1String(LayoutExtension);
    write(fileName);
}

void LayoutFileCommands::write(const QString &fileName)
{
    const QByteArray json = m_view->layout().toJson();

    // Written aside and renamed over the old file, so that a failed save
    // never leaves a truncated layout behind.
    QSaveFile file(fileName);
    // Any of the three steps failing reports file.errorString(), and commit is not reached after
    // an earlier failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        showError(tr("The layout could not be saved to %1: %2.")
                      .arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return;
    }
    // The path is recorded only after a successful commit.
    QSettings().setValue(LastLayoutKey, QFileInfo(fileName).absoluteFilePath());
}

void LayoutFileCommands::read()
{
    // Where the last layout was, else Documents; the program's own folder
    // holds no layouts.
    const QString fileName =
        m_dialogs->getOpenFileName(m_view, tr("Open file"), layoutFolder(), LayoutFilter);
    // A cancelled dialog gives an empty name, which readFromFile ignores.
    readFromFile(fileName);
}

void LayoutFileCommands::readFromFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    LayoutFile layout;
    QString error;
    if (!layout.read(fileName, &error)) {
        showError(error);
        return;
    }
    m_view->showLayout(layout);
    // The path is recorded only after the layout has been shown.
    QSettings().setValue(LastLayoutKey, QFileInfo(fileName).absoluteFilePath());
}
