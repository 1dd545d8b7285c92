/*
 * Runs the patch and report commands. Both read the named files and folders into RigPatch entries:
 * patch then prints an overview or CSV on standard output, report renders the entries as a PDF of
 * patch sheets into a file or onto standard output. Files that cannot be read are collected in
 * m_failures and printed to standard error, while the entries that were read are still used; such
 * a run ends with status 1 even when output was written. The text overview groups each input's
 * rows by address and marks a group's problem after it.
 */
#include "ctlpatch.h"

#include "ctldiff.h"
#include "ctltext.h"
#include "patchsheet.h"
#include "textescape.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

#include <cstdio>

namespace {

// "Rack A (10.0.0.11) 2, 3" for the channels of one dimmer at one address.
QString driven(const RigPatch &rig, const QList<RigPatch::Row> &rows)
{
    QStringList parts;
    // Starting at -1 makes the first row always open a part; after that only a change of entry
    // does, so rows (Rack A, 2), (Rack A, 3), (Rack B, 1) give "Rack A (ip) 2, 3; Rack B (ip) 1".
    int entry = -1;
    QString part;
    for (const RigPatch::Row &row : rows) {
        if (row.entry != entry) {
            if (!part.isEmpty())
                parts.append(part);
            entry = row.entry;
            part = QStringLiteral("%1 (%2) %3")
                       .arg(escapeControlCharacters(rig.entries().at(row.entry).label), row.ip)
                       .arg(row.channel);
        } else {
            part += QStringLiteral(", %1").arg(row.channel);
        }
    }
    if (!part.isEmpty())
        parts.append(part);
    return parts.join(QStringLiteral("; "));
}

} // namespace

