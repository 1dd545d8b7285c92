// The Show log tab through its widgets: the filters of the event table, the
// alarms still active first, the count of unacknowledged errors on the tab's
// title and "Acknowledge all", the desktop notification while the tab is out
// of sight, the trends of one dimmer, the CSV export read back, and the
// status bar message of a store that cannot be written. The store lives in a
// temporary folder and is filled directly through the history library.

#include "channelswidget.h"
#include "desktopnotifier.h"
#include "devicewidget.h"
#include "historystore.h"
#include "modalanswerer.h"
#include "showeventmodel.h"
#include "showlog.h"
#include "showlogtab.h"
#include "trendplot.h"
#include "trendview.h"
#include "uiresources.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <qwt_interval.h>
#include <qwt_plot.h>

#include <memory>

namespace {

// Upper bound for the asynchronous commits of the store and the model reloads. The QTRY macros
// poll until it runs out.
constexpr int WaitMs = 20000;

// What the tab would have shown on the desktop.
class RecordingNotifier : public DesktopNotifier
{
public:
    // Records each notification as "title: text" in a list owned by the test. available() returns
    // true, so the tab treats desktop notices as possible.
    explicit RecordingNotifier(QStringList *messages) : m_messages(messages) {}
    bool available() const override { return true; }
    void notify(const QString &title, const QString &text) override
    {
        m_messages->append(title + QStringLiteral(": ") + text);
    }

private:
    // Points at the fixture's m_notes, which init clears after setup.
    QStringList *m_messages;
};

// Two loopback addresses tell the dimmers apart, and makeEvent names each one from its address.
const QHostAddress StageLeft(QStringLiteral("127.0.0.1"));
const QHostAddress Balcony(QStringLiteral("127.0.0.2"));
// A name that CSV must quote.
const QString BalconyName = QStringLiteral("Balcony \"B\", left");

// Builds a row as the store keeps it. The default duration of -1 marks an event without a
// duration, which the table and CSV show as empty.
ShowEvent makeEvent(const QDateTime &time, const QHostAddress &address, const QString &word,
                    const QString &place, const QString &state, double duration = -1)
{
    ShowEvent e;
    e.time = time;
    e.address = address;
    e.name = address == Balcony ? BalconyName : QStringLiteral("Stage left");
    e.event = word;
    e.place = place;
    e.state = state;
    e.durationS = duration;
    return e;
}

// RFC 4180 records: fields split at commas outside quotes, doubled quotes
// inside quotes, CRLF between records.
QList<QStringList> parseCsv(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList fields;
    QString field;
    // Set between an opening quote and its closing quote, while commas and CRs are taken as text.
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote gives one quote character: "a""b" reads as a"b.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('\n')) {
            fields.append(field);
            field.clear();
            records.append(fields);
            fields.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Keeps a final record that has no closing CRLF. After a closing CRLF both are empty, so no
    // empty record is added.
    if (!field.isEmpty() || !fields.isEmpty()) {
        fields.append(field);
        records.append(fields);
    }
    return records;
}

} // namespace

class TestShowLogTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initUiResources(); }
    void init();
    void cleanup();
    void activeAlarmsFirst();
    void filters_data();
    void filters();
    void liveEventsAndAcknowledge();
    void notifiesOutOfSight();
    void trends();
    void exportEvents();
    void exportMeasurements();
    void unavailableStore();
    void errorsClearedFromPanel();

private:
    // Writes one round and waits for the store to commit it before the test goes on.
    void write(const QList<ShowEvent> &events, const QList<MeasurementSample> &samples = {});
    int loadedRows();
    QStringList column(int column);

    // Recreated for each test in init. cleanup resets the window before the folder that holds
    // showlog.sqlite.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QMainWindow> m_window;
    // m_tabs is owned by the window as its central widget. m_log and m_tab are reached through it
    // and are not deleted here.
    QTabWidget *m_tabs = nullptr;
    ShowLog *m_log = nullptr;
    ShowLogTab *m_tab = nullptr;
    QStringList m_notes;
    // Taken once per test in init; every time written in init and in the tests is counted back
    // from it.
    QDateTime m_now;
};

