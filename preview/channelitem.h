#pragma once

#include "channelkey.h"
#include "statusinfo.h"

#include <QColor>
#include <QFont>
#include <QGraphicsRectItem>
#include <QString>

// One placed dimmer channel on the layout: a 47 x 47 square centred on its
// position with three centred text lines (dimmer label, channel number,
// level). A whole stage of squares changes with every status poll, so the
// lines are painted by the square itself from cached text layouts, and the
// tooltip is put together only when someone looks at it.
class ChannelItem : public QGraphicsRectItem
{
public:
    enum { Type = UserType + 707 };
    static constexpr qreal Size = 47.0;
    static constexpr int LineCount = 3;

    // The look the item has now.
    enum class Look { New, NoData, Live, Warning, Error };

    explicit ChannelItem(const ChannelKey &key, QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const ChannelKey &key() const { return m_key; }

    // The font of a text line: the default font at 8 px (line 0) or 12 px.
    static QFont lineFont(int line);
    // The width a text line is laid out in.
    static qreal lineWidth() { return Size; }

    // The plain text a line shows.
    QString text(int line) const { return m_text[line]; }
    void setText(int line, const QString &text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    // The full, unshortened text last given to line 0.
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }

    Look look() const { return m_look; }
    void setLook(Look look) { m_look = look; }
    // Level (tenths of a percent) behind the Live look, -1 in any other.
    int shownLevel() const { return m_shownLevel; }
    void setShownLevel(int level) { m_shownLevel = level; }

    // What the tooltip is made of: the header (name, address, channel), and
    // either "No data" or the channel's live details with its alarm texts.
    void setToolTipHeader(const QString &header) { m_header = header; }
    QString toolTipHeader() const { return m_header; }
    void setNoDataDetails();
    void setLiveDetails(const ChannelInfo &info, const QString &warnings, const QString &errors);
    QString toolTipText() const;

private:
    ChannelKey m_key;
    QString m_text[LineCount];
    QColor m_textColor = Qt::black;
    QString m_label;
    Look m_look = Look::New;
    int m_shownLevel = -1;
    QString m_header;
    bool m_live = false;
    ChannelInfo m_info;
    QString m_warnings;
    QString m_errors;
};
