// The rig patch of 64 dimmers: the overview built (the model the window's
// table and summary lines read), and the patch sheets of 64 dimmer pages
// written as PDF, alone and after the rig sheet.
//   bench_rigpatch -platform offscreen

#include "patchsheet.h"
#include "rigpatch.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int DimmerCount = 64;
constexpr int Runs = 25;

// A rig as a large show has it: sixteen racks on each DMX line, sixteen on
// Art-Net (two per universe), sixteen more on Art-Net with the end of the
// DMX1 line as their backup (there the line is full, so these share
// addresses), and a few channels doubled or out of range by mistake.
QList<RigPatch::Entry> bigRig()
{
    QList<RigPatch::Entry> entries;
    for (int i = 0; i < DimmerCount; ++i) {
        RigPatch::Entry entry;
        entry.id = 1000 + i;
        entry.label = QStringLiteral("Rack %1").arg(i + 1);
        entry.config.name = entry.label;
        entry.config.ip = QHostAddress(quint32(0x0A000000 + 10 + i));
        const int k = i / 4;
        int first = 1 + k * 24;
        int backup = 0; // the DMX1 patch of a rack on Art-Net
        int merge = ChannelConfig::MERGE_DMX1;
        switch (i % 4) {
        case 1:
            merge = ChannelConfig::MERGE_DMX2;
            break;
        case 2:
            merge = ChannelConfig::MERGE_UNIVERSA;
            entry.config.artnet[0] = ArtnetConfig{0, quint8(k / 2)};
            first = 1 + (k % 2) * 24;
            break;
        case 3:
            merge = ChannelConfig::MERGE_UNIVERSEA_DMX1;
            entry.config.artnet[0] = ArtnetConfig{0, quint8(8 + k / 2)};
            first = 1 + (k % 2) * 24;
            backup = 385 + (k % 5) * 24;
            break;
        }
        for (int c = 0; c < DimmerConfig::ChannelCount; ++c) {
            ChannelConfig &channel = entry.config.channels[c];
            channel.merge = merge;
            for (int s = 0; s < ChannelConfig::OffsetCount; ++s)
                channel.offsets[s] = quint16(first + c);
            if (backup)
                channel.offsets[ChannelConfig::DMX1] = quint16(backup + c);
        }
        if (i % 9 == 0)
            entry.config.channels[3].offsets[ChannelConfig::DMX1] = 1;
        if (i % 13 == 0)
            entry.config.channels[7].offsets[ChannelConfig::DMX1] = 600;
        entries.append(entry);
    }
    return entries;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QList<RigPatch::Entry> entries = bigRig();

    // The overview: the rows, every input's table and summary line.
    QList<double> overview;
    QList<double> overviewCpu;
    int rowCount = 0;
    int problemCount = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpu = std::clock();
        const RigPatch rig(entries);
        QStringList lines;
        int rows = 0;
        for (const QString &input : rig.inputs()) {
            lines.append(rig.summaryLine(input));
            rows += rig.rows(input).size();
        }
        problemCount = rig.problems().size();
        overview.append(double(timer.nsecsElapsed()) / 1e6);
        overviewCpu.append(double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
        rowCount = rows;
    }
    const RigPatch rig(entries);
    std::printf("overview of %d entries: %d inputs, %d rows, %d with a problem\n", DimmerCount,
                rig.inputs().size(), rowCount, problemCount);
    std::printf("  built: %.2f ms (processor time %.2f ms; medians of %d; target <= 50 ms with "
                "the window)\n",
                median(overview), median(overviewCpu), Runs);

    QTemporaryDir dir;
    const auto writePdf = [&dir, &rig](PatchSheet::Parts parts, const char *name, int runs) {
        QList<double> times;
        QList<double> cpuTimes;
        QList<double> buildCpu;
        int pages = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const std::clock_t cpu = std::clock();
            PatchSheet sheet(rig, parts);
            sheet.document();
            buildCpu.append(double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
            QString error;
            if (!sheet.writePdf(dir.filePath(QString::fromLatin1(name)), PatchSheet::Paper::A4,
                                &error)) {
                std::printf("not written: %s\n", qPrintable(error));
                return;
            }
            times.append(double(timer.nsecsElapsed()) / 1e6);
            cpuTimes.append(double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
            pages = sheet.printedPages();
        }
        std::printf("  %s, %d pages: %.0f ms (processor time %.0f ms, of which %.0f ms to build "
                    "the document; medians of %d)\n",
                    name, pages, median(times), median(cpuTimes), median(buildCpu), runs);
    };
    std::printf("PDF of %d dimmers (target <= 2000 ms for the dimmer pages):\n", DimmerCount);
    writePdf(PatchSheet::DimmerPages, "dimmer-pages.pdf", 5);
    writePdf(PatchSheet::Parts(PatchSheet::RigSheet | PatchSheet::DimmerPages),
             "with-rig-sheet.pdf", 5);
    return 0;
}
