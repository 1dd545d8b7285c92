/*
 * Sets a stage square's frame, fill, text colour and level line from a channel's status.
 * showStatus turns the channel's alarm flags into error and warning texts and paints error or
 * warning colours when any are set. Otherwise it paints a grey fill as bright as the level.
 * showNoData and showNew reset the square to grey. The item records its look and shown level, so a
 * repeated poll with the same level repaints nothing.
 */
#include "channellook.h"

#include "channelitem.h"
#include "channelwidget.h"

#include <QBrush>
#include <QPen>
#include <QVector>

namespace {

constexpr qreal PenWidth = 3;

const QColor LivePen(67, 179, 37);
const QColor WarningBrush(208, 149, 19);
const QColor WarningPen(240, 236, 86);
const QColor ErrorBrush(76, 11, 11);
const QColor ErrorPen(189, 31, 17);

QPen framePen(const QColor &color)
{
    return QPen(QBrush(color), PenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// The item's setters repaint even when given an equal value, so they are called only when
// something differs.
void setPenIfChanged(QAbstractGraphicsShapeItem *item, const QPen &pen)
{
    if (item->pen() != pen)
        item->setPen(pen);
}

void setBrushIfChanged(QAbstractGraphicsShapeItem *item, const QColor &color)
{
    if (item->brush().color() != color || item->brush().style() != Qt::SolidPattern)
        item->setBrush(QBrush(color));
}

bool flagSet(const QList<quint8> &flags, int channel)
{
    // A channel past the end of a flag list counts as not set.
    return channel < flags.size() && flags.at(channel);
}

// "0%" to "100%", made once: every square shows one of them at every poll.
const QString &levelText(int level)
{
    static const QVector<QString> texts = [] {
        QVector<QString> all;
        for (int percent = 0; percent <= 100; ++percent)
            all.append(QString::number(percent) + QLatin1Char('%'));
        return all;
    }();
    // Level is in tenths of a percent and rounds down: 537 gives "53%", and anything outside
    // 0..1000 is held to 0% or 100%.
    return texts.at(qBound(0, level / 10, 100));
}

} // namespace

void ChannelLook::showNew(ChannelItem *item)
{
    item->setPen(framePen(Qt::black));
    item->setBrush(QBrush(Qt::gray, Qt::SolidPattern));
}

void ChannelLook::showNoData(ChannelItem *item)
{
    item->setNoDataDetails();
    item->setText(2, QString());
    setPenIfChanged(item, framePen(Qt::black));
    setBrushIfChanged(item, Qt::gray);
    item->setTextColor(Qt::black);
    item->setLook(ChannelItem::Look::NoData);
    item->setShownLevel(-1);
}

void ChannelLook::showStatus(ChannelItem *item, const ChannelInfo &channel, const ErrorFlags &flags,
                             int index)
{
    QString errors;
    QString warnings;
    if (flagSet(flags.outputShorted, index))
        errors += tr("OUTPUT SHORTED") + QLatin1Char('\n');
    if (flagSet(flags.triacShorted, index))
        errors += tr("TRIAC SHORTED") + QLatin1Char('\n');
    if (flagSet(flags.overload, index))
        warnings += tr("OVERLOAD") + QLatin1Char('\n');
    if (flagSet(flags.fuseMissing, index))
        warnings += tr("FUSE MISSING") + QLatin1Char('\n');
    if (flagSet(flags.openCircuit, index))
        warnings += tr("OPEN CIRCUT") + QLatin1Char('\n');
    errors.chop(1);
    warnings.chop(1);

    if (!errors.isEmpty() || !warnings.isEmpty()) {
        // Errors outrank warnings: with both set, the error colours are shown and the level line
        // stays empty.
        const bool error = !errors.isEmpty();
        item->setText(2, QString());
        setBrushIfChanged(item, error ? ErrorBrush : WarningBrush);
        setPenIfChanged(item, framePen(error ? ErrorPen : WarningPen));
        item->setLook(error ? ChannelItem::Look::Error : ChannelItem::Look::Warning);
        item->setShownLevel(-1);
    } else {
        // An override or an always-on source shows as full level, whatever the output value is.
        const int level = channel.override || channel.source == ChannelWidget::AlwaysOnSource
                              ? 1000
                              : qBound(0, int(channel.output), 1000);
        if (item->look() != ChannelItem::Look::Live || item->shownLevel() != level) {
            const double factor = level / 1000.0;
            // Grey fill by level: 250 tenths gives a factor of 0.25, a dark grey.
            setBrushIfChanged(item, QColor::fromRgbF(factor, factor, factor));
            setPenIfChanged(item, framePen(LivePen));
            item->setText(2, levelText(level));
            item->setLook(ChannelItem::Look::Live);
            item->setShownLevel(level);
        }
    }
    // The tooltip itself is put together when it is shown.
    item->setLiveDetails(channel, warnings, errors);
    // Black text on fills lighter than half, white on darker ones such as a level of zero or the
    // error brush.
    item->setTextColor(item->brush().color().lightnessF() > 0.5 ? Qt::black : Qt::white);
}