void TestShowLogTab::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<QMainWindow>();
    m_tabs = new QTabWidget;
    m_tabs->addTab(new QWidget, QStringLiteral("Summary"));
    m_tabs->addTab(new QWidget, QStringLiteral("Devices"));
    m_window->setCentralWidget(m_tabs);
    // The ShowLog adds its tab to m_tabs after Summary and Devices and opens the store at this
    // path in the fresh folder.
    m_log = new ShowLog(m_window.get(), m_tabs, nullptr, nullptr,
                        m_dir->filePath(QStringLiteral("showlog.sqlite")));
    m_notes.clear();
    m_log->setNotifier(new RecordingNotifier(&m_notes));
    m_tab = m_log->tab();
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // With the tab current and the window exposed, new errors are counted but not notified.
    m_tabs->setCurrentWidget(m_tab);
    m_now = QDateTime::currentDateTimeUtc();

    // A show of two dimmers over the last three hours.
    const auto ago = [this](int minutes) { return m_now.addSecs(-60 * minutes); };
    // Eight rounds give ten events. Two alarms are raised and never cleared: Stage left's phase
    // loss and Balcony's shorted triac.
    write({makeEvent(ago(180), Balcony, QStringLiteral("signalLost"), QStringLiteral("channel 3"),
                     QStringLiteral("raised")),
           makeEvent(ago(120), StageLeft, QStringLiteral("overload"), QStringLiteral("channel 5"),
                     QStringLiteral("raised"))});
    write({makeEvent(ago(118), StageLeft, QStringLiteral("overload"), QStringLiteral("channel 5"),
                     QStringLiteral("cleared"), 120),
           makeEvent(ago(90), Balcony, QStringLiteral("signalLost"), QStringLiteral("channel 3"),
                     QStringLiteral("cleared"), 5400)});
    write({makeEvent(ago(50), StageLeft, QStringLiteral("configSent"), QString(), QString())});
    write({makeEvent(ago(30), StageLeft, QStringLiteral("phaseLoss"), QStringLiteral("phase 2"),
                     QStringLiteral("raised"))});
    write({makeEvent(ago(20), StageLeft, QStringLiteral("connectionLost"), QString(),
                     QStringLiteral("raised"))});
    write({makeEvent(ago(19), StageLeft, QStringLiteral("connectionLost"), QString(),
                     QStringLiteral("cleared"), 60)});
    write({makeEvent(ago(10), Balcony, QStringLiteral("triacShorted"), QStringLiteral("channel 7"),
                     QStringLiteral("raised"))});
    write({makeEvent(ago(5), Balcony, QStringLiteral("errorsCleared"), QString(), QString())});
    // What came in so far counts as seen; the tests start from none.
    m_tab->findChild<QPushButton *>(QStringLiteral("pBAcknowledge"))->click();
    m_notes.clear();
    auto *span = m_tab->findChild<QComboBox *>(QStringLiteral("cBSpan"));
    // Everything shows all ten rows whatever their age. The wait covers the model's asynchronous
    // reload.
    span->setCurrentIndex(ShowLogTab::Everything);
    QTRY_COMPARE_WITH_TIMEOUT(m_tab->model()->totalCount(), 10, WaitMs);
}

void TestShowLogTab::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void TestShowLogTab::write(const QList<ShowEvent> &events, const QList<MeasurementSample> &samples)
{
    QSignalSpy committed(m_log->store(), &HistoryStore::roundCommitted);
    m_log->store()->writeRound(events, samples);
    // If the round is not committed in time, the store's unavailable reason becomes the failure
    // text.
    QVERIFY2(committed.wait(WaitMs), qPrintable(m_log->store()->unavailableReason()));
}

// The model fetches its rows in batches. Fetching until canFetchMore is false makes rowCount cover
// every row that passes the filters.
int TestShowLogTab::loadedRows()
{
    ShowEventModel *model = m_tab->model();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    return model->rowCount();
}

