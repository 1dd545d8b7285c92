/*
 * Paints the default item first, so the background and selection come from the style, and then
 * draws two lines over it in the theme's link blue: the channel number in 10 pt near the top and
 * the level in 22 pt bold, centred in the space below. The painter is saved and restored around
 * these steps, so no cell inherits this pen or font.
 */
#include "channelviewdelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

ChannelViewDelegate::ChannelViewDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void ChannelViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);

    painter->save();
    painter->setPen(QColor(0x52, 0xB1, 0xEE));

    QFont channelFont = QApplication::font();
    channelFont.setPointSize(10);
    const int lineHeight = QFontMetrics(channelFont).height();
    const QRect cell = option.rect;
    painter->setFont(channelFont);
    painter->drawText(QRect(cell.left(), cell.top() + 5, cell.width(), lineHeight),
                      Qt::AlignTop | Qt::AlignHCenter, index.data(ChannelRole).toString());

    QFont levelFont = QApplication::font();
    levelFont.setPointSize(22);
    levelFont.setWeight(75);
    painter->setFont(levelFont);
    // The level's box starts 2 px below the number's line and reaches the cell's bottom edge; the
    // +1 is there because QRect::bottom() is the last pixel row and not one past it.
    const int levelTop = cell.top() + lineHeight + 7;
    painter->drawText(QRect(cell.left(), levelTop, cell.width(), cell.bottom() - levelTop + 1),
                      Qt::AlignCenter, index.data(LevelRole).toString());

    painter->restore();
}
