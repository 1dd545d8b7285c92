// The Show log tab on the store of a long show: a rig of 64 dimmers polled
// every three seconds for twelve hours (every sample kept) and 100 000
// events. Times opening the tab, filtering the event table, paging through
// it and drawing a twelve-hour trend of one dimmer.
//
//   bench_showlogtab -platform offscreen [--store FILE]
//
// Without --store the show is written into a temporary folder first (this
// takes a while and is not timed); with it, an existing show log is used.

#include "historyreader.h"
#include "historystore.h"
#include "showeventmodel.h"
#include "showlogtab.h"
#include "trendview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Sixty-four dimmers polled every three seconds for twelve hours give 43 200 / 3 = 14 400 polls
// and 14 400 × 64 = 921 600 samples.
constexpr int Dimmers = 64;
constexpr int ShowSeconds = 12 * 3600;
constexpr int PollSeconds = 3;
// Spread over 14 400 polls, 100 000 events come to six or seven per poll.
constexpr int Events = 100000;

QTextStream &out()
{
    // One stream on standard output, built on first use, that every report writes through and
    // flushes.
    static QTextStream stream(stdout);
    return stream;
}

QHostAddress dimmerAddress(int k)
{
    return QHostAddress(QStringLiteral("10.0.%1.%2").arg(k / 200).arg(k % 200 + 1));
}

// Writes the show so that it ends at end, poll by poll, and hands it to the store in batches as
// rounds of writeRound, then waits for the store to report each round committed before closing.
void writeShow(const QString &path, const QDateTime &end)
{
    HistoryStore store;
    HistoryLimits limits;
    limits.sampleHours = 24;
    store.open(path, limits);
    // The first poll is stamped twelve hours before end and the last three seconds before it.
    const QDateTime start = end.addSecs(-ShowSeconds);
    static const char *const words[] = {"overload",      "openCircuit",   "signalLost",
                                        "fuseMissing",   "outputShorted", "phaseLoss",
                                        "connectionLost"};
    QList<ShowEvent> events;
    QList<MeasurementSample> samples;
    int written = 0;
    // The spy is in place before the first writeRound, so no commit is missed; the loop at the end
    // counts its signals against the rounds handed over.
    QSignalSpy committed(&store, &HistoryStore::roundCommitted);
    int rounds = 0;
    const int polls = ShowSeconds / PollSeconds;
    for (int poll = 0; poll < polls; ++poll) {
        // Samples and events of one poll share its timestamp, three seconds after the poll before.
        const QDateTime t = start.addSecs(poll * PollSeconds);
        for (int k = 0; k < Dimmers; ++k) {
            MeasurementSample s;
            s.time = t;
            s.address = dimmerAddress(k);
            s.name = QStringLiteral("Rack %1").arg(k + 1);
            // Slow sine curves with per-dimmer and per-phase offsets give every dimmer its own
            // plausible trend rather than a flat line.
            for (int p = 0; p < 3; ++p)
                s.phaseVoltage[p] = 230 + 3 * std::sin(poll / 400.0 + k + p);
            s.current = 10 + 5 * std::sin(poll / 90.0 + k);
            s.frequency = 50 + 0.05 * std::sin(poll / 200.0);
            s.temperature[0] = 30 + 10 * std::sin(poll / 3000.0 + k);
            s.temperature[1] = 28 + 8 * std::sin(poll / 2500.0 + k);
            s.fan[0] = s.fan[1] = 1;
            samples.append(s);
        }
        // Events spread evenly over the show, raised and cleared in pairs.
        const int due = int(qint64(Events) * (poll + 1) / polls);
        while (written < due) {
            // Even and odd counts share a pair, so each cleared event names the same dimmer, word
            // and place as the raised one before it; pair % 64 walks the dimmers and pair % 7 the
            // words.
            const int pair = written / 2;
            ShowEvent e;
            e.time = t;
            e.address = dimmerAddress(pair % Dimmers);
            e.name = QStringLiteral("Rack %1").arg(pair % Dimmers + 1);
            e.event = QLatin1String(words[pair % 7]);
            // connectionLost carries no place, phaseLoss names phase 1 to 3, and every other word
            // names channel 1 to 24.
            if (e.event != QLatin1String("connectionLost"))
                e.place = e.event == QLatin1String("phaseLoss")
                              ? QStringLiteral("phase %1").arg(pair % 3 + 1)
                              : QStringLiteral("channel %1").arg(pair % 24 + 1);
            e.state = written % 2 == 0 ? QStringLiteral("raised") : QStringLiteral("cleared");
            // Only the clearing half of a pair gets a duration, one poll long.
            if (written % 2 == 1)
                e.durationS = PollSeconds;
            events.append(e);
            ++written;
        }
        // A batch is 12 800 samples, that is 200 polls, so 14 400 polls make 72 rounds; the check
        // on the last poll hands over whatever is left.
        if (samples.size() >= 64 * 200 || poll == polls - 1) {
            store.writeRound(events, samples);
            ++rounds;
            events.clear();
            samples.clear();
        }
    }
    while (committed.size() < rounds) {
        // Each commit gets up to two minutes; on a timeout the wait gives up and the store is
        // closed anyway.
        if (!committed.wait(120000))
            break;
    }
    store.close();
}

template <typename F>
double timed(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    // Nanoseconds turned into milliseconds with a fraction, so short calls still show.
    return timer.nsecsElapsed() / 1e6;
}

