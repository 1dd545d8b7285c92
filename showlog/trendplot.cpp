#include "trendplot.h"

#include "showeventmodel.h"

#include <QLocale>
#include <QPainter>
#include <QPen>
#include <qwt_date.h>
#include <qwt_date_scale_draw.h>
#include <qwt_date_scale_engine.h>
#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_legenditem.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <algorithm>

namespace {

QColor eventColor(const ShowEvent &e)
{
    switch (e.kind()) {
    case ShowEvent::Kind::Error:
        return QColor(0xc6, 0x28, 0x28);
    case ShowEvent::Kind::Warning:
        return QColor(0xe0, 0x8a, 0x00);
    case ShowEvent::Kind::Connection:
        return QColor(0x15, 0x65, 0xc0);
    case ShowEvent::Kind::Send:
        return QColor(0x2e, 0x7d, 0x32);
    }
    return Qt::gray;
}

// Samples of a poll every few seconds, or folded minute rows: a pair is
// joined unless it is much further apart than the pairs beside it.
constexpr double ShortestGapMs = 10000;
constexpr int ValueScaleWidth = 56;
constexpr int AntialiasedPoints = 2000;
// The readout shows a sample up to this far from the cursor.
constexpr double ReadoutReachMs = 90000;

bool joined(const QVector<QPointF> &p, int i)
{
    const double gap = p.at(i).x() - p.at(i - 1).x();
    double usual = -1;
    if (i >= 2)
        usual = p.at(i - 1).x() - p.at(i - 2).x();
    if (i + 1 < p.size()) {
        const double next = p.at(i + 1).x() - p.at(i).x();
        usual = usual < 0 ? next : qMin(usual, next);
    }
    return gap <= qMax(ShortestGapMs, 3 * usual);
}

// More points than a plot has pixels across are drawn as each bucket's
// lowest and highest sample: the same picture (a phase dropping for one poll
// still shows) at a fraction of the cost.
constexpr int DrawnBuckets = 1500;

QVector<QPointF> drawn(const QVector<QPointF> &points)
{
    if (points.size() <= 2 * DrawnBuckets)
        return points;
    const double first = points.first().x();
    const double width = (points.last().x() - first) / DrawnBuckets;
    QVector<QPointF> out;
    out.reserve(2 * DrawnBuckets + 2);
    int i = 0;
    while (i < points.size()) {
        const int bucket = int((points.at(i).x() - first) / width);
        int low = i, high = i;
        int j = i + 1;
        while (j < points.size() && int((points.at(j).x() - first) / width) == bucket) {
            if (points.at(j).y() < points.at(low).y())
                low = j;
            if (points.at(j).y() > points.at(high).y())
                high = j;
            ++j;
        }
        out.append(points.at(qMin(low, high)));
        if (low != high)
            out.append(points.at(qMax(low, high)));
        i = j;
    }
    return out;
}

// Beyond this many events the marks are drawn by one plot item rather than
// a QwtPlotMarker each, which keeps a busy evening's trend quick to draw.
constexpr int MaxMarkerItems = 150;

} // namespace

// Many event marks at once: a vertical line each, in the colour of its kind
// (dashed where a condition cleared), drawn in one pass.
class EventMarksItem : public QwtPlotItem
{
public:
    EventMarksItem() { setZ(5); }
    int rtti() const override { return QwtPlotItem::Rtti_PlotUserItem; }
    void setEvents(const QList<ShowEvent> &events)
    {
        m_marks.clear();
        m_marks.reserve(events.size());
        for (const ShowEvent &e : events)
            m_marks.append({QwtDate::toDouble(e.time), eventColor(e), e.isCleared()});
    }
    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &,
              const QRectF &canvas) const override
    {
        for (const Mark &m : m_marks) {
            const double x = xMap.transform(m.x);
            if (x < canvas.left() || x > canvas.right())
                continue;
            painter->setPen(QPen(m.color, 1, m.cleared ? Qt::DashLine : Qt::SolidLine));
            painter->drawLine(QPointF(x, canvas.top()), QPointF(x, canvas.bottom()));
        }
    }

private:
    struct Mark
    {
        double x;
        QColor color;
        bool cleared;
    };
    QVector<Mark> m_marks;
};

