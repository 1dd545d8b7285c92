// mkmanual: turns one manual source (Markdown, as QTextDocument reads it) into
// a paginated A4 PDF with the screenshots embedded and a footer on every page.
// Run at build time on the offscreen platform; it needs no display and no
// typesetting system, only Qt and the DejaVu fonts.
//
//   mkmanual --input manual_en.md --images DIR --output ZQ707_M_en.pdf
//            [--footer TEXT] [--preview DIR]

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextStream>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <cstdio>

namespace {

constexpr int Resolution = 300;      // dots per inch of the PDF's layout
constexpr qreal MaxImageWidth = 600; // in 96-dpi pixels: about 159 mm on paper
constexpr qreal MaxImageHeight = 560;
// Every screenshot at the same scale, so that a dialog looks as large as it
// does beside the window; 1100 px of window become MaxImageWidth.
constexpr qreal ImageScale = 0.55;
const QString FontFamily = QStringLiteral("DejaVu Sans");

void fail(const QString &message)
{
    std::fprintf(stderr, "mkmanual: %s\n", qPrintable(message));
    std::exit(1);
}

// Loads every picture the text refers to from `imageDir`, registers it with
// the document and gives it a size that fits the page. A missing picture is
// an error: a manual with holes must not be shipped quietly.
void embedImages(QTextDocument &doc, const QDir &imageDir)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        bool onlyImages = true;
        bool anyImage = false;
        QString caption;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat()) {
                if (!fragment.text().trimmed().isEmpty())
                    onlyImages = false;
                continue;
            }
            anyImage = true;
            QTextImageFormat imageFormat = format.toImageFormat();
            const QString name = imageFormat.name();
            // ![Caption](picture.png): the alternative text becomes the caption.
            caption = imageFormat.stringProperty(QTextFormat::ImageAltText);
            const QString path = imageDir.filePath(name);
            QImage image(path);
            if (image.isNull())
                fail(QStringLiteral("cannot read the picture %1").arg(path));
            doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
            qreal width = image.width();
            qreal height = image.height();
            const qreal scale =
                qMin(ImageScale, qMin(MaxImageWidth / width, MaxImageHeight / height));
            imageFormat.setWidth(width * scale);
            imageFormat.setHeight(height * scale);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(imageFormat);
        }
        if (anyImage && onlyImages) {
            QTextCursor cursor(block);
            QTextBlockFormat blockFormat = block.blockFormat();
            blockFormat.setAlignment(Qt::AlignHCenter);
            blockFormat.setTopMargin(6);
            blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            cursor.setBlockFormat(blockFormat);
            if (!caption.isEmpty()) {
                cursor.movePosition(QTextCursor::EndOfBlock);
                QTextBlockFormat captionBlock;
                captionBlock.setAlignment(Qt::AlignHCenter);
                captionBlock.setBottomMargin(8);
                QTextCharFormat captionText;
                captionText.setFontItalic(true);
                captionText.setFontPointSize(9);
                cursor.insertBlock(captionBlock, captionText);
                cursor.insertText(caption);
                block = cursor.block();
            }
        }
    }
}

// Commands and examples in a fixed-width font on a light band, so that they
// can be told apart from the text and typed as they stand.
void styleCode(QTextDocument &doc)
{
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    const QString systemMono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    auto isCode = [](const QTextBlock &block) {
        const QTextBlockFormat format = block.blockFormat();
        return format.nonBreakableLines() || format.hasProperty(QTextFormat::BlockCodeFence) ||
               format.hasProperty(QTextFormat::BlockCodeLanguage);
    };
    // The reader ends every code block with an empty line of its own. They
    // are found first and removed from the end backwards, so that removing
    // one never moves the next.
    QList<int> emptyEnds;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        if (isCode(block) && block.text().isEmpty() && !(next.isValid() && isCode(next)) &&
            block.blockNumber() > 0)
            emptyEnds.prepend(block.blockNumber());
    }
    for (int number : emptyEnds) {
        const QTextBlock block = doc.findBlockByNumber(number);
        QTextCursor cursor(&doc);
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat blockFormat = block.blockFormat();
        const bool codeBlock = blockFormat.nonBreakableLines() ||
                               blockFormat.hasProperty(QTextFormat::BlockCodeFence) ||
                               blockFormat.hasProperty(QTextFormat::BlockCodeLanguage);
        if (codeBlock) {
            blockFormat.setBackground(QColor(0xee, 0xee, 0xee));
            blockFormat.setLeftMargin(blockFormat.leftMargin() + 12);
            blockFormat.setTopMargin(2);
            blockFormat.setBottomMargin(2);
            cursor.setBlockFormat(blockFormat);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat charFormat;
            charFormat.setFontFamily(mono);
            charFormat.setFontPointSize(9);
            cursor.mergeCharFormat(charFormat);
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!fragment.isValid() ||
                !(format.fontFixedPitch() || format.fontFamily() == systemMono))
                continue;
            QTextCursor span(&doc);
            span.setPosition(fragment.position());
            span.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat charFormat;
            charFormat.setFontFamily(mono);
            span.mergeCharFormat(charFormat);
        }
    }
}

// Tables read from Markdown get a light frame and some padding, so that a
// settings table stays readable when printed.
void styleTables(QTextDocument &doc)
{
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        QTextFrame *frame = it.currentFrame();
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorder(0.5);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QColor(0x96, 0x96, 0x96));
        format.setCellPadding(3);
        format.setCellSpacing(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setHeaderRowCount(1);
        table->setFormat(format);
    }
}

