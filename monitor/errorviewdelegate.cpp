/*
 * Paints each line of the error list itself: a leading "#E:" or "#W:" picks red or orange and is
 * cut off before drawing, and any other line stays grey.
 */
#include "errorviewdelegate.h"

#include <QPainter>
#include <QTextOption>

namespace {
const QColor ErrorColour(0xD2, 0x0C, 0x16);
const QColor WarningColour(0xFF, 0x7E, 0x22);
const QColor TextColour(0xc8, 0xc8, 0xc8);
const QLatin1String ErrorPrefix("#E:");
const QLatin1String WarningPrefix("#W:");
} // namespace

void ErrorViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QString text = index.data(Qt::DisplayRole).toString();
    QColor colour = TextColour;
    // "#E:\tTRIAC SHORTED" draws "\tTRIAC SHORTED" in red.
    if (text.startsWith(ErrorPrefix)) {
        text.remove(0, ErrorPrefix.size());
        colour = ErrorColour;
    } else if (text.startsWith(WarningPrefix)) {
        text.remove(0, WarningPrefix.size());
        colour = WarningColour;
    }
    // Saving and restoring keeps this font and pen from reaching the view's other painting.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(colour);
    // Default text options: the tab after the prefix indents the line.
    painter->drawText(QRectF(option.rect), text, QTextOption());
    painter->restore();
}