// The rubber band zoom, whose tracker shows the time and the values under
// the cursor.
class TrendZoomer : public QwtPlotZoomer
{
public:
    explicit TrendZoomer(TrendPlot *plot) : QwtPlotZoomer(plot->canvas()), m_plot(plot)
    {
        setTrackerMode(QwtPicker::AlwaysOn);
        setRubberBandPen(QPen(QColor(0x30, 0x30, 0x30), 1, Qt::DashLine));
        setTrackerPen(QPen(QColor(0x20, 0x20, 0x20)));
    }

protected:
    QwtText trackerTextF(const QPointF &pos) const override
    {
        emit m_plot->cursorAt(pos.x());
        const QDateTime time = QwtDate::toDateTime(pos.x(), Qt::LocalTime);
        QString text = QLocale().toString(time, QStringLiteral("HH:mm:ss"));
        const QString values = m_plot->valuesAt(pos.x());
        if (!values.isEmpty())
            text += QStringLiteral("  ") + values;
        QwtText t(text);
        t.setBackgroundBrush(QColor(255, 255, 255, 220));
        return t;
    }

private:
    TrendPlot *m_plot;
};

TrendPlot::TrendPlot(const QString &title, const QString &unit, QWidget *parent)
    : QwtPlot(parent), m_unit(unit)
{
    QwtText heading(title);
    QFont font = heading.font();
    font.setPointSizeF(font.pointSizeF() * 0.95);
    font.setBold(true);
    heading.setFont(font);
    setTitle(heading);
    setCanvasBackground(Qt::white);
    setAutoReplot(false);
    // Value scales of one width and the legend drawn inside the canvas, so
    // that the plots stacked in a trend view share their time axis to the
    // pixel and keep their height for the curves.
    m_legend = new QwtPlotLegendItem;
    m_legend->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_legend->setMaxColumns(4);
    m_legend->setBackgroundMode(QwtPlotLegendItem::LegendBackground);
    m_legend->setBackgroundBrush(QColor(255, 255, 255, 200));
    m_legend->setBorderPen(QPen(QColor(0xbb, 0xbb, 0xbb)));
    m_legend->setBorderRadius(3);
    m_legend->attach(this);
    m_manyMarks = new EventMarksItem;
    m_manyMarks->attach(this);
    axisScaleDraw(QwtPlot::yLeft)->setMinimumExtent(ValueScaleWidth);

    auto *scaleDraw = new QwtDateScaleDraw(Qt::LocalTime);
    scaleDraw->setDateFormat(QwtDate::Second, QStringLiteral("HH:mm:ss"));
    scaleDraw->setDateFormat(QwtDate::Minute, QStringLiteral("HH:mm"));
    scaleDraw->setDateFormat(QwtDate::Hour, QStringLiteral("HH:mm"));
    scaleDraw->setDateFormat(QwtDate::Day, QStringLiteral("dd.MM"));
    setAxisScaleDraw(QwtPlot::xBottom, scaleDraw);
    setAxisScaleEngine(QwtPlot::xBottom, new QwtDateScaleEngine(Qt::LocalTime));
    setAxisTitle(QwtPlot::yLeft, unit);
    setAxisMaxMajor(QwtPlot::xBottom, 8);

    auto *grid = new QwtPlotGrid;
    grid->setMajorPen(QColor(0xdd, 0xdd, 0xdd), 0, Qt::DotLine);
    grid->attach(this);

    m_zoomer = new TrendZoomer(this);
    m_panner = new QwtPlotPanner(canvas());
    m_panner->setMouseButton(Qt::MiddleButton);
    m_magnifier = new QwtPlotMagnifier(canvas());
    // The wheel stretches time only; the values keep their scale.
    m_magnifier->setAxisEnabled(QwtPlot::yLeft, false);
    m_magnifier->setAxisEnabled(QwtPlot::yRight, false);

    connect(axisWidget(QwtPlot::xBottom), &QwtScaleWidget::scaleDivChanged, this,
            &TrendPlot::axisChanged);
}

void TrendPlot::axisChanged()
{
    if (m_quiet)
        return;
    const QwtInterval shown = axisInterval(QwtPlot::xBottom);
    emit timeShown(shown.minValue(), shown.maxValue());
}

