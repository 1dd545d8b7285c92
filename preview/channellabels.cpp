/*
 * Keeps each stage square's label line and tooltip header in step with the known dimmers. refresh
 * chooses between the dimmer's name and its IPv4 text, setLabel cleans and shortens that text, and
 * the header is rebuilt from the dimmer list or, failing that, from the square's own label.
 */
#include "channellabels.h"

#include "channelitem.h"
#include "channellook.h"

#include <QCoreApplication>

namespace {

// Share of the 47 px line width a label may use: the text is cut until it is narrower than about
// 40 px.
constexpr double LabelFill = 0.85;

} // namespace

ChannelLabels::ChannelLabels(const QHash<ChannelKey, ChannelItem *> &items)
    : m_items(items), m_labelMetrics(ChannelItem::lineFont(0))
{}

void ChannelLabels::setLabel(ChannelItem *item, const QString &text)
{
    if (item->label() == text && !item->text(0).isEmpty())
        return;
    item->setLabel(text);
    // Labels come from the dimmers: a control character would break the
    // square's one-line label.
    QString shown = text;
    for (QChar &ch : shown) {
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char(' ');
    }
    const qreal limit = LabelFill * ChannelItem::lineWidth();
    while (!shown.isEmpty() && m_labelMetrics.horizontalAdvance(shown) >= limit)
        shown.chop(1);
    item->setText(0, shown);
    updateHeader(item);
}

void ChannelLabels::updateHeader(ChannelItem *item)
{
    item->setToolTipHeader(toolTipHeader(item->key().first, item->key().second));
}

QString ChannelLabels::toolTipHeader(const QHostAddress &address, int channelNo) const
{
    const QHostAddress normalized = normalizedAddress(address);
    QString name = m_dimmers.name(normalized);
    if (name.isEmpty()) {
        if (const ChannelItem *item = m_items.value(ChannelKey(normalized, channelNo)))
            name = item->label();
    }
    QString header;
    if (!name.isEmpty())
        header = name + QLatin1Char('\n');
    header += ipv4Text(address) + QLatin1Char('\n') +
              QCoreApplication::translate("GraphicPreviewView", "channel: %1").arg(channelNo + 1);
    return header;
}

void ChannelLabels::refresh(const QList<ChannelItem *> &items)
{
    for (ChannelItem *item : items) {
        const QHostAddress &address = item->key().first;
        if (!m_dimmers.contains(address))
            ChannelLook::showNoData(item);
        const QString name = m_dimmers.name(address);
        if (!name.isEmpty())
            setLabel(item, name);
        else if (item->text(0).isEmpty())
            setLabel(item, ipv4Text(address));
        // Rebuilt here as well, because setLabel returns early without touching the header when
        // the label is unchanged.
        updateHeader(item);
    }
}