QStringList TestShowLogTab::column(int column)
{
    QStringList texts;
    ShowEventModel *model = m_tab->model();
    // loadedRows runs on each pass; after the first call nothing is left to fetch, so the bound
    // stays fixed.
    for (int row = 0; row < loadedRows(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

void TestShowLogTab::activeAlarmsFirst()
{
    auto *table = m_tab->findChild<QTableView *>(QStringLiteral("tVEvents"));
    QCOMPARE(table->model(), m_tab->model());
    // The two alarms nobody has cleared stand first, marked; then everything
    // else, newest first.
    QCOMPARE(column(ShowEventModel::WhatColumn),
             QStringList({"Triac shorted", "Phase loss", "Errors cleared", "Connection lost",
                          "Connection lost", "Configuration sent", "Signal lost", "Overload",
                          "Overload", "Signal lost"}));
    // The two active alarms head the table as "active". The remaining eight follow newest first:
    // 5, 19, 20, 50, 90, 118, 120 and 180 minutes ago.
    QCOMPARE(column(ShowEventModel::StateColumn),
             QStringList({"active", "active", "", "cleared", "raised", "", "cleared", "cleared",
                          "raised", "raised"}));
    ShowEventModel *model = m_tab->model();
    QCOMPARE(model->activeCount(), 2);
    for (int row = 0; row < loadedRows(); ++row)
        QCOMPARE(model->index(row, 0).data(ShowEventModel::ActiveRole).toBool(), row < 2);
    // "phase 2" as stored is shown as "phase L2".
    QCOMPARE(column(ShowEventModel::WhereColumn),
             QStringList({"channel 7", "phase L2", "", "", "", "", "channel 3", "channel 5",
                          "channel 5", "channel 3"}));
    QCOMPARE(model->index(0, ShowEventModel::DimmerColumn).data().toString(),
             BalconyName + QStringLiteral(" (127.0.0.2)"));
    QCOMPARE(model->index(1, ShowEventModel::DimmerColumn).data().toString(),
             QStringLiteral("Stage left (127.0.0.1)"));
    // Cleared rows show their stored durations: 60 s is "1 min 00 s", 5400 s is "1 h 30 min" and
    // 120 s is "2 min 00 s". Rows with -1 are empty.
    const QStringList durations = column(ShowEventModel::DurationColumn);
    // An active row's "for ..." grows with the clock, so only its start is checked. mid(2) skips
    // both active rows.
    QVERIFY2(durations.at(0).startsWith(QStringLiteral("for ")), qPrintable(durations.at(0)));
    QCOMPARE(durations.mid(2),
             QStringList({"", "1 min 00 s", "", "", "1 h 30 min", "2 min 00 s", "", ""}));
    auto *count = m_tab->findChild<QLabel *>(QStringLiteral("lbCount"));
    QCOMPARE(count->text(), QStringLiteral("10 events, 2 still active"));
}

void TestShowLogTab::filters_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("fromMinutesAgo");
    QTest::addColumn<int>("untilMinutesAgo");
    QTest::addColumn<QString>("dimmer");
    QTest::addColumn<int>("kind"); // index of the kind box
    QTest::addColumn<bool>("stillActive");
    QTest::addColumn<QStringList>("what");

    const int all = ShowLogTab::Everything;
    // Only Balcony's events: the active triac, the errors-cleared send, and signal lost cleared
    // and raised.
    QTest::newRow("one dimmer") << all << 0 << 0 << "127.0.0.2" << 0 << false
                                << QStringList({"Triac shorted", "Errors cleared", "Signal lost",
                                                "Signal lost"});
    QTest::newRow("errors") << all << 0 << 0 << "" << 1 << false
                            << QStringList({"Triac shorted", "Phase loss"});
    QTest::newRow("warnings") << all << 0 << 0 << "" << 2 << false
                              << QStringList(
                                     {"Signal lost", "Overload", "Overload", "Signal lost"});
    QTest::newRow("connection") << all << 0 << 0 << "" << 3 << false
                                << QStringList({"Connection lost", "Connection lost"});
    QTest::newRow("sends") << all << 0 << 0 << "" << 4 << false
                           << QStringList({"Errors cleared", "Configuration sent"});
    QTest::newRow("still active") << all << 0 << 0 << "" << 0 << true
                                  << QStringList({"Triac shorted", "Phase loss"});
    QTest::newRow("still active of one dimmer")
        << all << 0 << 0 << "127.0.0.1" << 0 << true << QStringList({"Phase loss"});
    // Six events fall within the hour: those 50, 30, 20, 19, 10 and 5 minutes ago, with the two
    // active ones first.
    QTest::newRow("last hour") << int(ShowLogTab::LastHour) << 0 << 0 << "" << 0 << false
                               << QStringList({"Triac shorted", "Phase loss", "Errors cleared",
                                               "Connection lost", "Connection lost",
                                               "Configuration sent"});
    QTest::newRow("last day, warnings of one dimmer")
        << int(ShowLogTab::LastDay) << 0 << 0 << "127.0.0.1" << 2 << false
        << QStringList({"Overload", "Overload"});
    // From 125 to 100 minutes ago holds only the overload, raised at 120 and cleared at 118.
    QTest::newRow("from-to") << int(ShowLogTab::FromTo) << 125 << 100 << "" << 0 << false
                             << QStringList({"Overload", "Overload"});
    // Everything above happened before the tab was made.
    QTest::newRow("this show") << int(ShowLogTab::ThisShow) << 0 << 0 << "" << 0 << false
                               << QStringList();
}

void TestShowLogTab::filters()
{
    QFETCH(int, span);
    QFETCH(int, fromMinutesAgo);
    QFETCH(int, untilMinutesAgo);
    QFETCH(QString, dimmer);
    QFETCH(int, kind);
    QFETCH(bool, stillActive);
    QFETCH(QStringList, what);

    auto *dimmers = m_tab->findChild<QComboBox *>(QStringLiteral("cBDimmer"));
    // Each dimmer item carries its address text as data, which findData looks up below.
    QCOMPARE(dimmers->count(), 3); // all, and the two dimmers of the store
    QCOMPARE(dimmers->itemText(0), QStringLiteral("All dimmers"));
    const int dimmerIndex = dimmer.isEmpty() ? 0 : dimmers->findData(dimmer);
    QVERIFY(dimmerIndex >= 0);
    dimmers->setCurrentIndex(dimmerIndex);
    m_tab->findChild<QComboBox *>(QStringLiteral("cBKind"))->setCurrentIndex(kind);
    auto *active = m_tab->findChild<QCheckBox *>(QStringLiteral("chBActive"));
    // Clicks near the left edge, on the indicator, so the box toggles as it would for a user.
    if (active->isChecked() != stillActive)
        QTest::mouseClick(active, Qt::LeftButton, {}, QPoint(4, active->height() / 2));
    QCOMPARE(active->isChecked(), stillActive);
    auto *from = m_tab->findChild<QDateTimeEdit *>(QStringLiteral("dTEFrom"));
    auto *until = m_tab->findChild<QDateTimeEdit *>(QStringLiteral("dTEUntil"));
    // The span is set after the other filters. The from and until editors are enabled only for
    // FromTo.
    m_tab->findChild<QComboBox *>(QStringLiteral("cBSpan"))->setCurrentIndex(span);
    QCOMPARE(from->isEnabled(), span == ShowLogTab::FromTo);
    if (span == ShowLogTab::FromTo) {
        // The editors take local time, so the UTC moments are converted first.
        from->setDateTime(m_now.addSecs(-60 * fromMinutesAgo).toLocalTime());
        until->setDateTime(m_now.addSecs(-60 * untilMinutesAgo).toLocalTime());
    }
    // column() loads every filtered row, so the full list is compared, and totalCount must agree
    // with it.
    QCOMPARE(column(ShowEventModel::WhatColumn), what);
    QCOMPARE(m_tab->model()->totalCount(), what.size());
}

void TestShowLogTab::liveEventsAndAcknowledge()
{
    const int index = m_tabs->indexOf(m_tab);
    // After Summary and Devices the Show log tab has index 2, and with nothing unacknowledged its
    // title has no count.
    QCOMPARE(index, 2);
    QCOMPARE(m_tabs->tabText(index), QStringLiteral("Show log"));
    auto *acknowledge = m_tab->findChild<QPushButton *>(QStringLiteral("pBAcknowledge"));
    auto *unacknowledged = m_tab->findChild<QLabel *>(QStringLiteral("lbUnacknowledged"));
    QVERIFY(!acknowledge->isEnabled());

    // An error and a warning of one round: the error is counted, both appear.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    write({makeEvent(now, StageLeft, QStringLiteral("moduleNotResponding"),
                     QStringLiteral("module 1"), QStringLiteral("raised")),
           makeEvent(now, StageLeft, QStringLiteral("fuseMissing"), QStringLiteral("channel 2"),
                     QStringLiteral("raised"))});
    // Only moduleNotResponding counts as an error, so the title shows (1); fuseMissing is listed
    // but not counted.
    QTRY_COMPARE_WITH_TIMEOUT(m_tabs->tabText(index), QStringLiteral("Show log (1)"), WaitMs);
    QCOMPARE(unacknowledged->text(), QStringLiteral("1 unacknowledged error"));
    // 10+2 rows. Four are active: the two from setup and the two just raised.
    QTRY_COMPARE_WITH_TIMEOUT(m_tab->model()->totalCount(), 12, WaitMs);
    QCOMPARE(m_tab->model()->activeCount(), 4);
    QVERIFY(column(ShowEventModel::WhatColumn).mid(0, 4).contains("Module not responding"));
    QVERIFY(m_notes.isEmpty()); // the tab was in sight

    // Clears are not errors to acknowledge; two more errors are.
    write({makeEvent(now.addSecs(1), StageLeft, QStringLiteral("moduleNotResponding"),
                     QStringLiteral("module 1"), QStringLiteral("cleared"), 1),
           makeEvent(now.addSecs(1), Balcony, QStringLiteral("thermistorMissing"),
                     QStringLiteral("sensor 2"), QStringLiteral("raised")),
           makeEvent(now.addSecs(1), Balcony, QStringLiteral("phaseError"),
                     QStringLiteral("phase 3"), QStringLiteral("raised"))});
    // The clear of moduleNotResponding does not lower the count, and the two new errors raise it
    // from 1 to 3.
    QTRY_COMPARE_WITH_TIMEOUT(m_tabs->tabText(index), QStringLiteral("Show log (3)"), WaitMs);
    QCOMPARE(unacknowledged->text(), QStringLiteral("3 unacknowledged errors"));

    QVERIFY(acknowledge->isEnabled());
    // Acknowledging empties the count, drops it from the title and disables the button again.
    QTest::mouseClick(acknowledge, Qt::LeftButton);
    QCOMPARE(m_tabs->tabText(index), QStringLiteral("Show log"));
    QCOMPARE(unacknowledged->text(), QStringLiteral("No unacknowledged errors"));
    QCOMPARE(m_tab->unacknowledgedErrors(), 0);
    QVERIFY(!acknowledge->isEnabled());
}

