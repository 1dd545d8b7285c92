/*
 * Shows the history store's events in a filtered table with per-dimmer trends, counts errors
 * nobody has acknowledged yet, and exports CSV files. The store is opened lazily by ensureReader,
 * which hands one reader to both the table model and the trend view; each path that needs the
 * store calls it first, so a store created later is still picked up. Every filter control ends in
 * applyFilter, which rebuilds the model's filter, the count label and the trend. Incoming events
 * restart a single-shot timer, so a burst is read back once, and a second timer keeps an
 * open-ended trend current.
 */
#include "showlogtab.h"

#include "desktopnotifier.h"
#include "ipv4address.h"
#include "showeventmodel.h"
#include "showlogexport.h"
#include "trendview.h"
#include "ui_showlogtab.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Index of the kind box.
enum KindChoice { AllKinds, Errors, Warnings, Connection, Sends };

// A poll round brings its events at once; the table is read once after it.
constexpr int ReloadDelayMs = 150;
// The trend of a span that ends now is read again this often.
constexpr int TrendRefreshMs = 15000;

} // namespace

ShowLogTab::ShowLogTab(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ShowLogTab)
    , m_model(new ShowEventModel(this))
    , m_showStart(QDateTime::currentDateTimeUtc())
{
    ui->setupUi(this);
    // Stays hidden until storeUnavailable gives it a reason.
    ui->lbUnavailable->hide();

    QTableView *table = ui->tVEvents;
    table->setModel(m_model);
    // Fixed row heights and column widths: nothing is measured over the
    // rows, so a long table scrolls as lightly as a short one.
    QHeaderView *rows = table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Eight pixels of padding above the text height.
    rows->setDefaultSectionSize(fontMetrics().height() + 8);
    QHeaderView *columns = table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // Widths in em units, one entry per model column, so the array must have at least ColumnCount
    // entries; with an 'M' 8 px wide, the first column becomes 120 px.
    const int widths[] = {15, 15, 14, 8, 11, 9};
    for (int c = 0; c < ShowEventModel::ColumnCount; ++c)
        columns->resizeSection(c, widths[c] * em);

    const QDateTime now = QDateTime::currentDateTime();
    // The From/To editors start at the last hour, in local time, and are converted to UTC only
    // when read.
    ui->dTEFrom->setDateTime(now.addSecs(-3600));
    ui->dTEUntil->setDateTime(now);

    auto *menu = new QMenu(ui->pBExport);
    m_exportEvents = menu->addAction(tr("Events…"));
    m_exportEvents->setObjectName(QStringLiteral("actionExportEvents"));
    m_exportEvents->setToolTip(tr("The events the table shows, oldest first"));
    m_exportMeasurements = menu->addAction(tr("Measurements…"));
    m_exportMeasurements->setObjectName(QStringLiteral("actionExportMeasurements"));
    m_exportMeasurements->setToolTip(
        tr("Every measurement of the span, of the chosen dimmer or of all"));
    ui->pBExport->setMenu(menu);
    connect(m_exportEvents, &QAction::triggered, this, [this] { askExport(false); });
    connect(m_exportMeasurements, &QAction::triggered, this, [this] { askExport(true); });

    connect(ui->cBSpan, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ShowLogTab::spanChanged);
    connect(ui->dTEFrom, &QDateTimeEdit::dateTimeChanged, this, &ShowLogTab::applyFilter);
    connect(ui->dTEUntil, &QDateTimeEdit::dateTimeChanged, this, &ShowLogTab::applyFilter);
    connect(ui->cBDimmer, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ShowLogTab::applyFilter);
    connect(ui->cBKind, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ShowLogTab::applyFilter);
    connect(ui->chBActive, &QCheckBox::toggled, this, &ShowLogTab::applyFilter);
    connect(ui->pBAcknowledge, &QPushButton::clicked, this, &ShowLogTab::acknowledgeAll);
    connect(ui->tWViews, &QTabWidget::currentChanged, this, &ShowLogTab::refreshTrend);

    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(ReloadDelayMs);
    // Each restart within 150 ms postpones the read, so a poll round of many calls leads to one
    // reload 150 ms after the last. Without a reader nothing is reloaded.
    connect(&m_reloadTimer, &QTimer::timeout, this, [this] {
        if (!ensureReader())
            return;
        // The same choice read anew: "Last hour" has moved on meanwhile.
        const int scroll = ui->tVEvents->verticalScrollBar()->value();
        m_model->setFilter(currentFilter(), true);
        ui->tVEvents->verticalScrollBar()->setValue(scroll);
        updateCount();
    });
    m_trendTimer.setInterval(TrendRefreshMs);
    connect(&m_trendTimer, &QTimer::timeout, this, [this] {
        // The trend is refreshed only while its tab is current, the widget is visible and the span
        // is open-ended, which is every span except From/To.
        if (ui->tWViews->currentWidget() == ui->tabTrends && isVisible() && !spanEnd().isValid())
            ui->trendView->refresh(QDateTime::currentDateTimeUtc());
    });
    m_trendTimer.start();
    // The counter is still 0 here, so this only sets the label and disables the button; no
    // titleChanged is emitted.
    acknowledgeAll();
}

