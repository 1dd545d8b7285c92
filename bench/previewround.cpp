/*
 * Builds a stage layout that places every channel of every dimmer, writes it as JSON into a
 * temporary folder, and times a GraphicPreviewView two ways: status rounds emitted through the
 * connection manager's deviceStatus signal, and repeated reads of the layout file. Both
 * measurements first give the application names of the benchmark's own, so the view's remembered
 * layout is stored under them. Each round records its slot time before settle and its total after
 * it, as the panel measurements do.
 */
#include "previewround.h"

#include "channelkey.h"
#include "connectionmanager.h"
#include "graphicpreviewview.h"
#include "layoutfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// A stage picture 16:9 with every channel on it: one block of 6 x 4 squares
// per dimmer, the blocks in rows of eight.
LayoutFile fullStage(const StatusRound &data)
{
    LayoutFile layout;
    // A 16:9 stage with height 1 is 16/9 ≈ 1.78 wide.
    layout.rect = QRectF(0, 0, 16.0 / 9.0, 1);
    const int perRow = 8;
    // Rows are rounded up: 64 dimmers need 8 rows and 65 need 9; the qMax keeps the block height
    // finite when there are no dimmers.
    const int rows = (data.devices.size() + perRow - 1) / perRow;
    const double blockW = layout.rect.width() / perRow;
    const double blockH = 1.0 / qMax(1, rows);
    for (int d = 0; d < data.devices.size(); ++d) {
        const double left = (d % perRow) * blockW;
        const double top = (d / perRow) * blockH;
        for (int c = 0; c < StatusCodec::ChannelCount; ++c) {
            LayoutFile::Channel channel;
            channel.address = normalizedAddress(data.devices.at(d).address);
            channel.channel = c;
            // Each block holds 24 channels as 6 columns by 4 rows, each centred in its cell:
            // channel 7 sits in column 1, row 1, at left + 1.5 × blockW / 6.
            channel.pos =
                QPointF(left + (c % 6 + 0.5) * blockW / 6, top + (c / 6 + 0.5) * blockH / 4);
            channel.dimmerLabel = data.devices.at(d).name;
            layout.channels.append(channel);
        }
    }
    return layout;
}

bool writeStage(const StatusRound &data, const QString &path)
{
    QFile file(path);
    // False when the file cannot be opened or nothing is written; the callers then return empty
    // times, which median and worst report as 0.
    return file.open(QIODevice::WriteOnly) && file.write(fullStage(data).toJson()) > 0;
}

} // namespace

// The view remembers the last layout read in the settings store: under names
// of the benchmark's own, never the program's.
void useOwnSettings()
{
    // Names already set are kept, so the names apply only where the program has set none, as in
    // bench_statusround.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("zq707-bench"));
    if (QCoreApplication::applicationName().isEmpty())
        QCoreApplication::setApplicationName(QStringLiteral("bench_statusround"));
}

RoundTimes measureLayoutView(const StatusRound &data, int rounds)
{
    useOwnSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stage.lay707"));
    if (!writeStage(data, path))
        return RoundTimes();

    // The signals are emitted here directly on the manager's single instance, reaching the view as
    // if the manager had sent them.
    ConnectionManager *manager = ConnectionManager::instance();
    GraphicPreviewView view;
    view.resize(1280, 900);
    // The layout is read before the dimmers' widgets are created and the view is shown.
    view.readLayoutFromFile(path);
    emit manager->createInfoWidgets(data.devices);
    showExposed(view);
    // Two warm-up rounds, so the measured rounds start from round 2, as in the channel monitor.
    for (int r = 0; r < 2; ++r) {
        for (int d = 0; d < data.devices.size(); ++d)
            emit manager->deviceStatus(data.devices.at(d).address, data.round(r).at(d));
        settle();
    }

    RoundTimes times;
    QElapsedTimer timer;
    for (int r = 0; r < rounds; ++r) {
        const QVector<StatusInfo> &statuses = data.round(r + 2);
        const double cpuStart = threadCpuMs();
        timer.start();
        for (int d = 0; d < data.devices.size(); ++d)
            emit manager->deviceStatus(data.devices.at(d).address, statuses.at(d));
        times.feedMs.append(elapsedMs(timer));
        times.feedCpuMs.append(threadCpuMs() - cpuStart);
        settle();
        times.ms.append(elapsedMs(timer));
        times.cpuMs.append(threadCpuMs() - cpuStart);
    }
    // Emitted with no dimmers before the view and folder go out of scope.
    emit manager->createInfoWidgets({});
    return times;
}

RoundTimes measureLayoutRead(const StatusRound &data, int rounds)
{
    useOwnSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stage.lay707"));
    if (!writeStage(data, path))
        return RoundTimes();

    GraphicPreviewView view;
    view.resize(1280, 900);
    showExposed(view);
    RoundTimes times;
    QElapsedTimer timer;
    // A read takes long enough that a handful of them tells the story.
    for (int r = 0; r < qMin(rounds, 10); ++r) {
        const double cpuStart = threadCpuMs();
        timer.start();
        view.readLayoutFromFile(path);
        times.feedMs.append(elapsedMs(timer));
        times.feedCpuMs.append(threadCpuMs() - cpuStart);
        settle();
        times.ms.append(elapsedMs(timer));
        times.cpuMs.append(threadCpuMs() - cpuStart);
    }
    return times;
}
