/*
 * Saves every entry of a ConfigList into one chosen folder and opens every .cfg707 file of a
 * folder as new entries. plan names each entry from its name and address, numbers names that clash
 * within the batch and flags those already on disk. saveAll then lets the user replace those files
 * or save beside them under free names, writes the entries in list order through the given Writer
 * and marks each saved entry's baseline. openAll reads the files in name order, collects one line
 * of text per failure and makes the last opened entry current. Both dialogs start from the
 * "savePath" setting and store the chosen folder back into it.
 */
#include "configfolder.h"

#include "configfilename.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace {

const char *const Extension = ".cfg707";

QString startFolder()
{
    return QSettings().value(QStringLiteral("savePath"), QDir::homePath()).toString();
}

void rememberFolder(const QString &folder)
{
    QSettings().setValue(QStringLiteral("savePath"), QFileInfo(folder).absoluteFilePath());
}

} // namespace

// Returns fileName unchanged when it is free both in `taken` and on disk; otherwise it tries
// base_2.cfg707, base_3.cfg707 and so on. Example: with "hall.cfg707" on disk the result is
// "hall_2.cfg707", and a name without the extension, "hall", also yields "hall_2.cfg707".
QString ConfigFolder::freeName(const QString &folder, const QString &fileName,
                               const QSet<QString> &taken)
{
    const QDir dir(folder);
    const auto isTaken = [&](const QString &name) {
        return taken.contains(name) || QFileInfo::exists(dir.filePath(name));
    };
    if (!isTaken(fileName))
        return fileName;
    // The extension test is case-sensitive, so a name ending in ".CFG707" keeps that ending inside
    // the base.
    const QString base = fileName.endsWith(QLatin1String(Extension))
                             ? fileName.chopped(int(qstrlen(Extension)))
                             : fileName;
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(Extension);
        if (!isTaken(candidate))
            return candidate;
    }
}

QList<ConfigFolder::Planned> ConfigFolder::plan(const ConfigList &list, const QString &folder)
{
    QList<Planned> planned;
    QSet<QString> taken;
    const QDir dir(folder);
    for (const ConfigList::Id id : list.ids()) {
        const DimmerConfig &config = list.record(id);
        // A local entry is named from the dimmer it is meant for.
        const QHostAddress address =
            config.address == QHostAddress(QHostAddress::LocalHost) ? config.ip : config.address;
        QString name = configFileName(config.name, address);
        // Chopping assumes that configFileName's names end with the extension.
        if (taken.contains(name)) {
            // Another entry of this batch has it: never write one over the other.
            const QString base = name.chopped(int(qstrlen(Extension)));
            // Two entries that both map to "stage.cfg707" give "stage.cfg707" and
            // "stage_2.cfg707"; a third gives "stage_3.cfg707".
            for (int n = 2; taken.contains(name); ++n)
                name = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(Extension);
        }
        taken.insert(name);
        // Whether a file exists is checked only now, before the dialogs run.
        planned.append({id, name, QFileInfo::exists(dir.filePath(name))});
    }
    return planned;
}

