#pragma once

#include <QPixmap>
#include <QRectF>

class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;

// The stage layout's background: a white rectangle framed in black and the
// stage picture stretched over it, both beneath every square.
class LayoutBackground
{
public:
    // Adds the frame and the picture to `scene`, which owns them.
    explicit LayoutBackground(QGraphicsScene *scene);

    QGraphicsRectItem *frame() const { return m_frame; }
    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    // Frames `sceneRect` and stretches the picture over it.
    void setRect(const QRectF &sceneRect);

private:
    QGraphicsRectItem *m_frame;
    QGraphicsPixmapItem *m_pictureItem;
    QPixmap m_picture;
};