void TrendPlot::setSeries(const QList<Series> &series)
{
    m_series = series;
    qDeleteAll(m_curves);
    m_curves.clear();
    for (const Series &s : series) {
        // One curve per run of samples without a gap; only the first one
        // stands in the legend (also when there is no sample at all).
        const int n = s.points.size();
        int start = 0;
        do {
            int end = qMin(start + 1, n);
            while (end < n && joined(s.points, end))
                ++end;
            auto *curve = new QwtPlotCurve(s.name);
            curve->setPen(s.color, 1.5);
            // Smooth lines where they are few; an evening of samples is
            // drawn plain, which is many times faster and looks the same.
            curve->setRenderHint(QwtPlotItem::RenderAntialiased, n <= AntialiasedPoints);
            curve->setPaintAttribute(QwtPlotCurve::FilterPoints);
            curve->setItemAttribute(QwtPlotItem::Legend, start == 0);
            curve->setSamples(drawn(s.points.mid(start, end - start)));
            if (end - start == 1)
                curve->setStyle(QwtPlotCurve::Dots);
            curve->attach(this);
            m_curves.append(curve);
            start = end;
        } while (start < n);
    }
    // One curve is named by the plot's title.
    m_legend->setVisible(series.size() > 1);
    setAxisAutoScale(QwtPlot::yLeft);
    replot();
}

void TrendPlot::setEvents(const QList<ShowEvent> &events, bool labelled)
{
    qDeleteAll(m_marks);
    m_marks.clear();
    m_manyMarks->setEvents(QList<ShowEvent>());
    m_markCount = events.size();
    if (events.size() > MaxMarkerItems) {
        // A busy evening: every mark drawn by one item, without names.
        m_manyMarks->setEvents(events);
        replot();
        return;
    }
    for (const ShowEvent &e : events) {
        auto *mark = new QwtPlotMarker;
        mark->setLineStyle(QwtPlotMarker::VLine);
        QColor color = eventColor(e);
        Qt::PenStyle style = e.state == QLatin1String("cleared") ? Qt::DashLine : Qt::SolidLine;
        mark->setLinePen(color, 1, style);
        mark->setXValue(QwtDate::toDouble(e.time));
        if (labelled && !e.isCleared()) {
            QString text = ShowEventModel::eventText(e.event);
            if (!e.place.isEmpty())
                text += QStringLiteral(" ") + ShowEventModel::placeText(e.place);
            QwtText label(text);
            label.setColor(color);
            QFont font = label.font();
            font.setPointSizeF(font.pointSizeF() * 0.85);
            label.setFont(font);
            mark->setLabel(label);
            mark->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
            mark->setLabelOrientation(Qt::Vertical);
        }
        mark->attach(this);
        m_marks.append(mark);
    }
    replot();
}

void TrendPlot::setSpan(double from, double to)
{
    m_quiet = true;
    setAxisScale(QwtPlot::xBottom, from, to);
    setAxisAutoScale(QwtPlot::yLeft);
    replot();
    m_zoomer->setZoomBase(true);
    m_quiet = false;
}

void TrendPlot::showTime(double from, double to)
{
    const QwtInterval shown = axisInterval(QwtPlot::xBottom);
    if (qFuzzyCompare(shown.minValue(), from) && qFuzzyCompare(shown.maxValue(), to))
        return;
    m_quiet = true;
    setAxisScale(QwtPlot::xBottom, from, to);
    replot();
    m_quiet = false;
}

QString TrendPlot::valuesAt(double x) const
{
    QStringList parts;
    for (const Series &s : m_series) {
        const auto &p = s.points;
        auto it = std::lower_bound(p.begin(), p.end(), x,
                                   [](const QPointF &a, double v) { return a.x() < v; });
        const QPointF *nearest = nullptr;
        if (it != p.end())
            nearest = &*it;
        if (it != p.begin()) {
            const QPointF *before = &*(it - 1);
            if (!nearest || x - before->x() < nearest->x() - x)
                nearest = before;
        }
        if (!nearest || std::abs(nearest->x() - x) > ReadoutReachMs)
            continue;
        parts.append(QStringLiteral("%1 %2 %3")
                         .arg(s.name, QLocale().toString(nearest->y(), 'f', 1), m_unit));
    }
    return parts.join(QStringLiteral("  "));
}
