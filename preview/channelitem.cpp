#include "channelitem.h"

#include <QFont>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QTextOption>

namespace {

constexpr qreal LineY[ChannelItem::LineCount] = {-23.5, -13.5, 1.5};
constexpr int LinePixelSize[ChannelItem::LineCount] = {8, 12, 12};

} // namespace

ChannelItem::ChannelItem(const ChannelKey &key, QGraphicsItem *parent)
    : QGraphicsRectItem(-Size / 2, -Size / 2, Size, Size, parent), m_key(key)
{
    for (int i = 0; i < LineCount; ++i) {
        auto *text = new QGraphicsTextItem(this);
        QFont font = text->font();
        font.setPixelSize(LinePixelSize[i]);
        text->setFont(font);
        text->setTextWidth(Size);
        text->setPos(-Size / 2, LineY[i]);
        // Centred also when a line is given as plain text.
        QTextOption option = text->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        text->document()->setDefaultTextOption(option);
        // Texts change far less often than the squares are repainted.
        text->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        m_lines[i] = text;
    }
}
