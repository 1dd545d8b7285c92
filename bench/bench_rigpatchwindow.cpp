// How long the rig patch overview takes for a rig of 64 dimmers: the window
// built from the configuration list and shown (laid out and painted once),
// and a refresh after an edit while it is open. The rig is a daisy-chained
// one: every dimmer's channels take the next 24 DMX1 addresses, half of them
// merged from DMX1 and DMX2, and each dimmer listens to one of four Art-Net
// universes, so every input of the overview is filled.
//
// Prints the wall-clock time and the processor time of the process for each;
// on a machine shared with other work the second is the steadier figure.
//
//   bench_rigpatchwindow -platform offscreen [--entries N] [--repeat N]

#include "configlist.h"
#include "rigpatchwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTableView>
#include <QTextStream>

#include <algorithm>

#include <time.h>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

DimmerConfig dimmer(int index)
{
    DimmerConfig config;
    config.name = QStringLiteral("Rack %1").arg(index + 1, 2, 10, QLatin1Char('0'));
    config.ip = QHostAddress(QStringLiteral("10.1.0.%1").arg(index + 1));
    for (int channel = 0; channel < DimmerConfig::ChannelCount; ++channel) {
        ChannelConfig &c = config.channels[channel];
        const int address = (index * DimmerConfig::ChannelCount + channel) % 512 + 1;
        for (int input = 0; input < ChannelConfig::OffsetCount; ++input)
            c.offsets[input] = quint16(address);
        c.merge = channel % 2 ? ChannelConfig::MERGE_HIGH : ChannelConfig::MERGE_DMX1_UNIVERSEA;
    }
    config.artnet[0].port = quint8(index % 4);
    return config;
}

// Processor time of this process in nanoseconds.
qint64 processorTime()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Wall-clock and processor time since it was started.
struct Stopwatch
{
    QElapsedTimer wall;
    qint64 processorStart = 0;
    void start()
    {
        wall.start();
        processorStart = processorTime();
    }
    qint64 wallElapsed() const { return wall.nsecsElapsed(); }
    qint64 processorElapsed() const { return processorTime() - processorStart; }
};

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString ms(qint64 nanoseconds)
{
    return QString::number(nanoseconds / 1e6, 'f', 2) + QStringLiteral(" ms");
}

QString figures(const QList<qint64> &values)
{
    return QStringLiteral("median %1, slowest %2")
        .arg(ms(median(values)), ms(*std::max_element(values.begin(), values.end())));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption entriesOption(QStringLiteral("entries"),
                                           QStringLiteral("Entries of the list (64)."),
                                           QStringLiteral("N"), QStringLiteral("64"));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"), QStringLiteral("Rounds (20)."),
                                          QStringLiteral("N"), QStringLiteral("20"));
    parser.addOption(entriesOption);
    parser.addOption(repeatOption);
    parser.process(app);
    const int entries = std::max(1, parser.value(entriesOption).toInt());
    const int repeat = std::max(1, parser.value(repeatOption).toInt());

    QListWidget view;
    ConfigList list(&view);
    for (int i = 0; i < entries; ++i)
        list.append(dimmer(i));

    QList<qint64> shown, shownProcessor;
    QList<qint64> refreshed, refreshedProcessor;
    int rows = 0;
    for (int round = 0; round < repeat; ++round) {
        Stopwatch watch;
        watch.start();
        auto *window = new RigPatchWindow(&list);
        window->resize(820, 620);
        window->show();
        // Laid out and painted: what the user sees.
        window->repaint();
        QApplication::processEvents();
        shown.append(watch.wallElapsed());
        shownProcessor.append(watch.processorElapsed());
        rows = window->findChild<QTableView *>()->model()->rowCount();

        DimmerConfig *edited = list.editableRecord(list.idAt(round % entries));
        edited->channels[0].offsets[ChannelConfig::DMX1] = quint16(1 + round);
        watch.start();
        list.noteEdited(list.idAt(round % entries));
        window->refresh();
        window->repaint();
        refreshed.append(watch.wallElapsed());
        refreshedProcessor.append(watch.processorElapsed());
        delete window;
    }

    out() << "rig patch overview of " << entries << " entries (" << rows << " rows), " << repeat
          << " rounds\n"
          << "  built and shown:       wall " << figures(shown) << "; processor "
          << figures(shownProcessor) << "\n"
          << "  refresh after an edit: wall " << figures(refreshed) << "; processor "
          << figures(refreshedProcessor) << "\n";
    out().flush();
    return 0;
}
