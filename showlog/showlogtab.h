#pragma once

#include "historyreader.h"
#include "showevent.h"

#include <QDateTime>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <memory>

class DesktopNotifier;
class QAction;
class ShowEventModel;
class TrendView;

namespace Ui {
class ShowLogTab;
}

// The Show log tab: what the history store remembers of the show. An event
// table with filters (span, dimmer, kind, still active), the trends of one
// dimmer, the count of errors nobody has acknowledged yet, and the export of
// what is shown as CSV. It reads the store through a connection of its own
// and follows the events as they are recorded.
class ShowLogTab : public QWidget
{
    Q_OBJECT

public:
    // Index of the span box.
    enum Span { ThisShow, LastHour, LastDay, FromTo, Everything };

    explicit ShowLogTab(QWidget *parent = nullptr);
    ~ShowLogTab() override;

    // Reads the store at `path` (opened again later if it is not there yet).
    void setStorePath(const QString &path);
    // Where errors go while the tab is out of sight (not owned; null: nowhere).
    void setNotifier(DesktopNotifier *notifier);
    // The start of "This show".
    void setShowStart(const QDateTime &start);

    // The tab's title: "Show log", with the count of unacknowledged errors.
    QString title() const;
    int unacknowledgedErrors() const { return m_unacknowledged; }
    ShowEventModel *model() const { return m_model; }
    TrendView *trendView() const;
    // The filter the controls describe now.
    EventFilter currentFilter() const;

public slots:
    // New events, committed to the store: the table and the trend follow,
    // errors are counted and, out of sight, notified.
    void eventsRecorded(const QList<ShowEvent> &events);
    // The store cannot be written: said once in the tab.
    void storeUnavailable(const QString &reason);
    void acknowledgeAll();
    // Write the filtered events / the measurements of the span to `fileName`
    // (the Export… menu asks for it). False with a message box on failure.
    bool exportEvents(const QString &fileName);
    bool exportMeasurements(const QString &fileName);

signals:
    // The title changed (the count of unacknowledged errors).
    void titleChanged(const QString &title);
    // A short note for the window's status bar (an export done).
    void statusMessage(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool ensureReader();
    void applyFilter();
    void refreshDimmers();
    void refreshTrend();
    void spanChanged();
    void updateCount();
    void askExport(bool measurements);
    // Out of sight: the window is minimised or another tab is shown.
    bool outOfSight() const;
    QDateTime spanStart() const;
    QDateTime spanEnd() const;

    std::unique_ptr<Ui::ShowLogTab> ui;
    ShowEventModel *m_model = nullptr;
    std::unique_ptr<HistoryReader> m_reader;
    QString m_path;
    DesktopNotifier *m_notifier = nullptr;
    QDateTime m_showStart;
    int m_unacknowledged = 0;
    QString m_unavailable;
    // New events come in bursts (one poll round); the table is read once.
    QTimer m_reloadTimer;
    // The trend follows the live measurements while it ends at "now".
    QTimer m_trendTimer;
    QAction *m_exportEvents = nullptr;
    QAction *m_exportMeasurements = nullptr;
};
