#pragma once

#include "configrecords.h"

#include <QList>
#include <QWidget>

// Draws one dimming curve: output in percent over the input level 0..255,
// with a dashed grid and the numbered set points that shape the curve.
class PlotWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlotWidget(QWidget *parent = nullptr);

    // Replaces the shown curve and repaints.
    void setCurve(const QList<quint16> &values, const QList<CurvePoint> &setpoints);

    const QList<quint16> &values() const { return m_values; }
    const QList<CurvePoint> &setpoints() const { return m_setpoints; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<quint16> m_values;
    QList<CurvePoint> m_setpoints;
};
