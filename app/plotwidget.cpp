/*
 * Paints one dimming curve as output over the input levels 0..255, with axes, percent and level
 * labels, a dashed grid and numbered markers. The widget starts with the values and set points of
 * the linear default curve. setCurve replaces both lists and schedules a repaint, and paintEvent
 * reads nothing else. Curve values are drawn on a scale where 1000 reaches the top of the plot,
 * while set point y values use a scale where 100 reaches the top.
 */
#include "plotwidget.h"

#include "curveeditor.h"
#include "dimmerconfig.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor axisColor(0xc8, 0xc8, 0xc8);
const QColor curveColor(0xD2, 0x0C, 0x16);
const QColor numberColor(0x52, 0xB1, 0xEE);

// Plot area margins inside the widget.
constexpr int LeftMargin = 40;
constexpr int TopMargin = 5;
constexpr int RightMargin = 16;
// Leaves room under the x axis for the level labels, which are drawn 3 pixels below it in boxes 15
// pixels high.
constexpr int BottomMargin = 26;

} // namespace

PlotWidget::PlotWidget(QWidget *parent) : QWidget(parent)
{
    const CurveConfig linear = DimmerConfig::defaultCurve(ChannelConfig::CurveLinear);
    m_values = linear.values;
    m_setpoints = linear.setpoints;
}

void PlotWidget::setCurve(const QList<quint16> &values, const QList<CurvePoint> &setpoints)
{
    m_values = values;
    m_setpoints = setpoints;
    update();
}

QSize PlotWidget::sizeHint() const
{
    return QSize(400, 220);
}

QSize PlotWidget::minimumSizeHint() const
{
    return QSize(255, 100);
}

void PlotWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    // The plot spans L..R and T..B. The tick steps use integer division, so quarters may be a
    // pixel short. For example, a 400 wide widget gives R = 384 and xstep = (384 - 40) / 4 = 86.
    const int L = LeftMargin;
    const int T = TopMargin;
    const int R = width() - RightMargin;
    const int B = height() - BottomMargin;
    const int step = (B - T) / 4;
    const int xstep = (R - L) / 4;
    // Maps input level 0..255 onto R - L + 1 pixels; in the example above that is 345 / 255 ≈
    // 1.353 pixels per level.
    const qreal xScale = qreal(R - L + 1) / 255;
    const qreal yRange = B - T + 1;

    // Axes.
    QPen solid(axisColor);
    painter.setPen(solid);
    painter.drawLine(L, T, L, B);
    painter.drawLine(L, B, R, B);

    // Y labels and ticks.
    for (int i = 0; i <= 4; ++i)
        painter.drawText(QPointF(0, T + 5 + i * (B - T) * 0.25),
                         QString::number(100 - 25 * i) + QLatin1Char('%'));
    // Only four ticks are drawn, from the top down to three quarters; the bottom one would fall on
    // the x axis.
    for (int i = 0; i < 4; ++i)
        painter.drawLine(L - 3, T + i * step, L + 3, T + i * step);

    // X ticks and labels.
    static const int xLabels[] = {255, 191, 127, 63};
    for (int i = 0; i < 4; ++i) {
        const int x = R - i * xstep;
        painter.drawLine(x, B - 3, x, B + 3);
        painter.drawText(QRect(x - 14, B + 3, 30, 15), Qt::AlignCenter,
                         QString::number(xLabels[i]));
    }

    // Dashed grid.
    QPen dashed(axisColor);
    dashed.setStyle(Qt::DashLine);
    painter.setPen(dashed);
    // The horizontal lines start 7 pixels right of the axis, and the vertical ones stop 7 pixels
    // above it, so the ticks stay clear.
    for (int i = 0; i < 4; ++i)
        painter.drawLine(L + 7, T + i * step, R, T + i * step);
    for (int i = 0; i < 4; ++i)
        painter.drawLine(R - i * xstep, B - 7, R - i * xstep, T);

    // The curve.
    if (!m_values.isEmpty()) {
        QPainterPath path;
        // Value i is plotted at input level i. At most ValueCount points are drawn, even if the
        // list is longer.
        for (int i = 0; i < m_values.size() && i < CurveConfig::ValueCount; ++i) {
            const QPointF point(L + i * xScale, T + yRange - m_values.at(i) * yRange / 1000);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        QPen curvePen(curveColor);
        curvePen.setWidth(2);
        painter.setPen(curvePen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    // Set point markers, numbered in the order the curve passes them, and the
    // end of the curve.
    QFont numberFont = font();
    numberFont.setPixelSize(16);
    painter.setFont(numberFont);
    // Draws a 7×7 red disc outlined in the axis colour. The number goes in a 50-pixel box centred
    // on the disc and aligned to the box's bottom, so it sits below the marker.
    auto drawMarker = [&](const QPointF &centre, int number) {
        const QRectF square(centre.x() - 3.5, centre.y() - 3.5, 7, 7);
        painter.setPen(solid);
        painter.fillRect(square, Qt::red);
        painter.drawEllipse(square);
        painter.setPen(numberColor);
        painter.drawText(QRectF(centre.x() - 25, centre.y() - 25, 50, 50),
                         Qt::AlignHCenter | Qt::AlignBottom, QString::number(number));
    };
    // Only the first `used` set points get markers. An x above 255 is drawn at the right end, and
    // y is scaled by 10 onto the 0..1000 scale of the curve.
    const int used = CurveEditor::usedPointCount(m_setpoints);
    for (int k = 0; k < used; ++k) {
        const CurvePoint &p = m_setpoints.at(k);
        const int x = qMin<int>(p.x, 255);
        drawMarker(QPointF(L + x * xScale, T + yRange - p.y * 10 * yRange / 1000), k + 1);
    }
    // The end of the curve gets the number after the last set point, and only when the value list
    // is full length.
    if (m_values.size() >= CurveConfig::ValueCount)
        drawMarker(QPointF(L + 255 * xScale, T + yRange - m_values.at(255) * yRange / 1000),
                   used + 1);
}
