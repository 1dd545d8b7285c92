/*
 * Maps the stage layout onto the view's scene as scene = (layout + offset) × zoom, and drives
 * panning, zooming and fitting through the view. Every move goes out through moveTo to the view's
 * setOffsetZoom. m_offset and m_zoom change only when setMapping is called, so each step starts
 * from the mapping last stored. Centring needs a visible widget to measure, and otherwise records
 * that it is still owed for centerIfPending.
 */
#include "panzoom.h"

#include "graphicpreviewview.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>

namespace {

constexpr double ZoomStep = 1.05;

} // namespace

PanZoom::PanZoom(GraphicPreviewView *view) : m_view(view) {}

void PanZoom::setMapping(QPointF offset, float zoom)
{
    m_offset = offset;
    m_zoom = zoom;
}

QPointF PanZoom::toLayout(const QPointF &scene) const
{
    // A zero zoom would divide by zero, so the default zoom stands in. Example: at zoom 100 with
    // offset (2, 1), scene point (500, 300) gives layout (500/100 − 2, 300/100 − 1) = (3, 2).
    const double z = m_zoom != 0 ? m_zoom : DefaultZoom;
    return QPointF(scene.x() / z - m_offset.x(), scene.y() / z - m_offset.y());
}

QPointF PanZoom::toScene(const QPointF &layout) const
{
    return QPointF((layout.x() + m_offset.x()) * m_zoom, (layout.y() + m_offset.y()) * m_zoom);
}

QRectF PanZoom::toLayout(const QRectF &scene) const
{
    const double z = m_zoom != 0 ? m_zoom : DefaultZoom;
    return QRectF(scene.x() / z - m_offset.x(), scene.y() / z - m_offset.y(), scene.width() / z,
                  scene.height() / z);
}

QRectF PanZoom::toScene(const QRectF &layout) const
{
    // The rectangle is mapped through its two opposite corners, so its width and height scale by
    // the zoom like its position.
    return QRectF(toScene(layout.topLeft()),
                  toScene(QPointF(layout.x() + layout.width(), layout.y() + layout.height())));
}

void PanZoom::moveTo(QPointF offset, float zoom)
{
    // Nothing is stored here; the new mapping reaches this object only if the view passes it back
    // through setMapping.
    m_view->setOffsetZoom(offset, zoom);
}

float PanZoom::panStep() const
{
    const QWidget *viewport = m_view->viewport();
    // Five percent of the viewport's shorter side in pixels, divided into layout units. An 800 ×
    // 600 viewport at zoom 100 pans by 600 / 100 × 0.05 = 0.3 units, which is 30 pixels on screen.
    return qMin(viewport->width(), viewport->height()) / m_zoom * 0.05;
}

void PanZoom::up()
{
    moveTo(m_offset - QPointF(0, panStep()), m_zoom);
}

void PanZoom::down()
{
    moveTo(m_offset + QPointF(0, panStep()), m_zoom);
}

void PanZoom::left()
{
    moveTo(m_offset - QPointF(panStep(), 0), m_zoom);
}

void PanZoom::right()
{
    moveTo(m_offset + QPointF(panStep(), 0), m_zoom);
}

void PanZoom::zoomIn()
{
    const QPointF c = m_view->backgroundItem()->rect().center();
    // The offset moves against the background's centre by the 5 % share, so that centre stays
    // close to its place on screen while the zoom grows.
    moveTo(m_offset - c * (ZoomStep - 1) / m_zoom, m_zoom * ZoomStep);
}

void PanZoom::zoomOut()
{
    const QPointF c = m_view->backgroundItem()->rect().center();
    // This undoes zoomIn's shift. With the offset moved by c × 0.05 / zoom and the zoom divided by
    // 1.05, the background's centre maps back to exactly the same scene point.
    moveTo(m_offset + c * (ZoomStep - 1) / m_zoom, m_zoom / ZoomStep);
}

void PanZoom::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
        up();
        break;
    case Qt::Key_Down:
        down();
        break;
    case Qt::Key_Left:
        left();
        break;
    case Qt::Key_Right:
        right();
        break;
    case Qt::Key_Plus:
        zoomIn();
        break;
    case Qt::Key_Minus:
        zoomOut();
        break;
    default:
        break;
    }
}

const QWidget *PanZoom::visibleFrame() const
{
    // Returns the view when it is shown, else its nearest shown ancestor, else null when nothing
    // up the parent chain is visible.
    if (m_view->isVisible())
        return m_view;
    for (const QWidget *w = m_view->parentWidget(); w; w = w->parentWidget()) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

void PanZoom::center()
{
    // A zero zoom is replaced first, because the background's size in layout units is divided by
    // it below.
    if (m_zoom == 0)
        moveTo(QPointF(0, 0), DefaultZoom);
    const QRectF background = m_view->backgroundItem()->rect();
    const double wU = background.width() / m_zoom;
    const double hU = background.height() / m_zoom;

    const QWidget *frame = visibleFrame();
    if (!frame) {
        moveTo(QPointF(0, 0), DefaultZoom);
        m_centerPending = true;
        return;
    }
    const double W = frame->width();
    const double H = frame->height();
    double fit = DefaultZoom;
    // The fit is the zoom at which the background just fills the frame. Example: an 800 × 600
    // frame and a 20 × 10 unit background give min(40, 60) = 40. With only one side non-zero, that
    // side counts, capped at the default zoom.
    if (wU > 0 && hU > 0)
        fit = qMin(W / wU, H / hU);
    else if (wU > 0)
        fit = qMin(W / wU, double(DefaultZoom));
    else if (hU > 0)
        fit = qMin(H / hU, double(DefaultZoom));
    // A frame without size gives no zoom to fit into; a zero zoom would
    // collapse the whole drawing into one point.
    if (!(fit > 0))
        fit = DefaultZoom;
    // Taking three quarters of the fit leaves a margin round the background; the example above
    // ends at zoom 30, with the offset at the origin.
    moveTo(QPointF(0, 0), float(fit * 0.75));
    // The scene rectangle follows the background, so the view's scrollable area matches what is
    // drawn.
    m_view->scene()->setSceneRect(m_view->backgroundItem()->rect());
    m_centerPending = false;
}

void PanZoom::centerIfPending()
{
    // Runs center() only when an earlier call found no visible frame.
    if (m_centerPending) {
        center();
        m_centerPending = false;
    }
}
