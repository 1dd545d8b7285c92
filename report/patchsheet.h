#pragma once

// The patch sheets of a rig as one printable document: first the rig sheet
// (every input's summary and its addresses in order, with the dimmer channel
// each drives and its problem), then a page per dimmer with its label,
// addresses, Art-Net inputs, no-signal action and the table of its 24
// channels. Written as PDF here; the window prints the same pages on a
// QPrinter with print(&printer).

#include "rigpatch.h"

#include <QCoreApplication>
#include <QFlags>
#include <QPageSize>
#include <QString>

#include <memory>

class QIODevice;
class QPagedPaintDevice;
class QTextCursor;
class QTextDocument;
class QTranslator;

class PatchSheet
{
    Q_DECLARE_TR_FUNCTIONS(PatchSheet)
public:
    enum class Paper { A4, Letter };
    enum Part { RigSheet = 0x1, DimmerPages = 0x2 };
    Q_DECLARE_FLAGS(Parts, Part)

    explicit PatchSheet(const RigPatch &rig, Parts parts = Parts(RigSheet | DimmerPages));
    ~PatchSheet();
    PatchSheet(const PatchSheet &) = delete;
    PatchSheet &operator=(const PatchSheet &) = delete;

    // Built on the first call, in the language of the translators installed
    // then. Owned by the sheet. Not paginated: print() lays it out for the
    // device it is printed on (QTextDocument::print() works on it too, with
    // margins of its own).
    QTextDocument *document();

    // Lays the document out for the pages of `device` (a QPrinter, a
    // QPdfWriter: its page layout and margins as set) and paints every page,
    // with the page number in the lower right corner. False when the device
    // could not be painted on.
    bool print(QPagedPaintDevice *device);
    // The number of pages the last print() or writePdf() painted.
    int printedPages() const { return m_printedPages; }

    // Writes the document as PDF on `paper` (portrait, 15 mm margins). On
    // failure `error` (when given) holds the reason and no file is left.
    bool writePdf(const QString &path, Paper paper, QString *error);
    // The same into an open device.
    bool writePdf(QIODevice *device, Paper paper, QString *error);

    // Loads the sheets' Polish catalogue (its texts and the rig overview's)
    // into `translator`; false when the build has none.
    static bool loadPolish(QTranslator &translator);

    static QPageSize pageSize(Paper paper);
    // "a4" / "letter" (any case) -> Paper; false for anything else.
    static bool paperFromName(const QString &name, Paper &paper);

private:
    void build();
    void addRigSheet(QTextCursor &cursor);
    void addDimmerPage(QTextCursor &cursor, int entry, bool pageBreak);

    const RigPatch m_rig;
    Parts m_parts;
    std::unique_ptr<QTextDocument> m_document;
    int m_printedPages = 0;
    QString m_pageText; // "Page %1 of %2" in the document's language
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PatchSheet::Parts)