ShowLogTab::~ShowLogTab() = default;

TrendView *ShowLogTab::trendView() const
{
    return ui->trendView;
}

void ShowLogTab::setStorePath(const QString &path)
{
    m_path = path;
    // The old reader is dropped and the model and trend view are detached. If the new path cannot
    // be opened, the tab stays without a reader until a later ensureReader call succeeds.
    m_reader.reset();
    m_model->setReader(nullptr);
    ui->trendView->setReader(nullptr);
    if (ensureReader()) {
        refreshDimmers();
        applyFilter();
    }
}

void ShowLogTab::setNotifier(DesktopNotifier *notifier)
{
    m_notifier = notifier;
}

void ShowLogTab::setShowStart(const QDateTime &start)
{
    m_showStart = start.toUTC();
    applyFilter();
}

bool ShowLogTab::ensureReader()
{
    // A reader already open is reused; a failed open leaves m_reader null, so the next call tries
    // again.
    if (m_reader)
        return true;
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return false;
    auto reader = std::make_unique<HistoryReader>();
    QString error;
    if (!reader->open(m_path, &error))
        return false;
    m_reader = std::move(reader);
    // The model and the trend view are given the reader only after it opened.
    m_model->setReader(m_reader.get());
    ui->trendView->setReader(m_reader.get());
    return true;
}

QString ShowLogTab::title() const
{
    // For example, 3 unacknowledged errors give "Show log (3)".
    return m_unacknowledged > 0 ? tr("Show log (%1)").arg(m_unacknowledged) : tr("Show log");
}

QDateTime ShowLogTab::spanStart() const
{
    // Relative spans are measured from the moment of the call, so reading the filter again moves
    // "Last hour" forward.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    switch (ui->cBSpan->currentIndex()) {
    case ThisShow:
        return m_showStart;
    case LastHour:
        return now.addSecs(-3600);
    case LastDay:
        return now.addSecs(-24 * 3600);
    case FromTo:
        return ui->dTEFrom->dateTime().toUTC();
    }
    // Every other index, Everything among them, yields an invalid QDateTime.
    return QDateTime();
}

QDateTime ShowLogTab::spanEnd() const
{
    // Only From/To has an end; the other spans give an invalid QDateTime, which the trend code
    // takes as "up to now".
    if (ui->cBSpan->currentIndex() == FromTo)
        return ui->dTEUntil->dateTime().toUTC();
    return QDateTime();
}

EventFilter ShowLogTab::currentFilter() const
{
    EventFilter filter;
    filter.from = spanStart();
    filter.until = spanEnd();
    const QString address = ui->cBDimmer->currentData().toString();
    // The first dimmer entry has empty data, so it adds no address restriction.
    if (!address.isEmpty())
        filter.addresses = {QHostAddress(address)};
    // AllKinds, like any unlisted index, leaves kinds as constructed.
    switch (ui->cBKind->currentIndex()) {
    case Errors:
        filter.kinds = {ShowEvent::Kind::Error};
        break;
    case Warnings:
        filter.kinds = {ShowEvent::Kind::Warning};
        break;
    case Connection:
        filter.kinds = {ShowEvent::Kind::Connection};
        break;
    case Sends:
        filter.kinds = {ShowEvent::Kind::Send};
        break;
    }
    filter.activeOnly = ui->chBActive->isChecked();
    return filter;
}

void ShowLogTab::spanChanged()
{
    const bool fromTo = ui->cBSpan->currentIndex() == FromTo;
    // The date editors are editable only while they define the span.
    ui->dTEFrom->setEnabled(fromTo);
    ui->dTEUntil->setEnabled(fromTo);
    applyFilter();
}

