#pragma once

#include "channelkey.h"

#include <QGraphicsRectItem>
#include <QString>

class QGraphicsTextItem;

// One placed dimmer channel on the layout: a 47 x 47 square centred on its
// position with three text lines (dimmer label, channel number, level).
class ChannelItem : public QGraphicsRectItem
{
public:
    enum { Type = UserType + 707 };
    static constexpr qreal Size = 47.0;
    static constexpr int LineCount = 3;

    // The look the item has now; the view skips repainting what did not change.
    enum class Look { NoData, Live, Warning, Error };

    explicit ChannelItem(const ChannelKey &key, QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }

    const ChannelKey &key() const { return m_key; }
    QGraphicsTextItem *line(int index) const { return m_lines[index]; }

    // The full, unshortened text last given to line 0.
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }

    Look look() const { return m_look; }
    void setLook(Look look) { m_look = look; }
    // Level (tenths of a percent) shown on line 2 in the Live look, -1 when none.
    int shownLevel() const { return m_shownLevel; }
    void setShownLevel(int level) { m_shownLevel = level; }

private:
    ChannelKey m_key;
    QGraphicsTextItem *m_lines[LineCount];
    QString m_label;
    Look m_look = Look::NoData;
    int m_shownLevel = -1;
};
