#pragma once

#include "historyreader.h"

#include <QDateTime>
#include <QHostAddress>
#include <QWidget>

#include <memory>

class TrendPlot;

namespace Ui {
class TrendView;
}

// The trends of one dimmer over a span of time: the three phase voltages,
// the current, the frequency and both temperatures, one plot above the
// other on a shared time axis, with the dimmer's events marked on it. Zooming
// or panning one plot moves the others along; the line below reads out every
// value at the cursor's time.
class TrendView : public QWidget
{
    Q_OBJECT

public:
    enum Plot { Voltages, Current, Frequency, Temperatures, PlotCount };

    explicit TrendView(QWidget *parent = nullptr);
    ~TrendView() override;

    // The store's read side (not owned).
    void setReader(const HistoryReader *reader);
    // Plots the dimmer at `address` from `from` to `until` (an invalid `from`:
    // from its first stored sample).
    void showDimmer(const QHostAddress &address, const QString &name, const QDateTime &from,
                    const QDateTime &until);
    // No dimmer chosen: the plots give way to a hint.
    void showNothing();
    // The shown dimmer's data read again, keeping a zoom the user made.
    void refresh(const QDateTime &until);

    bool hasDimmer() const { return !m_address.isNull(); }
    // True while the user has zoomed or panned away from the whole span.
    bool userMoved() const { return m_userMoved; }
    // The plot `which` (the plots are built with the first dimmer shown, or
    // here).
    TrendPlot *plot(Plot which);
    // The readout for time `x` (ms since the epoch), as the line under the
    // plots shows it.
    QString readoutAt(double x) const;

private:
    void buildPlots();
    void load();
    void followTime(TrendPlot *source, double from, double to);

    std::unique_ptr<Ui::TrendView> ui;
    // None until the plots are built, then all.
    TrendPlot *m_plots[PlotCount] = {};
    const HistoryReader *m_reader = nullptr;
    QHostAddress m_address;
    QString m_name;
    QDateTime m_from, m_until;
    // The whole span on the time axis, ms since the epoch.
    double m_spanFrom = 0, m_spanTo = 0;
    bool m_userMoved = false;
};