void TestShowLogTab::notifiesOutOfSight()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // With Summary current the Show log tab is out of sight.
    m_tabs->setCurrentIndex(0);
    write({makeEvent(now, StageLeft, QStringLiteral("outputShorted"), QStringLiteral("channel 4"),
                     QStringLiteral("raised")),
           makeEvent(now, StageLeft, QStringLiteral("overload"), QStringLiteral("channel 4"),
                     QStringLiteral("raised"))});
    // One note for the round: it names the error, and the overload warning of the same round adds
    // nothing.
    QTRY_COMPARE_WITH_TIMEOUT(m_notes.size(), 1, WaitMs);
    QCOMPARE(m_notes.first(),
             QStringLiteral("Dimmer error: Stage left (127.0.0.1): Output shorted, channel 4"));

    // Minimised, with the tab shown: still out of sight.
    m_tabs->setCurrentWidget(m_tab);
    m_window->showMinimized();
    write({makeEvent(now.addSecs(1), Balcony, QStringLiteral("phaseLoss"),
                     QStringLiteral("phase 1"), QStringLiteral("raised")),
           makeEvent(now.addSecs(1), Balcony, QStringLiteral("phaseLoss"),
                     QStringLiteral("phase 3"), QStringLiteral("raised"))});
    QTRY_COMPARE_WITH_TIMEOUT(m_notes.size(), 2, WaitMs);
    // A round with two errors gives one note that names the first and adds "and 1 more".
    QCOMPARE(m_notes.last(), QStringLiteral("Dimmer error: ") + BalconyName +
                                 QStringLiteral(" (127.0.0.2): Phase loss, phase L1\nand 1 more"));

    // In sight again: counted, not notified.
    m_window->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    write({makeEvent(now.addSecs(2), Balcony, QStringLiteral("triacShorted"),
                     QStringLiteral("channel 9"), QStringLiteral("raised"))});
    // Nothing was acknowledged in this test, so 1+2+1 errors are counted, with no third note.
    QTRY_COMPARE_WITH_TIMEOUT(m_tab->unacknowledgedErrors(), 4, WaitMs);
    QCOMPARE(m_notes.size(), 2);
}

