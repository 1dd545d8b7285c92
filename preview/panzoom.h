#pragma once

#include <QPointF>
#include <QRectF>

class GraphicPreviewView;
class QWidget;

// Where the stage layout stands in its view: a point of the layout lands in
// the scene at (unit + offset) x zoom. The arrows pan by a twentieth of the
// view's shorter side, each zoom step scales by 5 % about the background's
// centre, and centring fits the background into the view; while no frame
// around the view is visible there is nothing to fit into, so the centring
// waits for the view to be shown.
class PanZoom
{
public:
    static constexpr float DefaultZoom = 100.0f;

    explicit PanZoom(GraphicPreviewView *view);

    QPointF offset() const { return m_offset; }
    float zoom() const { return m_zoom; }
    bool isCenterPending() const { return m_centerPending; }

    // Only the view's setOffsetZoom sets the mapping: it carries the squares
    // and the background over, so that they keep their layout units.
    void setMapping(QPointF offset, float zoom);

    QPointF toLayout(const QPointF &scene) const;
    QPointF toScene(const QPointF &layout) const;
    QRectF toLayout(const QRectF &scene) const;
    QRectF toScene(const QRectF &layout) const;

    // One pan step in layout units.
    float panStep() const;
    void up();
    void down();
    void left();
    void right();
    void zoomIn();
    void zoomOut();
    // The arrows pan, plus and minus zoom; other keys do nothing here.
    void handleKey(int key);

    void center();
    // Centres now when a centring was put off while the view was hidden.
    void centerIfPending();

private:
    void moveTo(QPointF offset, float zoom);
    const QWidget *visibleFrame() const;

    GraphicPreviewView *m_view;
    QPointF m_offset;
    float m_zoom = DefaultZoom;
    bool m_centerPending = false;
};
