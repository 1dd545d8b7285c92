#include "channelitem.h"

#include "channelwidget.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStaticText>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

namespace {

constexpr qreal LineY[ChannelItem::LineCount] = {-23.5, -13.5, 1.5};
constexpr int LinePixelSize[ChannelItem::LineCount] = {8, 12, 12};
// Space above a line's text, as a rich text line would leave.
constexpr qreal LineMargin = 4;
// Labels, channel numbers and the 101 levels in two colours: a stage needs a
// few hundred.
constexpr int MaxCachedTexts = 4096;

struct LineFonts
{
    QFont fonts[ChannelItem::LineCount];
    // Each line text drawn once per colour and pixel ratio: blitting it is far
    // cheaper than laying glyphs out again for thousands of squares.
    // Per line: (colour, pixel ratio in hundredths) -> text -> picture.
    QHash<QPair<QRgb, int>, QHash<QString, QPixmap>> texts[ChannelItem::LineCount];
};

LineFonts &lineFonts()
{
    static LineFonts cache;
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < ChannelItem::LineCount; ++i) {
            cache.fonts[i] = QGuiApplication::font();
            cache.fonts[i].setPixelSize(LinePixelSize[i]);
        }
        ready = true;
    }
    return cache;
}

const QPixmap &textPixmap(int line, const QString &text, const QColor &color, qreal ratio)
{
    LineFonts &cache = lineFonts();
    QHash<QString, QPixmap> &texts =
        cache.texts[line][qMakePair(color.rgba(), qRound(ratio * 100))];
    auto it = texts.find(text);
    if (it == texts.end()) {
        if (texts.size() >= MaxCachedTexts)
            texts.clear();
        QStaticText staticText(text);
        staticText.setTextFormat(Qt::PlainText);
        staticText.prepare(QTransform(), cache.fonts[line]);
        const QSizeF size = staticText.size();
        QPixmap pixmap(qMax(1, qCeil(size.width() * ratio)), qMax(1, qCeil(size.height() * ratio)));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(cache.fonts[line]);
        painter.setPen(color);
        painter.drawStaticText(QPointF(0, 0), staticText);
        painter.end();
        it = texts.insert(text, pixmap);
    }
    return *it;
}

} // namespace

ChannelItem::ChannelItem(const ChannelKey &key, QGraphicsItem *parent)
    : QGraphicsRectItem(-Size / 2, -Size / 2, Size, Size, parent), m_key(key)
{}

QFont ChannelItem::lineFont(int line)
{
    return lineFonts().fonts[line];
}

void ChannelItem::setText(int line, const QString &text)
{
    if (m_text[line] == text)
        return;
    m_text[line] = text;
    update();
}

void ChannelItem::setTextColor(const QColor &color)
{
    if (m_textColor == color)
        return;
    m_textColor = color;
    update();
}

void ChannelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    // The frame is square with a square cap and a mitre join, so it is two
    // filled rectangles: far cheaper than stroking it, with thousands of
    // squares repainted at every poll.
    const QRectF square = rect();
    const qreal half = pen().widthF() / 2;
    if (pen().style() != Qt::NoPen && half > 0)
        painter->fillRect(square.adjusted(-half, -half, half, half), pen().brush());
    painter->fillRect(square.adjusted(half, half, -half, -half), brush());
    if (option->state & QStyle::State_Selected) {
        // The usual dashed outline of a selected graphics item.
        const QRectF outline = boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option->palette.window(), 0, Qt::SolidLine));
        painter->drawRect(outline);
        painter->setPen(QPen(option->palette.windowText(), 0, Qt::DashLine));
        painter->drawRect(outline);
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    for (int i = 0; i < LineCount; ++i) {
        if (m_text[i].isEmpty())
            continue;
        const QPixmap &text = textPixmap(i, m_text[i], m_textColor, ratio);
        const qreal x = -Size / 2 + (Size - text.width() / ratio) / 2;
        painter->drawPixmap(QPointF(qRound(x), LineY[i] + LineMargin), text);
    }
}

void ChannelItem::setNoDataDetails()
{
    m_live = false;
    m_warnings.clear();
    m_errors.clear();
}

void ChannelItem::setLiveDetails(const ChannelInfo &info, const QString &warnings,
                                 const QString &errors)
{
    m_live = true;
    m_info = info;
    m_warnings = warnings;
    m_errors = errors;
}

QString ChannelItem::toolTipText() const
{
    QString text = m_header + QStringLiteral("\n\n");
    if (!m_live)
        return text + QCoreApplication::translate("GraphicPreviewView", "No data");
    text += ChannelWidget::detailText(m_info);
    if (!m_warnings.isEmpty())
        text += QStringLiteral("\n\nWARNINGS:\n") + m_warnings;
    if (!m_errors.isEmpty())
        text += QStringLiteral("\n\nERRORS:\n") + m_errors;
    return text;
}