void TestShowLogTab::trends()
{
    // Twenty polls of Stage left three seconds apart, a minute ago.
    QList<MeasurementSample> samples;
    // Twenty samples from 120 s to 63 s ago. L1 rises by one volt a sample, so sample 5, at +15 s,
    // reads 235 V.
    const QDateTime first = m_now.addSecs(-120);
    for (int i = 0; i < 20; ++i) {
        MeasurementSample s;
        s.time = first.addSecs(3 * i);
        s.address = StageLeft;
        s.name = QStringLiteral("Stage left");
        s.phaseVoltage[0] = 230 + i;
        s.phaseVoltage[1] = 229;
        s.phaseVoltage[2] = 228;
        s.current = 12.5;
        s.frequency = 50.0;
        s.temperature[0] = 40.5;
        s.temperature[1] = 38.0;
        s.fan[0] = 1;
        samples.append(s);
    }
    write({}, samples);

    auto *views = m_tab->findChild<QTabWidget *>(QStringLiteral("tWViews"));
    views->setCurrentIndex(1);
    TrendView *trend = m_tab->trendView();
    auto *hint = trend->findChild<QLabel *>(QStringLiteral("lbTrendHint"));
    // With All dimmers chosen no trend is drawn and the hint is shown.
    QVERIFY(hint->isVisible()); // all dimmers: nothing to plot

    m_tab->findChild<QComboBox *>(QStringLiteral("cBSpan"))->setCurrentIndex(ShowLogTab::LastHour);
    auto *dimmers = m_tab->findChild<QComboBox *>(QStringLiteral("cBDimmer"));
    dimmers->setCurrentIndex(dimmers->findData(QStringLiteral("127.0.0.1")));
    // Choosing one dimmer hides the hint and plots that dimmer's samples.
    QVERIFY(!hint->isVisible());
    TrendPlot *voltages = trend->findChild<TrendPlot *>(QStringLiteral("plotVoltages"));
    QVERIFY(voltages && voltages->isVisible());
    // One series per phase, each with all 20 samples inside the last hour.
    QCOMPARE(voltages->series().size(), 3);
    for (const TrendPlot::Series &series : voltages->series())
        QCOMPARE(series.points.size(), 20);
    QCOMPARE(voltages->series().at(0).points.at(5).y(), 235.0);
    QCOMPARE(trend->plot(TrendView::Current)->series().size(), 1);
    QCOMPARE(trend->plot(TrendView::Frequency)->series().size(), 1);
    QCOMPARE(trend->plot(TrendView::Temperatures)->series().size(), 2);
    // The events of Stage left in the last hour stand on the time axis:
    // the send, the phase loss and the lost connection with its return.
    for (int p = 0; p < TrendView::PlotCount; ++p)
        QCOMPARE(trend->plot(TrendView::Plot(p))->eventMarkCount(), 4);

    // The readout at the sixth sample, in the plot's tracker and below.
    const double x = double(first.addSecs(15).toMSecsSinceEpoch());
    const QString readout = trend->readoutAt(x);
    for (const char *part : {"L1 235.0 V", "L2 229.0 V", "L3 228.0 V", "Current 12.5 A",
                             "Frequency 50.0 Hz", "Sensor 1 40.5 °C", "Sensor 2 38.0 °C"})
        QVERIFY2(readout.contains(QString::fromUtf8(part)), qPrintable(readout));
    // Far from any sample there is nothing to read.
    QCOMPARE(voltages->valuesAt(x - 3600.0 * 1000), QString());

    // Zooming one plot moves the others along.
    voltages->setAxisScale(QwtPlot::xBottom, x - 10000, x + 10000);
    voltages->replot();
    QVERIFY(trend->userMoved());
    const QwtInterval shown = trend->plot(TrendView::Temperatures)->axisInterval(QwtPlot::xBottom);
    QCOMPARE(shown.minValue(), x - 10000);
    QCOMPARE(shown.maxValue(), x + 10000);

    // A busy evening: every event still marked (by one item, unnamed).
    QList<ShowEvent> sends;
    // Sends 5, 25 and so on up to 3185 s ago, all within a day.
    for (int i = 0; i < 160; ++i)
        sends.append(makeEvent(m_now.addSecs(-20 * i - 5), StageLeft, QStringLiteral("configSent"),
                               QString(), QString()));
    write(sends);
    m_tab->findChild<QComboBox *>(QStringLiteral("cBSpan"))->setCurrentIndex(ShowLogTab::LastDay);
    // 160 sends plus six older marks: the four above and the two overloads now inside LastDay.
    for (int p = 0; p < TrendView::PlotCount; ++p)
        QCOMPARE(trend->plot(TrendView::Plot(p))->eventMarkCount(), 6 + 160);
}

