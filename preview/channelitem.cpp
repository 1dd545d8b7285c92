#include "channelitem.h"

#include "channelwidget.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

namespace {

constexpr qreal LineY[ChannelItem::LineCount] = {-23.5, -13.5, 1.5};
constexpr int LinePixelSize[ChannelItem::LineCount] = {8, 12, 12};
// Space above a line's text, as a rich text line would leave.
constexpr qreal LineMargin = 4;
// Labels, channel numbers and the 101 levels: a stage needs a few hundred.
constexpr int MaxCachedTexts = 4096;

struct LineFonts
{
    QFont fonts[ChannelItem::LineCount];
    QHash<QString, QStaticText> texts[ChannelItem::LineCount];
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

const QStaticText &staticText(int line, const QString &text)
{
    LineFonts &cache = lineFonts();
    QHash<QString, QStaticText> &texts = cache.texts[line];
    auto it = texts.find(text);
    if (it == texts.end()) {
        if (texts.size() >= MaxCachedTexts)
            texts.clear();
        QStaticText staticText(text);
        staticText.setTextFormat(Qt::PlainText);
        staticText.setPerformanceHint(QStaticText::AggressiveCaching);
        staticText.prepare(QTransform(), cache.fonts[line]);
        it = texts.insert(text, staticText);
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
    painter->setPen(m_textColor);
    for (int i = 0; i < LineCount; ++i) {
        if (m_text[i].isEmpty())
            continue;
        const QStaticText &text = staticText(i, m_text[i]);
        painter->setFont(lineFonts().fonts[i]);
        const qreal x = -Size / 2 + (Size - text.size().width()) / 2;
        painter->drawStaticText(QPointF(x, LineY[i] + LineMargin), text);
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