void ConfigFolder::saveAll(QWidget *parent, ConfigList *list, const Writer &write)
{
    if (list->isEmpty()) {
        QMessageBox::information(parent, tr("Save all configurations"),
                                 tr("There are no configurations to save."));
        return;
    }
    const QString folder =
        QFileDialog::getExistingDirectory(parent, tr("Save all configurations"), startFolder());
    if (folder.isEmpty())
        return;
    rememberFolder(folder);

    QList<Planned> planned = plan(*list, folder);
    QStringList existing;
    for (const Planned &p : qAsConst(planned)) {
        if (p.exists)
            existing.append(p.fileName);
    }
    if (!existing.isEmpty()) {
        QMessageBox question(QMessageBox::Question, tr("Save all configurations"),
                             tr("%n file(s) of these configurations already exist in %1.", nullptr,
                                int(existing.size()))
                                 .arg(QDir::toNativeSeparators(folder)),
                             QMessageBox::NoButton, parent);
        question.setInformativeText(existing.join(QLatin1Char('\n')));
        QPushButton *replace = question.addButton(tr("Replace them"), QMessageBox::AcceptRole);
        QPushButton *keep =
            question.addButton(tr("Keep them, save beside"), QMessageBox::AcceptRole);
        question.addButton(QMessageBox::Cancel);
        question.setDefaultButton(keep);
        question.exec();
        // Cancel, or closing the box, returns before any file is written.
        if (question.clickedButton() != replace && question.clickedButton() != keep)
            return;
        // `taken` starts with every planned name, so a new name avoids the other entries of the
        // batch; each new name is added at once, so later entries avoid it too.
        if (question.clickedButton() == keep) {
            QSet<QString> taken;
            for (const Planned &p : qAsConst(planned))
                taken.insert(p.fileName);
            for (Planned &p : planned) {
                if (!p.exists)
                    continue;
                taken.remove(p.fileName);
                p.fileName = freeName(folder, p.fileName, taken);
                taken.insert(p.fileName);
            }
        }
    }

    const QDir dir(folder);
    int saved = 0;
    for (const Planned &p : qAsConst(planned)) {
        // The file dialogs ran an event loop; an entry closed meanwhile has
        // nothing left to save.
        if (!list->contains(p.id))
            continue;
        // A copy is written and the same copy becomes the baseline, so the baseline matches
        // exactly what went into the file.
        const DimmerConfig config = list->record(p.id);
        // The first file that cannot be written ends the command: the
        // others would fail the same way, each with a box of its own.
        if (!write(dir.filePath(p.fileName), config))
            break;
        // The baseline moves only after a successful write.
        list->setBaseline(p.id, config);
        ++saved;
    }
    // When nothing was saved no summary appears; the writer's own report of the failure is all
    // that is shown.
    if (saved > 0)
        QMessageBox::information(parent, tr("Save all configurations"),
                                 tr("%n configuration(s) saved in %1.", nullptr, saved)
                                     .arg(QDir::toNativeSeparators(folder)));
}

QStringList ConfigFolder::openAll(ConfigList *list, const QString &folder)
{
    QStringList failures;
    const QDir dir(folder);
    // Hidden and system files are included; the files come sorted by name, which sets the order of
    // the new entries.
    const QFileInfoList all =
        dir.entryInfoList({QStringLiteral("*") + QLatin1String(Extension)},
                          QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // Stays NoEntry when no file could be read, and the current entry is then left as it was.
    ConfigList::Id last = ConfigList::NoEntry;
    for (const QFileInfo &info : all) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            failures.append(tr("%1: the file cannot be opened").arg(info.fileName()));
            continue;
        }
        DimmerConfig config;
        QString error;
        // The reader's message is prefixed with the file name, one line per failed file.
        if (!config.fromJson(file.readAll(), error)) {
            failures.append(QStringLiteral("%1: %2").arg(info.fileName(), error));
            continue;
        }
        last = list->append(config);
    }
    if (last != ConfigList::NoEntry)
        list->setCurrent(last);
    return failures;
}

void ConfigFolder::openFolder(QWidget *parent, ConfigList *list)
{
    const QString folder =
        QFileDialog::getExistingDirectory(parent, tr("Open folder"), startFolder());
    if (folder.isEmpty())
        return;
    rememberFolder(folder);
    // The count of opened entries is the growth of the list, since openAll only appends to it.
    const int before = list->count();
    const QStringList failures = openAll(list, folder);
    const int opened = list->count() - before;
    // Failures give one warning with the count opened; with no failures and nothing opened, an
    // information box says the folder held no such file; otherwise nothing is shown.
    if (!failures.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, tr("Open folder"),
                        tr("%n file(s) could not be opened.", nullptr, int(failures.size())),
                        QMessageBox::Ok, parent);
        box.setInformativeText(failures.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                               tr("%n configuration(s) opened.", nullptr, opened));
        box.exec();
    } else if (opened == 0) {
        QMessageBox::information(
            parent, tr("Open folder"),
            tr("There is no .cfg707 file in %1.").arg(QDir::toNativeSeparators(folder)));
    }
}
