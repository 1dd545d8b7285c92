/*
 * Builds four TrendPlot widgets only when first needed, fills them with one dimmer's samples and
 * events from the HistoryReader, and keeps their time axes in step. showDimmer sets the span and
 * loads it, and refresh reloads it with a new end unless the user has zoomed or panned.
 * showNothing clears the plots and shows the hint instead. A plot's timeShown signal goes through
 * followTime, which moves the other plots and records whether the view left the whole span. A
 * plot's cursorAt signal fills the readout line through readoutAt.
 */
#include "trendview.h"

#include "showeventmodel.h"
#include "trendplot.h"
#include "ui_trendview.h"

#include <QLocale>

#include <algorithm>
#include <qwt_date.h>

namespace {

// Events drawn with their names (the beginnings and single happenings; a
// clear is the dashed line); beyond this the marks stay unlabelled so that
// the curves remain readable.
constexpr int MaxLabelledEvents = 12;
// Events marked on the time axis at most.
constexpr int MaxEventMarks = 2000;

// One colour per phase-voltage series, indexed by phase 0..2 in load.
const QColor PhaseColors[3] = {QColor(0x8d, 0x4b, 0x1f), QColor(0x20, 0x20, 0x20),
                               QColor(0x75, 0x75, 0x75)};
const QColor CurrentColor(0x15, 0x65, 0xc0);
const QColor FrequencyColor(0x6a, 0x1b, 0x9a);
// One colour per temperature sensor series, indexed 0..1 in load.
const QColor TemperatureColors[2] = {QColor(0xd8, 0x43, 0x15), QColor(0xf9, 0xa8, 0x25)};

} // namespace

TrendView::TrendView(QWidget *parent) : QWidget(parent), ui(new Ui::TrendView)
{
    ui->setupUi(this);
    // The plots do not exist yet, so showNothing skips every null entry and only swaps the plot
    // area for the hint.
    showNothing();
}

void TrendView::buildPlots()
{
    // The plots lay out their scales from the fonts, which is most of what
    // the Show log tab costs to build; they wait for the first dimmer shown.
    if (m_plots[0])
        return;
    m_plots[Voltages] = new TrendPlot(tr("Phase voltages"), tr("V"), ui->plotArea);
    m_plots[Current] = new TrendPlot(tr("Current"), tr("A"), ui->plotArea);
    m_plots[Frequency] = new TrendPlot(tr("Frequency"), tr("Hz"), ui->plotArea);
    m_plots[Temperatures] = new TrendPlot(tr("Temperatures"), tr("°C"), ui->plotArea);
    const char *names[PlotCount] = {"plotVoltages", "plotCurrent", "plotFrequency",
                                    "plotTemperatures"};
    for (int i = 0; i < PlotCount; ++i) {
        TrendPlot *p = m_plots[i];
        p->setObjectName(QLatin1String(names[i]));
        p->setMinimumHeight(120);
        // The voltage plot gets stretch 3 against 2 for the others, so the plot with three curves
        // gets more height.
        ui->plotLayout->addWidget(p, i == Voltages ? 3 : 2);
        // Capturing `p` tells followTime which plot moved, so that plot is not sent its own range
        // again.
        connect(p, &TrendPlot::timeShown, this,
                [this, p](double from, double to) { followTime(p, from, to); });
        connect(p, &TrendPlot::cursorAt, this,
                [this](double x) { ui->lbReadout->setText(readoutAt(x)); });
    }
}

TrendPlot *TrendView::plot(Plot which)
{
    // Built on demand, so a caller can reach a plot before any dimmer has been shown.
    buildPlots();
    return m_plots[which];
}

TrendView::~TrendView() = default;

void TrendView::setReader(const HistoryReader *reader)
{
    m_reader = reader;
}

void TrendView::showDimmer(const QHostAddress &address, const QString &name, const QDateTime &from,
                           const QDateTime &until)
{
    m_address = address;
    m_name = name;
    m_from = from;
    m_until = until;
    // A new dimmer starts unmoved, so refresh follows its new data.
    m_userMoved = false;
    // load dereferences every plot without a null check, so the plots must exist before it runs.
    buildPlots();
    ui->lbTrendHint->hide();
    ui->plotArea->show();
    load();
}

void TrendView::showNothing()
{
    m_address = QHostAddress();
    m_userMoved = false;
    for (TrendPlot *p : m_plots) {
        if (!p)
            continue;
        p->setSeries({});
        p->setEvents({}, false);
    }
    ui->lbReadout->clear();
    ui->plotArea->hide();
    ui->lbTrendHint->show();
}

