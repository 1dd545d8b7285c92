#pragma once

#include "patchsheet.h"
#include "rigpatch.h"

#include <QCoreApplication>
#include <QString>

class ConfigList;
class QWidget;

// Puts the patch sheets of a rig on paper: to a printer through the print
// dialog, or to a PDF file after asking for its name and the paper size.
// Every question and message is a box of `parent`.
class PatchSheetOutput
{
    Q_DECLARE_TR_FUNCTIONS(PatchSheetOutput)

public:
    // The rig of every entry of `list`, in row order, labelled as the list
    // labels them.
    static RigPatch rigOf(const ConfigList &list);

    // Asks for the file and the paper and writes the sheets; false when
    // cancelled or not written (the reason was shown).
    static bool exportPdf(QWidget *parent, const RigPatch &rig);
    // Prints the sheets after the print dialog; false when cancelled.
    static bool print(QWidget *parent, const RigPatch &rig);

    // Letter where it is the usual paper (the United States, Canada,
    // Mexico, ...), A4 elsewhere; later the paper last chosen.
    static PatchSheet::Paper preferredPaper();
    // "A4", "Letter"
    static QString paperName(PatchSheet::Paper paper);

private:
    static bool checkNotEmpty(QWidget *parent, const RigPatch &rig);
};