void ShowLogTab::applyFilter()
{
    if (!ensureReader()) {
        updateCount();
        return;
    }
    m_model->setFilter(currentFilter());
    updateCount();
    refreshTrend();
}

void ShowLogTab::refreshDimmers()
{
    if (!m_reader)
        return;
    const QString current = ui->cBDimmer->currentData().toString();
    // Blocked so that clearing and refilling the box does not run applyFilter once per item.
    const QSignalBlocker blocker(ui->cBDimmer);
    // Item 0, the entry with empty data, is kept; only the dimmer entries are rebuilt.
    while (ui->cBDimmer->count() > 1)
        ui->cBDimmer->removeItem(1);
    for (const auto &dimmer : m_reader->dimmers()) {
        ui->cBDimmer->addItem(ShowEventModel::dimmerText(dimmer.first, dimmer.second),
                              dottedIPv4(dimmer.first));
    }
    // findData returns -1 when the previous dimmer is gone, and qMax turns that into item 0.
    ui->cBDimmer->setCurrentIndex(qMax(0, ui->cBDimmer->findData(current)));
}

void ShowLogTab::refreshTrend()
{
    if (ui->tWViews->currentWidget() != ui->tabTrends)
        return;
    const int index = ui->cBDimmer->currentIndex();
    // Index 0 is the entry without a dimmer, and an empty box gives -1; in both cases no trend is
    // drawn.
    if (index <= 0) {
        ui->trendView->showNothing();
        return;
    }
    const QString address = ui->cBDimmer->currentData().toString();
    QString name;
    if (m_reader) {
        for (const auto &dimmer : m_reader->dimmers()) {
            // Linear scan of the reader's dimmers; if an address appears twice, the last name
            // wins.
            if (dottedIPv4(dimmer.first) == address)
                name = dimmer.second;
        }
    }
    const QDateTime until = spanEnd().isValid() ? spanEnd() : QDateTime::currentDateTimeUtc();
    ui->trendView->showDimmer(QHostAddress(address), name, spanStart(), until);
}

void ShowLogTab::updateCount()
{
    if (!m_reader) {
        // When a reason is known, lbUnavailable already explains it, so the count label is left
        // blank.
        ui->lbCount->setText(m_unavailable.isEmpty() ? tr("Nothing recorded yet") : QString());
        return;
    }
    const int active = m_model->activeCount();
    QString text = ShowEventModel::plural(tr("%n event(s)", nullptr, m_model->totalCount()),
                                          m_model->totalCount());
    // The "still active" note is added only when the table is not already limited to active
    // events.
    if (active > 0 && !ui->chBActive->isChecked())
        text += QStringLiteral(", ") + tr("%n still active", nullptr, active);
    ui->lbCount->setText(text);
}

void ShowLogTab::eventsRecorded(const QList<ShowEvent> &events)
{
    int errors = 0;
    QString first;
    bool newDimmer = false;
    for (const ShowEvent &e : events) {
        // A dimmer absent from the box marks the box for a rebuild after the loop.
        if (ui->cBDimmer->findData(dottedIPv4(e.address)) < 0)
            newDimmer = true;
        // Only errors that are not in the cleared state are counted and notified.
        if (e.kind() != ShowEvent::Kind::Error || e.state == QLatin1String("cleared"))
            continue;
        // Only the first counted error is described; the rest appear as "and N more".
        if (errors++ == 0) {
            first = ShowEventModel::dimmerText(e.address, e.name) + QStringLiteral(": ") +
                    ShowEventModel::eventText(e.event);
            if (!e.place.isEmpty())
                first += QStringLiteral(", ") + ShowEventModel::placeText(e.place);
        }
    }
    if (errors > 0) {
        m_unacknowledged += errors;
        ui->pBAcknowledge->setEnabled(true);
        ui->lbUnacknowledged->setText(ShowEventModel::plural(
            tr("%n unacknowledged error(s)", nullptr, m_unacknowledged), m_unacknowledged));
        emit titleChanged(title());
        // A desktop notification is sent only while the tab cannot be seen, a notifier is set and
        // it reports itself available.
        if (outOfSight() && m_notifier && m_notifier->available()) {
            QString text = first;
            if (errors > 1)
                text += QStringLiteral("\n") + tr("and %n more", nullptr, errors - 1);
            m_notifier->notify(tr("Dimmer error"), text);
        }
    }
    // ensureReader first, because refreshDimmers does nothing without a reader.
    if (newDimmer && ensureReader())
        refreshDimmers();
    m_reloadTimer.start();
}

