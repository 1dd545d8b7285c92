/*
 * Turns a RigPatch into one QTextDocument of patch sheets, built lazily on the first document()
 * call. The document holds an optional rig sheet (input summaries, then one table per input) and
 * an optional page per dimmer (facts table, channel table, legend). print() lays that document out
 * for a paged device and paints it slice by slice, with a footer page number. writePdf feeds
 * print() through a QPdfWriter, and when given a path it writes through a QSaveFile so a failed
 * run leaves no file. Translations come from a resource catalogue, which is registered only in
 * builds that define its macro.
 */
#include "patchsheet.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>
#include <QTranslator>

// Resources of a static library are registered by hand, once.
static void initReportResources()
{
#ifdef ZQ707_REPORT_CATALOGUE
    // Without the macro nothing is registered, so loadPolish finds no catalogue and returns false.
    Q_INIT_RESOURCE(report);
#endif
}

namespace {

// Drawn for the legend's "Red" (rows with a problem) and "Grey" (patch numbers the merge mode does
// not read).
const QColor ProblemColour(0xB0, 0x00, 0x20);
const QColor UnreadColour(0x90, 0x90, 0x90);

// The merge modes as the dimmer and the editor name them; the device's
// words, the same in every language.
QString mergeName(int merge)
{
    // Indexed by the merge value: merge 3 gives "DMX1". The names stay Latin-1 and untranslated,
    // because they are the device's own words.
    static const char *const names[] = {"LAST",
                                        "HIGH",
                                        "ALWAYS ON",
                                        "DMX1",
                                        "DMX2",
                                        "UNIVERSE 1",
                                        "UNIVERSE 2",
                                        "UNIVERSE 3",
                                        "ANALOG",
                                        "is DMX1/DMX2",
                                        "is DMX2/DMX1",
                                        "is DMX1/DMX2 CAPTURE",
                                        "is DMX2/DMX1 CAPTURE",
                                        "is DMX1/UNVRS 1",
                                        "is DMX1/UNVRS1 CAPT.",
                                        "is UNVRS 1/DMX1",
                                        "is UNVRS 1/DMX1 CAPT."};
    // The check rejects negatives as well as values past the table's end; merge 40 prints as "40".
    if (merge >= 0 && merge < int(sizeof(names) / sizeof(names[0])))
        return QString::fromLatin1(names[merge]);
    return QString::number(merge);
}

void setCell(QTextTable *table, int row, int column, const QString &text,
             const QTextCharFormat &format)
{
    // Looks the cell up anew on each call; CellWriter below avoids this for the large channel
    // tables.
    QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
    cell.insertText(text, format);
}

// Fills a table's cells in reading order, from the first cell after the
// heading row: one cursor walks the cells instead of a look-up per cell.
class CellWriter
{
public:
    // Starts in row 1 because row 0 holds the titles written by insertHeaderRow.
    explicit CellWriter(QTextTable *table) : m_cursor(table->cellAt(1, 0).firstCursorPosition()) {}
    void add(const QString &text, const QTextCharFormat &format)
    {
        m_cursor.insertText(text, format);
        // NextCell runs to the end of the row and then wraps to the first cell of the next row.
        // Each row must therefore get exactly one add() per column, or every later value lands one
        // cell off.
        m_cursor.movePosition(QTextCursor::NextCell);
    }

private:
    QTextCursor m_cursor;
};

} // namespace

// m_rig is a value member, so the sheet keeps its own RigPatch; later changes to the caller's rig
// do not reach the document.
PatchSheet::PatchSheet(const RigPatch &rig, Parts parts) : m_rig(rig), m_parts(parts) {}

PatchSheet::~PatchSheet() = default;

QTextDocument *PatchSheet::document()
{
    // Built once: the parts, the language and the texts are fixed by the first call, and later
    // calls return the same document.
    if (!m_document)
        build();
    return m_document.get();
}