void TestShowLogTab::exportEvents()
{
    const QString path = m_dir->filePath(QStringLiteral("warnings.csv"));
    // Index 2 of the kind box keeps only the four warnings.
    m_tab->findChild<QComboBox *>(QStringLiteral("cBKind"))->setCurrentIndex(2); // warnings
    ModalAnswerer answerer;
    // Answers the "Export events" file dialog with path, so the export runs without a user.
    answerer.expect(QStringLiteral("Export events"), QString(), ModalAnswerer::chooseFile(path));
    auto *action = m_tab->findChild<QAction *>(QStringLiteral("actionExportEvents"));
    QVERIFY(action);
    QVERIFY(m_tab->findChild<QPushButton *>(QStringLiteral("pBExport"))
                ->menu()
                ->actions()
                .contains(action));
    action->trigger();
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.done(), qPrintable(answerer.report()), WaitMs);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // Records end with CRLF, including the last one.
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QStringList> records = parseCsv(bytes);
    // A header and four warnings.
    QCOMPARE(records.size(), 5);
    QCOMPARE(records.at(0),
             QStringList({"time", "address", "name", "event", "place", "state", "duration_s"}));
    // Oldest first, as a report reads.
    QStringList events, states, places;
    // Each record has seven fields; event, place and state are collected oldest first.
    for (const QStringList &r : records.mid(1)) {
        QCOMPARE(r.size(), 7);
        events << r.at(3);
        places << r.at(4);
        states << r.at(5);
    }
    QCOMPARE(events, QStringList({"signalLost", "overload", "overload", "signalLost"}));
    QCOMPARE(places, QStringList({"channel 3", "channel 5", "channel 5", "channel 3"}));
    QCOMPARE(states, QStringList({"raised", "raised", "cleared", "cleared"}));
    // The oldest record is Balcony's signal lost, raised 180 minutes ago. Its name, with a quote
    // and a comma, comes back whole, and its -1 duration is written as an empty field.
    const QStringList balcony = records.at(1);
    QCOMPARE(balcony.at(1), QStringLiteral("127.0.0.2"));
    QCOMPARE(balcony.at(2), BalconyName);
    QCOMPARE(balcony.at(6), QString());
    // The last record is the signal-lost clear at 5400 s, and the third is the overload clear at
    // 120 s.
    QCOMPARE(records.at(4).at(6).toDouble(), 5400.0);
    QCOMPARE(records.at(3).at(6).toDouble(), 120.0);
    // ISO 8601 with the offset from UTC, the moment it happened.
    const QString time = balcony.at(0);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?"
                                          "(Z|[+-]\\d\\d:\\d\\d)$"))
            .match(time)
            .hasMatch(),
        qPrintable(time));
    // Compared in whole seconds, since the written time may drop or round milliseconds.
    QCOMPARE(QDateTime::fromString(time, Qt::ISODateWithMs).toSecsSinceEpoch(),
             m_now.addSecs(-180 * 60).toSecsSinceEpoch());
    // The status bar reports how many rows went out: the four warnings.
    QVERIFY2(
        m_window->statusBar()->currentMessage().startsWith(QStringLiteral("4 events exported to")),
        qPrintable(m_window->statusBar()->currentMessage()));
}