void settle()
{
    // Delivers what is pending once, so work posted by the step just timed is counted in its time.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void report(const char *what, double ms, double budget)
{
    // The label is padded to 44 columns; OVER marks a time above its budget, and the program's
    // exit code never depends on it.
    out() << QString::asprintf("%-44s %8.1f ms   (budget %.0f ms)%s\n", what, ms, budget,
                               ms <= budget ? "" : "  OVER");
    out().flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QString path;
    // The folder lives until main returns, so a show written into it stays readable for every
    // measurement and is removed at exit.
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    const int storeArg = args.indexOf(QStringLiteral("--store"));
    // Index 0 is the program name, and a value must follow the option; otherwise a fresh show is
    // written.
    if (storeArg > 0 && storeArg + 1 < args.size()) {
        path = args.at(storeArg + 1);
    } else {
        path = dir.filePath(QStringLiteral("showlog.sqlite"));
        out() << "writing a 12-hour show of " << Dimmers << " dimmers and " << Events
              << " events..." << Qt::endl;
        // Writing is timed only to be printed, never checked against a budget.
        const double ms = timed([&] { writeShow(path, QDateTime::currentDateTimeUtc()); });
        out() << QString::asprintf("written in %.1f s, %.1f MB\n", ms / 1000,
                                   QFileInfo(path).size() / 1e6);
    }

    // The store's read side alone, as the table asks it.
    {
        // Kept in its own block, so this reader is gone before the tab opens the store for itself.
        HistoryReader reader;
        reader.open(path);
        EventFilter every;
        EventFilter active;
        active.activeOnly = true;
        // A default filter counts every event; the second counts only the active ones.
        report("reader: count of every event", timed([&] { reader.eventCount(every); }), 150);
        report("reader: count of the active ones", timed([&] { reader.eventCount(active); }), 150);
        // The last argument chooses the order named in each label, and offsets 0 and 90 000
        // compare a first page with one deep in the table.
        report("reader: first page, active first",
               timed([&] { reader.events(every, ShowEventModel::PageSize, 0, true); }), 150);
        report("reader: a page at row 90 000",
               timed([&] { reader.events(every, ShowEventModel::PageSize, 90000, true); }), 150);
        report("reader: first page, newest first",
               timed([&] { reader.events(every, ShowEventModel::PageSize, 0, false); }), 150);
        report("reader: a page at row 90 000, newest first",
               timed([&] { reader.events(every, ShowEventModel::PageSize, 90000, false); }), 150);
        // A 13-hour window ending now covers a show that was just written, which ends at the time
        // of writing.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        report("reader: 12 hours of samples of one dimmer",
               timed([&] { reader.measurements(dimmerAddress(3), now.addSecs(-13 * 3600), now); }),
               150);
        report("reader: the dimmers", timed([&] { reader.dimmers(); }), 150);
    }

    // The tab widget is shown and settled before timing, so only the log tab's own opening is
    // measured.
    QTabWidget tabs;
    tabs.resize(1200, 800);
    tabs.show();
    settle();

    ShowLogTab *tab = nullptr;
    // Opening covers building the tab, giving it the store, showing it, choosing the span and all
    // the event handling that follows.
    const double open = timed([&] {
        tab = new ShowLogTab;
        tab->setStorePath(path);
        tabs.addTab(tab, tab->title());
        tabs.setCurrentWidget(tab);
        tab->findChild<QComboBox *>(QStringLiteral("cBSpan"))
            ->setCurrentIndex(ShowLogTab::Everything);
        settle();
    });
    report("opening the tab (first page of the table)", open, 150);
    // The count the model holds once the tab is open, printed to confirm the store's size.
    out() << "  events in the store: " << tab->model()->totalCount() << Qt::endl;

    auto *kind = tab->findChild<QComboBox *>(QStringLiteral("cBKind"));
    auto *dimmer = tab->findChild<QComboBox *>(QStringLiteral("cBDimmer"));
    // Each filter step settles inside the timer, so the table's reread and repaint are part of its
    // time.
    report("filter: errors", timed([&] {
               kind->setCurrentIndex(1);
               settle();
           }),
           150);
    report("filter: one dimmer", timed([&] {
               dimmer->setCurrentIndex(5);
               settle();
           }),
           150);
    report("filter: every kind of that dimmer", timed([&] {
               kind->setCurrentIndex(0);
               settle();
           }),
           150);
    // Index 0 brings back every dimmer, per its label, so the paging below starts from the
    // unfiltered table.
    report("filter: every dimmer again", timed([&] {
               dimmer->setCurrentIndex(0);
               settle();
           }),
           150);

    // Paging down the table as the scroll bar dragged down does: the first
    // forty pages, each read as the view reaches the end of the rows loaded.
    auto *table = tab->findChild<QTableView *>(QStringLiteral("tVEvents"));
    ShowEventModel *model = tab->model();
    int pages = 0;
    double worst = 0;
    const double all = timed([&] {
        // Stops when the model has nothing more to load or after forty pages; worst keeps the
        // slowest single fetchMore.
        while (model->canFetchMore(QModelIndex()) && pages < 40) {
            worst = std::max(worst, timed([&] { model->fetchMore(QModelIndex()); }));
            ++pages;
        }
    });
    // rowCount is the number of rows loaded so far.
    out() << QString::asprintf(
        "paging down to row %d: %d pages, %.1f ms in all, worst page %.1f ms\n", model->rowCount(),
        pages, all, worst);
    report("scrolling to the last row loaded", timed([&] {
               table->scrollToBottom();
               settle();
           }),
           150);

    auto *views = tab->findChild<QTabWidget *>(QStringLiteral("tWViews"));
    // The second view is chosen and the dimmer reset to index 0 outside the timer, so the timed
    // step below is only the switch to another dimmer.
    views->setCurrentIndex(1);
    dimmer->setCurrentIndex(0);
    settle();
    const double trend = timed([&] {
        dimmer->setCurrentIndex(3);
        settle();
    });
    report("12-hour trend of one dimmer (read and drawn)", trend, 150);
    return 0;
}
