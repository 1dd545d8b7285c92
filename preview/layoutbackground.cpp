/*
 * Owns two scene items: a framed white rectangle at z -2 and the picture at z -1, both
 * unselectable and below everything at z 0 or higher. setRect moves both items onto a scene
 * rectangle and fits the picture to it with a scale transform instead of a resized pixmap.
 */
#include "layoutbackground.h"

#include <QBrush>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPen>

LayoutBackground::LayoutBackground(QGraphicsScene *scene)
    : m_frame(new QGraphicsRectItem), m_pictureItem(new QGraphicsPixmapItem)
{
    m_frame->setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    m_frame->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    m_frame->setZValue(-2);
    m_frame->setFlag(QGraphicsItem::ItemIsSelectable, false);
    m_pictureItem->setZValue(-1);
    m_pictureItem->setFlag(QGraphicsItem::ItemIsSelectable, false);
    m_pictureItem->setTransformationMode(Qt::FastTransformation);
    scene->addItem(m_frame);
    scene->addItem(m_pictureItem);
}

void LayoutBackground::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_pictureItem->setPixmap(m_picture);
}

void LayoutBackground::setRect(const QRectF &sceneRect)
{
    m_frame->setRect(sceneRect);
    // The picture is stretched by the item's transformation rather than
    // rescaled into a new pixmap: zooming in far would otherwise allocate a
    // pixmap of the zoomed size on every step.
    if (m_pictureItem->pixmap().cacheKey() != m_picture.cacheKey())
        m_pictureItem->setPixmap(m_picture);
    m_pictureItem->setOffset(0, 0);
    m_pictureItem->setPos(sceneRect.topLeft());
    // Each side is truncated to a whole number before scaling, and a side under 1 hides the
    // picture. For example, a 300.6 x 200 rectangle over a 600 x 400 picture scales by 0.5 in both
    // directions.
    if (!m_picture.isNull() && int(sceneRect.width()) > 0 && int(sceneRect.height()) > 0) {
        m_pictureItem->setTransform(
            QTransform::fromScale(int(sceneRect.width()) / qreal(m_picture.width()),
                                  int(sceneRect.height()) / qreal(m_picture.height())));
        m_pictureItem->setVisible(true);
    } else {
        m_pictureItem->setVisible(false);
    }
}
