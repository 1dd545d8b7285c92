#include "filecommands.h"

#include "configfolder.h"
#include "confighistory.h"
#include "editorpages.h"
#include "listcommands.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>

namespace {

const char *const FileFilter = "*.cfg707";
const char *const FileExtension = ".cfg707";

} // namespace

FileCommands::FileCommands(QWidget *window, ConfigList *list, ConfigHistory *history,
                           EditorPages *editors, ListCommands *listCommands)
    : QObject(window)
    , m_window(window)
    , m_list(list)
    , m_history(history)
    , m_editors(editors)
    , m_listCommands(listCommands)
{}

void FileCommands::rememberFolder(const QString &fileName)
{
    QSettings().setValue(QStringLiteral("savePath"), QFileInfo(fileName).absolutePath());
}

QString FileCommands::askOpenFileName()
{
    const QString start =
        QSettings().value(QStringLiteral("savePath"), QDir::homePath()).toString();
    const QString fileName = QFileDialog::getOpenFileName(m_window, tr("Open file"), start,
                                                          QString::fromLatin1(FileFilter));
    if (!fileName.isEmpty())
        rememberFolder(fileName);
    return fileName;
}

bool FileCommands::openConfigFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(m_window, tr("Error"), tr("There was an error while opening file."));
        return false;
    }
    DimmerConfig config;
    QString error;
    if (!config.fromJson(file.readAll(), error)) {
        QMessageBox::critical(m_window, tr("Error"), error);
        return false;
    }
    const EntryId same = m_list->findSame(config);
    if (same != ConfigList::NoEntry)
        return m_listCommands->askOverwrite(same, config);
    m_list->setCurrent(m_list->append(config));
    return true;
}

void FileCommands::openConfig()
{
    const QString fileName = askOpenFileName();
    if (!fileName.isEmpty())
        openConfigFile(fileName);
}

bool FileCommands::loadInto(EntryId id, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(m_window, tr("Error"), tr("There was an error while opening file."));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!m_list->contains(id))
        return false;
    // fromJson leaves the record as it was when the file is refused.
    DimmerConfig loaded = m_list->record(id);
    QString error;
    if (!loaded.fromJson(bytes, error)) {
        QMessageBox::critical(m_window, tr("Error"), error);
        return false;
    }
    // Labelled from the IP it would take on a dimmer; the label source is
    // set first so that the step of the history holds it.
    m_list->setLabelSource(id, ConfigList::LabelSource::Ip);
    m_history->describeNextEdit(tr("load from file"));
    m_list->replaceEdited(id, loaded);
    m_list->relabel(id);
    m_editors->refresh();
    QMessageBox::information(m_window, tr("Success"), tr("Configuration successfuly loaded."));
    return true;
}

void FileCommands::loadConfig()
{
    // The file goes into the entry that was current when the user asked.
    const EntryId id = m_list->currentId();
    const QString fileName = askOpenFileName();
    if (!fileName.isEmpty())
        loadInto(id, fileName);
}

bool FileCommands::writeConfigFile(const QString &fileName, const DimmerConfig &config)
{
    // Written beside the target and renamed over it at the end, so a failed
    // write never leaves a half-written configuration in place of the old one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        QMessageBox::critical(m_window, tr("Error"), tr("Error while opening file."));
        return false;
    }
    const QByteArray bytes = config.toJson();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        QMessageBox::critical(m_window, tr("Error"),
                              tr("Error while writing file %1: %2")
                                  .arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return false;
    }
    // A record can hold values that the file format refuses (a dimmer that
    // sends a program step 0 decodes to 255). The file is kept, since it may be
    // the only copy, but the user hears of it now and not when the backup is
    // needed.
    DimmerConfig probe;
    QString problem;
    if (!probe.fromJson(bytes, problem)) {
        QMessageBox::warning(m_window, tr("Save"),
                             tr("The file %1 was saved, but it cannot be opened again: %2. "
                                "Correct that value and save again.")
                                 .arg(QDir::toNativeSeparators(fileName), problem));
    }
    return true;
}

bool FileCommands::saveEntry(EntryId id, const QString &title)
{
    if (!m_list->contains(id))
        return false;
    // The entry as it was when the user asked; the dialog runs an event loop.
    const DimmerConfig config = m_list->record(id);
    const QString start =
        QSettings().value(QStringLiteral("savePath"), QDir::homePath()).toString();
    QString fileName =
        QFileDialog::getSaveFileName(m_window, title, start, QString::fromLatin1(FileFilter));
    if (fileName.isEmpty())
        return false;
    if (!fileName.contains(QLatin1String(FileExtension), Qt::CaseSensitive))
        fileName += QLatin1String(FileExtension);
    rememberFolder(fileName);
    if (!writeConfigFile(fileName, config))
        return false;
    m_list->setBaseline(id, config);
    return true;
}

void FileCommands::saveConfig()
{
    const EntryId id = m_list->currentId();
    if (id != ConfigList::NoEntry)
        saveEntry(id, tr("Save As..."));
}

bool FileCommands::askToKeepChanges(const QList<EntryId> &ids)
{
    QList<EntryId> changed;
    for (const EntryId id : ids) {
        if (m_list->isChanged(id))
            changed.append(id);
    }
    if (changed.isEmpty())
        return true;
    QMessageBox question(QMessageBox::Warning, tr("Unsaved changes"),
                         tr("Some configurations have changes that are not saved or sent."),
                         QMessageBox::SaveAll | QMessageBox::Discard | QMessageBox::Cancel,
                         m_window);
    question.button(QMessageBox::SaveAll)->setText(tr("Save all…"));
    question.button(QMessageBox::Discard)->setText(tr("Discard"));
    question.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    question.setDefaultButton(QMessageBox::SaveAll);
    question.setEscapeButton(QMessageBox::Cancel);
    const int answer = question.exec();
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::SaveAll)
        return false;
    for (const EntryId id : qAsConst(changed)) {
        // An entry that went meanwhile has nothing left to save.
        if (m_list->contains(id) && !saveEntry(id, tr("Save %1 as...").arg(m_list->label(id))))
            return false;
    }
    return true;
}

void FileCommands::saveAll()
{
    ConfigFolder::saveAll(m_window, m_list, [this](const QString &path, const DimmerConfig &c) {
        return writeConfigFile(path, c);
    });
}

void FileCommands::openFolder()
{
    ConfigFolder::openFolder(m_window, m_list);
}
