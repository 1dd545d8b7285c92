#pragma once

#include "showevent.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>
#include <qwt_plot.h>

class EventMarksItem;
class QwtPlotCurve;
class QwtPlotLegendItem;
class QwtPlotMagnifier;
class QwtPlotMarker;
class QwtPlotPanner;
class TrendZoomer;

// One quantity (or a few of the same unit) of one dimmer over time: the
// three phase voltages, the current, the frequency or the two temperatures.
// Time runs along the bottom in local time; the dimmer's events stand as
// vertical marks on it. The mouse zooms (drag a rectangle; right click goes
// back to the whole span), pans (middle button) and magnifies the time
// (wheel); the values under the cursor follow it.
class TrendPlot : public QwtPlot
{
    Q_OBJECT

public:
    struct Series
    {
        QString name; // "L1", "Sensor 1", ...
        QColor color;
        QVector<QPointF> points; // x: ms since the epoch (QwtDate), y: value
    };

    TrendPlot(const QString &title, const QString &unit, QWidget *parent = nullptr);

    // Replaces the curves. Two samples much further apart than their
    // neighbours are not joined: the dimmer was away or the log was not
    // running.
    void setSeries(const QList<Series> &series);
    // Replaces the event marks; `labelled` writes the event's name beside it.
    void setEvents(const QList<ShowEvent> &events, bool labelled);
    // Shows the time span from..to (ms since the epoch) as the whole view,
    // forgetting earlier zooms.
    void setSpan(double from, double to);
    // Shows from..to along the time axis without telling anybody (the other
    // plots follow the one the user zoomed).
    void showTime(double from, double to);

    const QList<Series> &series() const { return m_series; }
    int eventMarkCount() const { return m_markCount; }
    // Each series' value at `x` (the nearest sample, when one is close),
    // as "L1 231 V  L2 229 V"; empty where there is none.
    QString valuesAt(double x) const;
    QString unit() const { return m_unit; }

signals:
    // The user zoomed or panned: the time axis now shows from..to.
    void timeShown(double from, double to);
    // The cursor is over time `x` (ms since the epoch).
    void cursorAt(double x);

private:
    void axisChanged();

    QString m_unit;
    QList<Series> m_series;
    QList<QwtPlotCurve *> m_curves;
    QList<QwtPlotMarker *> m_marks;
    EventMarksItem *m_manyMarks = nullptr;
    int m_markCount = 0;
    QwtPlotLegendItem *m_legend = nullptr;
    TrendZoomer *m_zoomer = nullptr;
    QwtPlotPanner *m_panner = nullptr;
    QwtPlotMagnifier *m_magnifier = nullptr;
    bool m_quiet = false;
};
