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
#include <QTextStream>
#include <QTextTable>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int Resolution = 300;      // dots per inch of the PDF's layout
constexpr qreal MaxImageWidth = 600; // in 96-dpi pixels: about 159 mm on paper
constexpr qreal MaxImageHeight = 560;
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
            const QString path = imageDir.filePath(name);
            QImage image(path);
            if (image.isNull())
                fail(QStringLiteral("cannot read the picture %1").arg(path));
            doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
            qreal width = image.width();
            qreal height = image.height();
            const qreal scale = qMin(1.0, qMin(MaxImageWidth / width, MaxImageHeight / height));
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
            cursor.setBlockFormat(blockFormat);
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
    spaceBlocks(doc);
    writer.setTitle(doc.begin().text());

    const QRectF paintRect = writer.pageLayout().paintRectPixels(writer.resolution());
    const qreal footerHeight = Resolution * 0.3; // 0.3 inch
    const QSizeF body(paintRect.width(), paintRect.height() - footerHeight);
    doc.setPageSize(body);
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