bool ShowLogTab::outOfSight() const
{
    const QWidget *w = window();
    // True when the tab itself is hidden (another tab is current) or its window is minimised or
    // hidden.
    return !isVisible() || (w && (w->isMinimized() || !w->isVisible()));
}

void ShowLogTab::acknowledgeAll()
{
    const bool changed = m_unacknowledged != 0;
    m_unacknowledged = 0;
    ui->lbUnacknowledged->setText(tr("No unacknowledged errors"));
    ui->pBAcknowledge->setEnabled(false);
    // The title is re-emitted only when the count actually dropped from a non-zero value.
    if (changed)
        emit titleChanged(title());
}

void ShowLogTab::storeUnavailable(const QString &reason)
{
    m_unavailable = reason;
    ui->lbUnavailable->setText(tr("The show log is not being recorded: %1").arg(reason));
    ui->lbUnavailable->show();
    // Without a reader, this blanks the count label, since the reason now stands in lbUnavailable.
    updateCount();
}

void ShowLogTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The store may have been created since the tab was built.
    if (!m_reader && ensureReader()) {
        refreshDimmers();
        applyFilter();
    }
}

void ShowLogTab::askExport(bool measurements)
{
    // The suggested name is "showlog-" or "measurements-" plus a yyyyMMdd-HHmm stamp, in the
    // documents folder.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(
        (measurements ? QStringLiteral("measurements-") : QStringLiteral("showlog-")) + stamp +
        QStringLiteral(".csv"));
    QString fileName = QFileDialog::getSaveFileName(
        this, measurements ? tr("Export measurements") : tr("Export events"), suggested,
        tr("CSV files (*.csv)"));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    // ".csv" is appended only when no suffix was given, so "report" becomes "report.csv" while
    // "report.txt" is kept.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".csv");
    if (measurements)
        exportMeasurements(fileName);
    else
        exportEvents(fileName);
}

bool ShowLogTab::exportEvents(const QString &fileName)
{
    QList<ShowEvent> events;
    // Without a reader, the list stays empty and a file with no events is still written.
    if (ensureReader())
        events = m_reader->events(currentFilter(), -1, 0, false);
    // A report reads forwards in time.
    std::reverse(events.begin(), events.end());
    QString error;
    if (!ShowLogExport::writeEvents(fileName, events, &error)) {
        QMessageBox::warning(
            this, tr("Export"),
            tr("Could not write %1:\n%2").arg(QDir::toNativeSeparators(fileName), error));
        return false;
    }
    emit statusMessage(ShowEventModel::plural(
                           tr("%n event(s) exported to %1", nullptr, events.size()), events.size())
                           .arg(QDir::toNativeSeparators(fileName)));
    return true;
}

bool ShowLogTab::exportMeasurements(const QString &fileName)
{
    QList<MeasurementSample> samples;
    if (ensureReader()) {
        const QString chosen = ui->cBDimmer->currentData().toString();
        const QDateTime from = spanStart();
        const QDateTime until = spanEnd();
        for (const auto &dimmer : m_reader->dimmers()) {
            // An empty choice (the entry without a dimmer) exports every dimmer.
            if (!chosen.isEmpty() && dottedIPv4(dimmer.first) != chosen)
                continue;
            samples += m_reader->measurements(dimmer.first, from, until);
        }
        // The per-dimmer lists are merged by time; stable_sort keeps each dimmer's own order among
        // samples with equal times.
        std::stable_sort(
            samples.begin(), samples.end(),
            [](const MeasurementSample &a, const MeasurementSample &b) { return a.time < b.time; });
    }
    QString error;
    if (!ShowLogExport::writeMeasurements(fileName, samples, &error)) {
        QMessageBox::warning(
            this, tr("Export"),
            tr("Could not write %1:\n%2").arg(QDir::toNativeSeparators(fileName), error));
        return false;
    }
    emit statusMessage(
        ShowEventModel::plural(tr("%n measurement(s) exported to %1", nullptr, samples.size()),
                               samples.size())
            .arg(QDir::toNativeSeparators(fileName)));
    return true;
}
