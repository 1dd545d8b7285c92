#pragma once

#include <QStyledItemDelegate>

// Paints a cell of the program preview grid: the channel number small at the
// top and the channel's level large below it, over the cell's own background
// (which shows the level as a grey).
class ChannelViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Item roles the preview model fills.
    static constexpr int ChannelRole = Qt::UserRole + 10;
    static constexpr int LevelRole = Qt::UserRole + 11;

    explicit ChannelViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