bool CtlPatch::read()
{
    for (const QString &path : qAsConst(m_command.paths)) {
        const QFileInfo info(path);
        // A symbolic link whose target is gone does not exist but is a link, so it goes on to
        // readFile and its failure is reported from there.
        if (!info.exists() && !info.isSymLink()) {
            m_failures.append(QStringLiteral("Can not read %1: no such file or folder").arg(path));
            continue;
        }
        if (!info.isDir()) {
            readFile(path);
            continue;
        }
        if (!info.isReadable()) {
            m_failures.append(QStringLiteral("Can not read %1: permission denied").arg(path));
            continue;
        }
        // Every entry that calls itself a configuration file: one that is
        // none (a folder, a FIFO, a broken link) is named, not passed over.
        const QDir dir(path);
        const QFileInfoList files =
            dir.entryInfoList({QStringLiteral("*.cfg707")},
                              QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (files.isEmpty()) {
            m_failures.append(QStringLiteral("No configuration file (*.cfg707) in %1").arg(path));
            continue;
        }
        for (const QFileInfo &file : files)
            readFile(dir.filePath(file.fileName()));
    }
    return m_failures.isEmpty();
}

void CtlPatch::readFile(const QString &path)
{
    RigPatch::Entry entry;
    QString error;
    if (!readConfigFile(path, entry.config, error)) {
        m_failures.append(error);
        return;
    }
    // An unnamed configuration is labelled by its file name without the last suffix:
    // "stage.left.cfg707" gives "stage.left".
    entry.label =
        entry.config.name.isEmpty() ? QFileInfo(path).completeBaseName() : entry.config.name;
    m_entries.append(entry);
}

QString CtlPatch::overviewText(const RigPatch &rig, bool problemsOnly)
{
    QString text;
    for (const QString &input : rig.inputs()) {
        text += rig.summaryLine(input) + QLatin1Char('\n');
        const QList<RigPatch::Row> rows = rig.rows(input);
        // Groups runs of consecutive rows with the same address: addresses 1, 1, 5 make the groups
        // [1, 1] and [5]; `first` jumps to `end` each time.
        for (int first = 0; first < rows.size();) {
            int end = first;
            while (end < rows.size() && rows.at(end).address == rows.at(first).address)
                ++end;
            const QList<RigPatch::Row> here = rows.mid(first, end - first);
            // Rows of one address share their problem, but for an
            // out-of-range number shared by two dimmers the first is enough.
            RigPatch::Problem problem = RigPatch::Problem::None;
            // The last row with a problem in the group decides the mark shown.
            for (const RigPatch::Row &row : here) {
                if (row.problem != RigPatch::Problem::None)
                    problem = row.problem;
            }
            first = end;
            if (problemsOnly && problem == RigPatch::Problem::None)
                continue;
            // The address is right-aligned in five characters, so address 12 prints as "   12  "
            // before the dimmers it drives.
            text += QStringLiteral("%1  %2").arg(here.first().address, 5).arg(driven(rig, here));
            if (problem != RigPatch::Problem::None)
                text += QStringLiteral("  [%1]").arg(RigPatch::problemWord(problem));
            text += QLatin1Char('\n');
        }
    }
    return text;
}

int CtlPatch::run()
{
    return m_command.kind == CtlCommand::Report ? runReport() : runPatch();
}

int CtlPatch::runPatch()
{
    // Every path is read before anything is printed; failures go to standard error, and the
    // overview is still printed when at least one entry was read.
    const bool readAll = read();
    for (const QString &failure : qAsConst(m_failures))
        writeTo(stderr, escapeControlCharacters(failure) + QLatin1Char('\n'));
    if (m_entries.isEmpty())
        return 1;
    const RigPatch rig(m_entries);
    if (m_command.csv) {
        // The names stay as they are: the CSV quoting keeps a field whole.
        writeTo(stdout, rig.toCsv(m_command.problemsOnly));
    } else {
        writeTo(stdout, overviewText(rig, m_command.problemsOnly));
    }
    // A partial read wins over found problems: it returns 1 rather than ProblemsExitStatus.
    if (!readAll)
        return 1;
    return rig.hasProblems() ? ProblemsExitStatus : 0;
}

int CtlPatch::runReport()
{
    // Declared before the sheet, so the installed catalogue stays alive while the sheets are
    // written; it is only installed for Polish.
    QTranslator polish;
    if (m_command.language == CtlCommand::Language::Polish) {
        if (!PatchSheet::loadPolish(polish)) {
            writeTo(stderr, QStringLiteral("This zq707ctl was built without the Polish "
                                           "catalogue of the sheets.\n"));
            return 1;
        }
        QCoreApplication::installTranslator(&polish);
    }

    const bool readAll = read();
    for (const QString &failure : qAsConst(m_failures))
        writeTo(stderr, escapeControlCharacters(failure) + QLatin1Char('\n'));
    if (m_entries.isEmpty()) {
        writeTo(stderr, QStringLiteral("No sheets written: no configuration was read.\n"));
        return 1;
    }

    const RigPatch rig(m_entries);
    PatchSheet sheet(rig);
    const PatchSheet::Paper paper =
        m_command.letter ? PatchSheet::Paper::Letter : PatchSheet::Paper::A4;
    QString error;
    bool written = false;
    // "-" means standard output: the PDF is built in memory and written only when complete, so a
    // failed render puts no partial PDF on standard output.
    if (m_command.file == QLatin1String("-")) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        written = sheet.writePdf(&buffer, paper, &error);
        if (written) {
            std::fwrite(buffer.data().constData(), 1, size_t(buffer.data().size()), stdout);
            std::fflush(stdout);
        }
    } else {
        const QFileInfo info(m_command.file);
        // A folder or device named as the output is refused before writePdf is tried.
        if (info.exists() && !info.isFile()) {
            written = false;
            error = QStringLiteral("it is not a regular file");
        } else {
            written = sheet.writePdf(m_command.file, paper, &error);
        }
    }
    if (!written) {
        writeTo(stderr, escapeControlCharacters(
                            QStringLiteral("Can not write %1: %2").arg(m_command.file, error)) +
                            QLatin1Char('\n'));
        return 1;
    }
    // One page per entry plus the rig sheet, e.g. three entries print "out.pdf: the rig sheet and
    // 3 dimmer pages."
    writeTo(stderr,
            QStringLiteral("%1: the rig sheet and %2 dimmer %3.\n")
                .arg(escapeControlCharacters(m_command.file))
                .arg(m_entries.size())
                .arg(m_entries.size() == 1 ? QStringLiteral("page") : QStringLiteral("pages")));
    // Sheets were written, but status 1 still tells that some paths could not be read.
    return readAll ? 0 : 1;
}