void TestShowLogTab::exportMeasurements()
{
    QList<MeasurementSample> samples;
    for (const QHostAddress &address : {StageLeft, Balcony}) {
        for (int i = 0; i < 3; ++i) {
            MeasurementSample s;
            // Three samples per dimmer, 3 s apart, from 30 s ago.
            s.time = m_now.addSecs(-30 + 3 * i);
            s.address = address;
            s.name = address == Balcony ? BalconyName : QStringLiteral("Stage left");
            s.phaseVoltage[0] = 231.5;
            s.phaseVoltage[1] = 230;
            s.phaseVoltage[2] = 229;
            s.current = 3.2;
            s.frequency = 49.9;
            s.temperature[0] = 41;
            s.temperature[1] = 39.5;
            s.fan[0] = 1;
            s.fan[1] = 0;
            samples.append(s);
        }
    }
    write({}, samples);
    auto *dimmers = m_tab->findChild<QComboBox *>(QStringLiteral("cBDimmer"));
    // With Balcony chosen, only its three samples are exported.
    dimmers->setCurrentIndex(dimmers->findData(QStringLiteral("127.0.0.2")));

    const QString path = m_dir->filePath(QStringLiteral("balcony.csv"));
    ModalAnswerer answerer;
    answerer.expect(QStringLiteral("Export measurements"), QString(),
                    ModalAnswerer::chooseFile(path));
    m_tab->findChild<QAction *>(QStringLiteral("actionExportMeasurements"))->trigger();
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.done(), qPrintable(answerer.report()), WaitMs);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QStringList> records = parseCsv(file.readAll());
    QCOMPARE(records.size(), 4);
    // The header is time, address and name, then one name per value.
    QCOMPARE(records.at(0),
             QStringList({"time", "address", "name"}) + MeasurementSample::valueNames());
    for (const QStringList &r : records.mid(1)) {
        QCOMPARE(r.size(), 3 + MeasurementSample::ValueCount);
        QCOMPARE(r.at(1), QStringLiteral("127.0.0.2"));
        QCOMPARE(r.at(2), BalconyName);
        // The nine values in the order set above: three phase voltages, current, frequency, two
        // temperatures, two fans.
        QCOMPARE(r.mid(3),
                 QStringList({"231.5", "230", "229", "3.2", "49.9", "41", "39.5", "1", "0"}));
    }
    // The first data row is the oldest sample, taken 30 s ago.
    QCOMPARE(QDateTime::fromString(records.at(1).at(0), Qt::ISODateWithMs).toSecsSinceEpoch(),
             m_now.addSecs(-30).toSecsSinceEpoch());
}

