#pragma once

#include "channelkey.h"
#include "knowndimmers.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

class ChannelItem;

// The names on the stage layout's squares: the connected dimmers and the
// name each shows, a square's one-line label cut to its width, and the
// tooltip header (dimmer, address, channel). A square of a dimmer that is not
// connected shows No data.
class ChannelLabels
{
public:
    // `items` are the view's squares by key; the header of a square without a
    // dimmer name falls back on the label of the square placed for that key.
    explicit ChannelLabels(const QHash<ChannelKey, ChannelItem *> &items);

    KnownDimmers &dimmers() { return m_dimmers; }

    // `text` as the square's label, shown on one line within its width.
    void setLabel(ChannelItem *item, const QString &text);
    void updateHeader(ChannelItem *item);
    // Every square of `items` named and shown as its dimmer now stands.
    void refresh(const QList<ChannelItem *> &items);

private:
    QString toolTipHeader(const QHostAddress &address, int channelNo) const;

    const QHash<ChannelKey, ChannelItem *> &m_items;
    KnownDimmers m_dimmers;
    QFontMetricsF m_labelMetrics;
};