bool PatchSheet::loadPolish(QTranslator &translator)
{
    // A function-local static is initialised once, so the comma expression registers the resources
    // on the first call only. The catalogue is then loaded from the ":/report" resource folder.
    static const bool registered = (initReportResources(), true);
    Q_UNUSED(registered)
    return translator.load(QStringLiteral("polish_report.qm"), QStringLiteral(":/report"));
}

QPageSize PatchSheet::pageSize(Paper paper)
{
    // Any value other than Letter gives A4.
    return QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4);
}

bool PatchSheet::paperFromName(const QString &name, Paper &paper)
{
    // Matching ignores case; on a false return `paper` is left as it was.
    if (name.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0) {
        paper = Paper::A4;
        return true;
    }
    if (name.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0) {
        paper = Paper::Letter;
        return true;
    }
    return false;
}

bool PatchSheet::writePdf(const QString &path, Paper paper, QString *error)
{
    // Written whole or not at all: a sheet cut short is worse than none.
    QSaveFile file(path);
    // QSaveFile writes to a temporary file. Returning before commit() discards that file, so the
    // target is either replaced whole or left untouched.
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The device overload has already filled `error`.
    if (!writePdf(&file, paper, error))
        return false;
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool PatchSheet::writePdf(QIODevice *device, Paper paper, QString *error)
{
    // The page layout's 15 mm margins make the device's width and height, as print() reads them,
    // the area inside those margins.
    QPdfWriter writer(device);
    writer.setPageLayout(QPageLayout(pageSize(paper), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    // Calling document() here builds the document if needed, so the title is the translated one.
    writer.setTitle(document()->metaInformation(QTextDocument::DocumentTitle));
    writer.setCreator(QStringLiteral("zq707"));
    // A false result means QPainter could not begin on the writer.
    const bool painted = print(&writer);
    const auto *file = qobject_cast<QFileDevice *>(device);
    // A device that closed or a file in an error state counts as a failure even when painting went
    // through. The reason is the device's own text, or a generic message when nothing could be
    // painted.
    if (!painted || !device->isOpen() || (file && file->error() != QFileDevice::NoError)) {
        if (error)
            *error = painted ? device->errorString() : tr("The PDF could not be written.");
        return false;
    }
    return true;
}

bool PatchSheet::print(QPagedPaintDevice *device)
{
    QTextDocument *doc = document();
    QPainter painter;
    // Nothing is laid out or changed when the painter cannot start.
    if (!painter.begin(device))
        return false;

    // The document is laid out once, for this device, rather than copied
    // first as QTextDocument::print() does: a rig of sixty dimmers is
    // thousands of table cells.
    const QFontMetricsF footerMetrics(doc->defaultFont(), device);
    // Two lines of the default font, measured at the device's resolution, are kept free below the
    // text for the page number.
    const qreal footer = footerMetrics.height() * 2;
    const QSizeF page(device->width(), device->height() - footer);
    // Setting the paint device and page size gives a layout in device units, which pageCount then
    // reflects.
    doc->documentLayout()->setPaintDevice(device);
    doc->setPageSize(page);
    const int pages = doc->pageCount();
    // Counts only pages actually started: a failing newPage() ends the loop early, and
    // printedPages() then reports how many pages were painted.
    m_printedPages = 0;
    for (int p = 0; p < pages; ++p) {
        if (p > 0 && !device->newPage())
            break;
        ++m_printedPages;
        painter.save();
        // The document is one tall strip of pages. Shifting by −p × height brings page p to the
        // top: with a page 3000 units high, page 2 shifts by −6000 and is clipped to y 6000 to
        // 8999.
        painter.translate(0, -p * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // A block that a page break put at the top of the next page touches
        // this page's lower edge: it must not be drawn (clipped) here too.
        context.clip = QRectF(0, p * page.height(), page.width(), page.height() - 1);
        // The painter is clipped as well as the layout, so the layout's own draw cannot spill
        // outside the clip.
        painter.setClipRect(context.clip);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
        // restore() has dropped the translation, so the footer sits below the text area at device
        // coordinates. The font is rebuilt for the device so its point size matches the device's
        // resolution.
        painter.setFont(QFont(doc->defaultFont(), device));
        painter.setPen(Qt::black);
        // With m_pageText as "Page %1 of %2", the third of five pages reads "Page 3 of 5".
        painter.drawText(QRectF(0, page.height(), page.width(), footer),
                         Qt::AlignRight | Qt::AlignBottom, m_pageText.arg(p + 1).arg(pages));
    }
    painter.end();
    // Back to a document of no device, as the window may show or print it.
    doc->setPageSize(QSizeF());
    // Together with the reset page size, this returns the document to an unpaginated layout.
    doc->documentLayout()->setPaintDevice(nullptr);
    return true;
}

void PatchSheet::build()
{
    // The document's font and language are fixed here, on the first call to document(), once the
    // current translators are installed.
    m_document = std::make_unique<QTextDocument>();
    QTextDocument *doc = m_document.get();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7.5);
    doc->setDefaultFont(font);
    // A zero document margin leaves all spacing to the device's page margins.
    doc->setDocumentMargin(0);
    doc->setMetaInformation(QTextDocument::DocumentTitle, tr("Patch sheets"));
    // Translated with the document, so the footer speaks the same language as the pages.
    m_pageText = tr("Page %1 of %2");

    QTextCursor cursor(doc);
    // Only the first part starts without a page break, so a sheet of dimmer pages alone does not
    // open with an empty page.
    bool first = true;
    if (m_parts & RigSheet) {
        addRigSheet(cursor);
        first = false;
    }
    if (m_parts & DimmerPages) {
        // Each rig entry gets its own page, in entry order.
        for (int e = 0; e < m_rig.entries().size(); ++e) {
            addDimmerPage(cursor, e, !first);
            first = false;
        }
    }
}

namespace {

QTextCharFormat headingFormat(qreal size)
{
    QTextCharFormat format;
    format.setFontPointSize(size);
    format.setFontWeight(QFont::Bold);
    return format;
}

// A ruled table over the page's width, its columns in percent of it.
QTextTableFormat tableFormat(const QVector<qreal> &percents)
{
    // Percent widths are shares of the full page width; the rig tables' 12 + 36 + 20 + 10 + 22 add
    // up to 100.
    QTextTableFormat format;
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(0x60, 0x60, 0x60));
    format.setCellSpacing(0);
    format.setCellPadding(2);
    // Row 0 counts as a header row, which QTextTable repeats at the top of each page a long table
    // runs onto.
    format.setHeaderRowCount(1);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QVector<QTextLength> widths;
    for (const qreal percent : percents)
        widths.append(QTextLength(QTextLength::PercentageLength, percent));
    format.setColumnWidthConstraints(widths);
    return format;
}

void insertHeaderRow(QTextTable *table, const QStringList &titles)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(6.5);
    for (int c = 0; c < titles.size(); ++c) {
        // Every title cell gets the same grey background, built by a lambda that is called on the
        // spot.
        table->cellAt(0, c).setFormat([] {
            QTextCharFormat cellFormat;
            cellFormat.setBackground(QColor(0xE4, 0xE4, 0xE4));
            return cellFormat;
        }());
        setCell(table, 0, c, titles.at(c), bold);
    }
}

} // namespace

void PatchSheet::addRigSheet(QTextCursor &cursor)
{
    // The first block of the empty document takes the heading, so the sheet begins without an
    // empty paragraph.
    QTextBlockFormat block;
    cursor.setBlockFormat(block);
    cursor.insertText(tr("Rig patch"), headingFormat(16));
    cursor.insertBlock(block, QTextCharFormat());
    // %n picks the plural form for the count in the installed translation.
    cursor.insertText(tr("%n dimmer(s)", nullptr, m_rig.entries().size()));

    QTextCharFormat plain;
    QTextCharFormat problem;
    problem.setForeground(ProblemColour);
    problem.setFontWeight(QFont::Bold);

    const QStringList inputs = m_rig.inputs();
    QTextBlockFormat spaced;
    spaced.setTopMargin(6);
    // Only the first summary line keeps the 6-point gap above it; the margin is zeroed after it is
    // used, so the lines that follow stay close together.
    for (const QString &input : inputs) {
        cursor.insertBlock(spaced, plain);
        const RigPatch::InputSummary summary = m_rig.summary(input);
        // A line turns red and bold when any one of its input's three problem flags is set.
        const bool bad = summary.doubled || summary.outOfRange || summary.lonely;
        cursor.insertText(m_rig.summaryLine(input), bad ? problem : plain);
        spaced.setTopMargin(0);
    }

    const QStringList titles = {tr("Address"), tr("Dimmer"), tr("IP"), tr("Channel"),
                                tr("Problem")};
    for (const QString &input : inputs) {
        const QList<RigPatch::Row> rows = m_rig.rows(input);
        // An input with no rows gets no heading and no table.
        if (rows.isEmpty())
            continue;
        QTextBlockFormat heading;
        heading.setTopMargin(12);
        heading.setBottomMargin(4);
        cursor.insertBlock(heading, QTextCharFormat());
        cursor.insertText(RigPatch::inputText(input), headingFormat(12));
        // The table has one row per address plus the title row, which is why the rows below are
        // written at r + 1.
        QTextTable *table =
            cursor.insertTable(rows.size() + 1, titles.size(), tableFormat({12, 36, 20, 10, 22}));
        insertHeaderRow(table, titles);
        for (int r = 0; r < rows.size(); ++r) {
            const RigPatch::Row &row = rows.at(r);
            // A whole row is coloured when its address has any problem.
            const QTextCharFormat &format =
                row.problem == RigPatch::Problem::None ? plain : problem;
            setCell(table, r + 1, 0, QString::number(row.address), format);
            setCell(table, r + 1, 1, m_rig.entries().at(row.entry).label, format);
            setCell(table, r + 1, 2, row.ip, format);
            setCell(table, r + 1, 3, QString::number(row.channel), format);
            setCell(table, r + 1, 4, RigPatch::problemText(row.problem), format);
        }
        // insertTable leaves the cursor in the first cell. Moving to the end puts the next block
        // after the table instead of inside it.
        cursor.movePosition(QTextCursor::End);
    }
}

void PatchSheet::addDimmerPage(QTextCursor &cursor, int entry, bool pageBreak)
{
    const RigPatch::Entry &dimmer = m_rig.entries().at(entry);
    const DimmerConfig &config = dimmer.config;

    QTextBlockFormat title;
    if (pageBreak)
        title.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    title.setBottomMargin(6);
    // Position 0 means nothing has been written yet (dimmer pages only), so the first block is
    // reused rather than a new one inserted after an empty one.
    if (cursor.position() == 0)
        cursor.setBlockFormat(title);
    else
        cursor.insertBlock(title, QTextCharFormat());
    cursor.insertText(dimmer.label, headingFormat(16));

    // The dimmer's identity and its dimmer-wide settings, as label: value.
    const auto address = [](const QHostAddress &a) {
        // A null address prints as "(none)" instead of an empty value.
        return a.isNull() ? tr("(none)") : a.toString();
    };
    QList<QPair<QString, QString>> facts;
    facts.append({tr("Name"), config.name});
    facts.append({tr("IP"), address(config.ip)});
    facts.append({tr("Mask"), address(config.netmask)});
    facts.append({tr("Gateway"), address(config.gateway)});
    // Shown only when the dimmer is reached at an address that is set and differs from its own IP.
    if (!config.address.isNull() && config.address != config.ip)
        facts.append({tr("Reached at"), address(config.address)});
    // QT_TR_NOOP only marks the words for translation; tr() translates them where they are used.
    static const char *const universes[] = {QT_TR_NOOP("Universe A"), QT_TR_NOOP("Universe B"),
                                            QT_TR_NOOP("Universe C")};
    // The universe name comes from the three-entry array by index a, so ArtnetCount must stay
    // within it. value(a) yields a default ArtnetConfig when the list is shorter.
    for (int a = 0; a < DimmerConfig::ArtnetCount; ++a) {
        const ArtnetConfig artnet = config.artnet.value(a);
        facts.append({tr(universes[a]), tr("Art-Net %1 (subnet %2, port %3)")
                                            .arg(RigPatch::universeNumber(artnet))
                                            .arg(artnet.subnet)
                                            .arg(artnet.port)});
    }
    static const char *const actions[] = {
        QT_TR_NOOP("ON"),   QT_TR_NOOP("OFF"),   QT_TR_NOOP("SLOW TURN OFF"),
        QT_TR_NOOP("HOLD"), QT_TR_NOOP("SCENE"), QT_TR_NOOP("PROGRAM")};
    // Codes 0 to 5 name the action, and larger codes print as numbers. Code 4 (SCENE) also names
    // its scene, as in "SCENE, scene 7".
    QString action = config.nosignalaction < 6 ? tr(actions[config.nosignalaction])
                                               : QString::number(config.nosignalaction);
    if (config.nosignalaction == 4)
        action = tr("%1, scene %2").arg(action).arg(config.nosignalscene);
    facts.append({tr("No signal"), action});

    QTextCharFormat fact;
    fact.setFontPointSize(9);
    QTextTableFormat factsFormat;
    factsFormat.setBorder(0);
    factsFormat.setCellPadding(1);
    factsFormat.setCellSpacing(0);
    // A borderless two-column table keeps the labels and values aligned.
    QTextTable *factTable = cursor.insertTable(facts.size(), 2, factsFormat);
    QTextCharFormat factBold = fact;
    factBold.setFontWeight(QFont::Bold);
    for (int f = 0; f < facts.size(); ++f) {
        setCell(factTable, f, 0, facts.at(f).first + QLatin1Char(':'), factBold);
        setCell(factTable, f, 1, facts.at(f).second, fact);
    }
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat plain;
    cursor.movePosition(QTextCursor::End);

    // The analog patch only where a channel reads it: the editor keeps it out
    // of sight otherwise.
    bool analog = false;
    // A single channel whose merge mode reads the analog input is enough to add the Analog column.
    for (const ChannelConfig &channel : config.channels)
        analog = analog || RigPatch::mergeReads(channel.merge, ChannelConfig::Analog);
    // Each source value is also an index into sourceNames and inputOf, so the ChannelConfig
    // constants act as positions in those arrays.
    QList<int> sources = {ChannelConfig::DMX1, ChannelConfig::DMX2, ChannelConfig::Artnet1,
                          ChannelConfig::Artnet2, ChannelConfig::Artnet3};
    if (analog)
        sources.append(ChannelConfig::Analog);
    QStringList titles = {tr("Channel")};
    static const char *const sourceNames[] = {"DMX1",    "DMX2",    "Artnet1",
                                              "Artnet2", "Artnet3", QT_TR_NOOP("Analog")};
    // Only "Analog" is translated; DMX and Art-Net are the device's own names.
    for (const int source : sources)
        titles.append(source == ChannelConfig::Analog ? tr(sourceNames[source])
                                                      : QString::fromLatin1(sourceNames[source]));
    titles << tr("Merge") << tr("Curve") << tr("Preheat") << tr("Power") << tr("Max current")
           << tr("Double precision");

    // Where this dimmer's patch meets a problem, by (source, channel).
    QMap<QPair<QString, int>, RigPatch::Problem> problems;
    // Keys pair an input/address text with a 1-based channel, such as ("DMX1/12", 3), matching the
    // lookup made for each channel cell below.
    for (const RigPatch::Row &row : m_rig.rowsOfEntry(entry)) {
        if (row.problem != RigPatch::Problem::None)
            problems.insert(
                {row.input + QLatin1Char('/') + QString::number(row.address), row.channel},
                row.problem);
    }

    QTextBlockFormat spaced;
    spaced.setTopMargin(8);
    spaced.setBottomMargin(4);
    cursor.insertBlock(spaced, QTextCharFormat());
    cursor.insertText(tr("Channels"), headingFormat(12));
    // Channel, the patch numbers, merge, curve, preheat, power, current, precision.
    // Sized for the longest word of each column in English and Polish.
    QVector<qreal> widths = {7};
    // One 7 % column per source. Without the analog column, 7 + 5 × 7 + 14.5 + 12.5 + 9.5 + 6 + 7
    // + 8.5 = 100.
    for (int s = 0; s < sources.size(); ++s)
        widths.append(7);
    widths << (analog ? 10 : 14.5) << (analog ? 11.5 : 12.5) << 9.5 << 6 << 7 << 8.5;
    // One row per channel plus the title row.
    QTextTable *table =
        cursor.insertTable(config.channels.size() + 1, titles.size(), tableFormat(widths));
    insertHeaderRow(table, titles);

    static const char *const curves[] = {QT_TR_NOOP("Logarythmic"), QT_TR_NOOP("Linear"),
                                         QT_TR_NOOP("Exponential"), QT_TR_NOOP("ON/OFF"),
                                         QT_TR_NOOP("Reversed"),    QT_TR_NOOP("User1"),
                                         QT_TR_NOOP("User2"),       QT_TR_NOOP("User3"),
                                         QT_TR_NOOP("User4"),       QT_TR_NOOP("User5")};
    QTextCharFormat unread;
    unread.setForeground(UnreadColour);
    QTextCharFormat problem;
    problem.setForeground(ProblemColour);
    problem.setFontWeight(QFont::Bold);
    // The input name of each source, used to build the same key as the problems map; the Art-Net
    // slots are filled from the dimmer's universes.
    QString inputOf[ChannelConfig::OffsetCount] = {
        QStringLiteral("DMX1"),  QStringLiteral("DMX2"), QString(), QString(), QString(),
        QStringLiteral("Analog")};
    for (int a = 0; a < DimmerConfig::ArtnetCount; ++a)
        inputOf[ChannelConfig::Artnet1 + a] = RigPatch::universeInput(config.artnet.value(a));

    // The order of adds per row must match the titles: channel, one cell per source, merge, curve,
    // preheat, power, current and precision.
    CellWriter cells(table);
    for (int c = 0; c < config.channels.size(); ++c) {
        const ChannelConfig &channel = config.channels.at(c);
        cells.add(QString::number(c + 1), bold);
        for (const int source : sources) {
            // value() yields 0 when the channel has no offset for that source.
            const int number = channel.offsets.value(source);
            const QTextCharFormat *format = &plain;
            // Grey takes precedence: a number the merge mode does not read is never marked red,
            // even if it has a problem.
            if (!RigPatch::mergeReads(channel.merge, source))
                format = &unread;
            else if (problems.contains(
                         {inputOf[source] + QLatin1Char('/') + QString::number(number), c + 1}))
                format = &problem;
            cells.add(QString::number(number), *format);
        }
        cells.add(mergeName(channel.merge), plain);
        // Curve codes 0 to 9 are named; any other code prints as a number.
        cells.add(channel.curve >= 0 && channel.curve < 10 ? tr(curves[channel.curve])
                                                           : QString::number(channel.curve),
                  plain);
        // Preheat 0 means off; any other value prints as a level.
        cells.add(channel.preheat == 0 ? tr("OFF") : tr("Level %1").arg(channel.preheat), plain);
        // A value and its unit stay on one line.
        cells.add(tr("%1 %").arg(channel.maxvoltage).replace(QLatin1Char(' '), QChar::Nbsp), plain);
        // The non-breaking space keeps "16 A" together, as with the power cell above.
        cells.add(tr("%1 A").arg(channel.maxcurrent).replace(QLatin1Char(' '), QChar::Nbsp), plain);
        cells.add(channel.precision ? tr("yes") : tr("no"), plain);
    }
    // Leaves the channel table so the legend becomes a block of its own after it.
    cursor.movePosition(QTextCursor::End);

    QTextBlockFormat legend;
    legend.setTopMargin(6);
    QTextCharFormat small;
    small.setFontPointSize(7.5);
    // The legend explains the colours used in the channel table above.
    cursor.insertBlock(legend, small);
    cursor.insertText(tr("Grey: a patch number the channel's merge mode does not read. "
                         "Red: doubled or out of range, or a universe no other dimmer reads."),
                      small);
}