void TestShowLogTab::unavailableStore()
{
    // The store's folder cannot be made: a file stands in its way.
    QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
    // An empty file named "blocker" makes it impossible to create a folder of that name for the
    // store's file.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QMainWindow window;
    auto *tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("Summary"));
    window.setCentralWidget(tabs);
    auto *log = new ShowLog(&window, tabs, nullptr, nullptr,
                            m_dir->filePath(QStringLiteral("blocker/showlog.sqlite")));
    window.show();
    // The store fails asynchronously, and its reason reaches the status bar.
    QTRY_VERIFY_WITH_TIMEOUT(
        window.statusBar()->currentMessage().startsWith(QStringLiteral("Show log unavailable: ")),
        WaitMs);
    auto *reason = log->tab()->findChild<QLabel *>(QStringLiteral("lbUnavailable"));
    QVERIFY(reason->isVisibleTo(log->tab()));
    QVERIFY(reason->text().startsWith(QStringLiteral("The show log is not being recorded: ")));
    // The rest goes on: a round written now is simply not kept.
    log->store()->writeRound(
        {makeEvent(QDateTime::currentDateTimeUtc(), StageLeft, QStringLiteral("overload"),
                   QStringLiteral("channel 1"), QStringLiteral("raised"))},
        {});
    // No roundCommitted is awaited; the round is dropped and the model stays empty.
    QCOMPARE(log->tab()->model()->totalCount(), 0);
}

void TestShowLogTab::errorsClearedFromPanel()
{
    // CLEAR ERRORS on a dimmer's panel of the monitor is kept in the log.
    QMainWindow window;
    auto *tabs = new QTabWidget;
    // The filter box lives in the preview's toolbar; here beside the tabs.
    auto *box = new QComboBox(&window);
    // The panels need a filter box, which here is parented to the window.
    auto *panels = new ChannelsWidget(box);
    tabs->addTab(panels, QStringLiteral("Summary"));
    window.setCentralWidget(tabs);
    DeviceInfo dimmer;
    dimmer.name = QStringLiteral("Stage left");
    dimmer.address = StageLeft;
    dimmer.channelCount = 24;
    // Builds a panel for the one dimmer, so that deviceWidget(StageLeft) below finds its CLEAR
    // ERRORS button.
    panels->createDeviceWidgets({dimmer});
    auto *log = new ShowLog(&window, tabs, nullptr, panels,
                            m_dir->filePath(QStringLiteral("panels.sqlite")));
    // The click is made only after the store has opened, so the event it raises can be recorded.
    QSignalSpy opened(log->store(), &HistoryStore::opened);
    QVERIFY(opened.wait(WaitMs));
    // Set up after opening, so the first eventsRecorded signal caught is the one from the click.
    QSignalSpy recorded(log->store(), &HistoryStore::eventsRecorded);
    auto *clear =
        panels->deviceWidget(StageLeft)->findChild<QPushButton *>(QStringLiteral("pBClearErrors"));
    QVERIFY(clear);
    clear->click();
    QVERIFY(recorded.wait(WaitMs));
    // The first argument of the first signal is the list of events recorded.
    const QList<ShowEvent> events = recorded.at(0).at(0).value<QList<ShowEvent>>();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).event, QStringLiteral("errorsCleared"));
    QVERIFY(events.at(0).address.isEqual(StageLeft));
}

QTEST_MAIN(TestShowLogTab)
#include "tst_showlogtab.moc"
