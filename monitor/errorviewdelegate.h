#pragma once

#include <QStyledItemDelegate>

// Draws the lines of a device panel's error list: "#E:" lines in red and "#W:"
// lines in orange, both without their prefix, any other line in grey.
class ErrorViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