// Air around headings and paragraphs; the Markdown reader leaves them tight.
void spaceBlocks(QTextDocument &doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const int level = format.headingLevel();
        if (level == 1) {
            format.setBottomMargin(14);
        } else if (level > 1) {
            format.setTopMargin(level == 2 ? 16 : 10);
            format.setBottomMargin(5);
            format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        } else if (!block.textList() && !block.text().isEmpty()) {
            format.setBottomMargin(qMax<qreal>(format.bottomMargin(), 5));
        }
        QTextCursor(block).setBlockFormat(format);
    }
}

// A heading left alone at the foot of a page goes to the next page, with the
// text it heads.
void keepHeadingsWithText(QTextDocument &doc, qreal pageHeight)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    QList<int> headings;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() >= 2)
            headings << block.blockNumber();
    }
    // One heading at a time, each on a complete fresh layout: a change moves
    // everything after it.
    for (int number : headings) {
        doc.pageCount(); // lays the whole document out
        const QTextBlock block = doc.findBlockByNumber(number);
        const QRectF rect = layout->blockBoundingRect(block);
        const qreal page = std::floor(rect.top() / pageHeight);
        const qreal pageEnd = (page + 1) * pageHeight;
        // The block after the heading (a picture, say) went to the next page.
        const QTextBlock next = block.next();
        bool nextMoved = false;
        if (next.isValid() && next.layout() && next.layout()->lineCount() > 0) {
            const qreal firstLine =
                layout->blockBoundingRect(next).top() + next.layout()->lineAt(0).y();
            nextMoved = std::floor(firstLine / pageHeight) > page;
        }
        if (pageEnd - rect.bottom() < pageHeight * 0.12 || nextMoved) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
    }
}

void paintPage(QPainter &painter, QTextDocument &doc, int page, const QSizeF &body,
               qreal footerHeight, const QString &footer)
{
    painter.save();
    painter.translate(0, -page * body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * body.height(), body.width(), body.height());
    painter.setClipRect(context.clip);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();

    painter.save();
    QFont font(FontFamily, 8);
    painter.setFont(font);
    painter.setPen(QColor(0x5a, 0x5a, 0x5a));
    const QRectF footerRect(0, body.height(), body.width(), footerHeight);
    painter.drawLine(footerRect.topLeft() + QPointF(0, footerHeight * 0.25),
                     footerRect.topRight() + QPointF(0, footerHeight * 0.25));
    painter.drawText(footerRect, Qt::AlignLeft | Qt::AlignBottom, footer);
    painter.drawText(footerRect, Qt::AlignRight | Qt::AlignBottom, QString::number(page + 1));
    painter.restore();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mkmanual"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds a PDF manual from a Markdown source."));
    parser.addHelpOption();
    const QCommandLineOption input(QStringLiteral("input"), QStringLiteral("Markdown source."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption images(QStringLiteral("images"),
                                    QStringLiteral("Folder of the pictures the text names."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("PDF to write."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption footer(QStringLiteral("footer"),
                                    QStringLiteral("Text at the foot of every page."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption preview(QStringLiteral("preview"),
                                     QStringLiteral("Also write every page as PNG into DIR."),
                                     QStringLiteral("DIR"));
    parser.addOptions({input, images, output, footer, preview});
    parser.process(app);
    if (!parser.isSet(input) || !parser.isSet(output))
        fail(QStringLiteral("--input and --output are required"));

    // Polish letters need a font that has them; without DejaVu the PDF would
    // silently fall back to whatever the machine has.
    if (!QFontDatabase().families().contains(FontFamily))
        fail(QStringLiteral("the font \"%1\" is not installed (Debian: fonts-dejavu-core)")
                 .arg(FontFamily));

    QFile source(parser.value(input));
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(source.fileName()));
    const QString text = QString::fromUtf8(source.readAll());

    QPdfWriter writer(parser.value(output));
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 18, 20, 14), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("zq707 mkmanual"));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDefaultFont(QFont(FontFamily, 10));
    doc.setDocumentMargin(0);
    doc.setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
    embedImages(doc, QDir(parser.isSet(images) ? parser.value(images) : QStringLiteral(".")));
    styleTables(doc);
    styleCode(doc);
    spaceBlocks(doc);
    writer.setTitle(doc.begin().text());

    const QRectF paintRect = writer.pageLayout().paintRectPixels(writer.resolution());
    const qreal footerHeight = Resolution * 0.3; // 0.3 inch
    const QSizeF body(paintRect.width(), paintRect.height() - footerHeight);
    doc.setPageSize(body);
    keepHeadingsWithText(doc, body.height());
    const int pages = doc.pageCount();
    const QString footerText = parser.value(footer);

    QPainter painter;
    if (!painter.begin(&writer))
        fail(QStringLiteral("cannot write %1").arg(parser.value(output)));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        paintPage(painter, doc, page, body, footerHeight, footerText);
    }
    if (!painter.end())
        fail(QStringLiteral("cannot finish %1").arg(parser.value(output)));

    if (parser.isSet(preview)) {
        QDir dir(parser.value(preview));
        dir.mkpath(QStringLiteral("."));
        const QSize pixels = paintRect.size().toSize();
        for (int page = 0; page < pages; ++page) {
            QImage image(pixels, QImage::Format_RGB32);
            image.setDotsPerMeterX(qRound(Resolution / 0.0254));
            image.setDotsPerMeterY(qRound(Resolution / 0.0254));
            image.fill(Qt::white);
            QPainter imagePainter(&image);
            paintPage(imagePainter, doc, page, body, footerHeight, footerText);
            imagePainter.end();
            image.scaled(pixels / 3, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .save(dir.filePath(
                    QStringLiteral("page-%1.png").arg(page + 1, 2, 10, QLatin1Char('0'))));
        }
    }

    QTextStream(stdout) << QFileInfo(parser.value(output)).fileName() << ": " << pages
                        << " pages\n";
    return 0;
}
