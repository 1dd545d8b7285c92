/*
 * Turns a configuration list into a RigPatch and sends its patch sheets either to a PDF file or to
 * a printer. Both paths first refuse an empty rig with a message box. The chosen paper is stored
 * in QSettings under one key that preferredPaper reads and exportPdf writes, and export also
 * stores the folder of the file it wrote. Printing only reads the paper and stores nothing.
 * paperName gives the text used both in the settings and in the paper dialog, so the stored text
 * and the offered items must stay the same strings.
 */
#include "patchsheetoutput.h"

#include "configlist.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTextDocument>

namespace {

// Holds the folder of the last exported file, used as the start folder of the next export.
const char *const FolderSetting = "savePath";
// Holds the paperName text of the last paper chosen for an export.
const char *const PaperSetting = "patchSheetPaper";

} // namespace

// Makes one entry per id, in the order ids() returns them, with the id cast to int.
RigPatch PatchSheetOutput::rigOf(const ConfigList &list)
{
    QList<RigPatch::Entry> entries;
    const QList<ConfigList::Id> ids = list.ids();
    entries.reserve(ids.size());
    // Built from the records in place: a default DimmerConfig (128 scenes,
    // ten curves) costs more than the shared copy of a record.
    for (const ConfigList::Id id : ids)
        entries.append(RigPatch::Entry{int(id), list.label(id), list.record(id)});
    return RigPatch(entries);
}

QString PatchSheetOutput::paperName(PatchSheet::Paper paper)
{
    // Any paper other than Letter gives "A4". preferredPaper and exportPdf compare text against
    // these exact strings, so changing one would make stored choices fall back to the locale.
    return paper == PatchSheet::Paper::Letter ? QStringLiteral("Letter") : QStringLiteral("A4");
}

PatchSheet::Paper PatchSheetOutput::preferredPaper()
{
    // A stored text that matches neither name, including nothing stored yet, falls through to the
    // locale: ImperialUSSystem gives Letter, and every other measurement system gives A4.
    const QString stored = QSettings().value(QLatin1String(PaperSetting)).toString();
    if (stored == paperName(PatchSheet::Paper::Letter))
        return PatchSheet::Paper::Letter;
    if (stored == paperName(PatchSheet::Paper::A4))
        return PatchSheet::Paper::A4;
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? PatchSheet::Paper::Letter
                                                                      : PatchSheet::Paper::A4;
}

bool PatchSheetOutput::checkNotEmpty(QWidget *parent, const RigPatch &rig)
{
    if (!rig.entries().isEmpty())
        return true;
    QMessageBox::information(parent, tr("Patch sheet"),
                             tr("The list holds no configuration to put on a patch sheet."));
    return false;
}

bool PatchSheetOutput::exportPdf(QWidget *parent, const RigPatch &rig)
{
    if (!checkNotEmpty(parent, rig))
        return false;
    // Before the first export, the home folder is offered.
    const QString folder =
        QSettings().value(QLatin1String(FolderSetting), QDir::homePath()).toString();
    QString fileName = QFileDialog::getSaveFileName(parent, tr("Export patch sheet"),
                                                    QDir(folder).filePath(tr("patch-sheet.pdf")),
                                                    tr("PDF files (*.pdf)"));
    // An empty name means the file dialog was cancelled.
    if (fileName.isEmpty())
        return false;
    // The comparison ignores case, so "sheet.PDF" is kept as it is, while "sheet" becomes
    // "sheet.pdf" and "sheet.txt" becomes "sheet.txt.pdf".
    if (QFileInfo(fileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        fileName += QLatin1String(".pdf");

    const QStringList papers = {paperName(PatchSheet::Paper::A4),
                                paperName(PatchSheet::Paper::Letter)};
    bool ok = false;
    // The dialog is not editable and opens on the preferred paper. indexOf always finds that
    // paper, because the list holds both names.
    const QString chosen =
        QInputDialog::getItem(parent, tr("Paper size"), tr("Paper size of the patch sheet:"),
                              papers, papers.indexOf(paperName(preferredPaper())), false, &ok);
    if (!ok)
        return false;
    const PatchSheet::Paper paper = chosen == paperName(PatchSheet::Paper::Letter)
                                        ? PatchSheet::Paper::Letter
                                        : PatchSheet::Paper::A4;
    // Both settings are written before the PDF is, so a failed write still remembers the paper and
    // the folder.
    QSettings().setValue(QLatin1String(PaperSetting), paperName(paper));
    QSettings().setValue(QLatin1String(FolderSetting), QFileInfo(fileName).absolutePath());

    PatchSheet sheet(rig);
    QString error;
    if (!sheet.writePdf(fileName, paper, &error)) {
        QMessageBox::critical(parent, tr("Error"),
                              tr("The patch sheet could not be written to %1: %2")
                                  .arg(QDir::toNativeSeparators(fileName), error));
        return false;
    }
    return true;
}

bool PatchSheetOutput::print(QWidget *parent, const RigPatch &rig)
{
    if (!checkNotEmpty(parent, rig))
        return false;
    // The preferred paper is only a starting page size. A size changed in the print dialog is not
    // stored.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(preferredPaper() == PatchSheet::Paper::Letter ? QPageSize::Letter
                                                                                : QPageSize::A4));
    printer.setDocName(tr("Patch sheet"));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(tr("Print patch sheet"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PatchSheet sheet(rig);
    sheet.document()->print(&printer);
    return true;
}