void TrendView::refresh(const QDateTime &until)
{
    // load calls setSpan on every plot, which would throw away a zoom or pan the user made, so
    // refresh stays out while one is in place.
    if (!hasDimmer() || m_userMoved)
        return;
    m_until = until;
    load();
}

void TrendView::load()
{
    QList<MeasurementSample> samples;
    QList<ShowEvent> events;
    // Without a reader both lists stay empty: the plots get empty curves and the readout reports
    // no measurements.
    if (m_reader) {
        samples = m_reader->measurements(m_address, m_from, m_until);
        EventFilter filter;
        filter.from = m_from;
        filter.until = m_until;
        filter.addresses = {m_address};
        events = m_reader->events(filter, MaxEventMarks, 0, false);
    }

    TrendPlot::Series phases[3];
    TrendPlot::Series current{tr("Current"), CurrentColor, {}};
    TrendPlot::Series frequency{tr("Frequency"), FrequencyColor, {}};
    TrendPlot::Series temperatures[2];
    for (int i = 0; i < 3; ++i)
        phases[i] = {tr("L%1").arg(i + 1), PhaseColors[i], {}};
    for (int i = 0; i < 2; ++i)
        temperatures[i] = {tr("Sensor %1").arg(i + 1), TemperatureColors[i], {}};
    // Each sample adds one point to each of the seven series, all at the same x in ms since the
    // epoch.
    for (const MeasurementSample &s : samples) {
        const double x = QwtDate::toDouble(s.time);
        for (int i = 0; i < 3; ++i)
            phases[i].points.append(QPointF(x, s.phaseVoltage[i]));
        current.points.append(QPointF(x, s.current));
        frequency.points.append(QPointF(x, s.frequency));
        for (int i = 0; i < 2; ++i)
            temperatures[i].points.append(QPointF(x, s.temperature[i]));
    }
    m_plots[Voltages]->setSeries({phases[0], phases[1], phases[2]});
    m_plots[Current]->setSeries({current});
    m_plots[Frequency]->setSeries({frequency});
    m_plots[Temperatures]->setSeries({temperatures[0], temperatures[1]});

    // Oldest first, so that the marks are drawn in time order.
    std::reverse(events.begin(), events.end());
    // Only the non-cleared events count towards the limit. For example, 12 beginnings plus 30
    // clears are still labelled, while 13 beginnings are not. Labels appear only on the voltage
    // plot.
    const bool labelled = std::count_if(events.begin(), events.end(), [](const ShowEvent &e) {
                              return !e.isCleared();
                          }) <= MaxLabelledEvents;
    for (int i = 0; i < PlotCount; ++i)
        m_plots[i]->setEvents(events, labelled && i == Voltages);

    // With an invalid `from`, the span starts at the first sample's time, or one hour (3600 × 1000
    // ms) before the end when there are no samples. An invalid `until` means now.
    double from = m_from.isValid() ? QwtDate::toDouble(m_from) : 0;
    const double until =
        QwtDate::toDouble(m_until.isValid() ? m_until : QDateTime::currentDateTimeUtc());
    if (!m_from.isValid())
        from = samples.isEmpty() ? until - 3600.0 * 1000 : QwtDate::toDouble(samples.first().time);
    // Kept so that followTime can tell when a plot is back at the whole span.
    m_spanFrom = from;
    m_spanTo = until;
    for (TrendPlot *p : m_plots)
        p->setSpan(from, until);
    ui->lbReadout->setText(
        samples.isEmpty() ? tr("No measurements of %1 in this span.")
                                .arg(ShowEventModel::dimmerText(m_address, m_name))
                          : ShowEventModel::plural(tr("%1: %n sample(s)", nullptr, samples.size()),
                                                   samples.size())
                                .arg(ShowEventModel::dimmerText(m_address, m_name)));
}

void TrendView::followTime(TrendPlot *source, double from, double to)
{
    // Back at the whole span (right click) counts as not moved.
    m_userMoved = !(qFuzzyCompare(from, m_spanFrom) && qFuzzyCompare(to, m_spanTo));
    for (TrendPlot *p : m_plots) {
        if (p != source)
            p->showTime(from, to);
    }
}

QString TrendView::readoutAt(double x) const
{
    QStringList parts;
    // The local-time stamp comes first, then the values of each plot that has any at `x`, joined
    // by three spaces. Plots not yet built are skipped.
    parts.append(QLocale().toString(QwtDate::toDateTime(x, Qt::LocalTime),
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    for (TrendPlot *p : m_plots) {
        if (!p)
            continue;
        const QString values = p->valuesAt(x);
        if (!values.isEmpty())
            parts.append(values);
    }
    return parts.join(QStringLiteral("   "));
}
