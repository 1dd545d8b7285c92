// Memory and time of the undo history: an entry edited step by step up to
// the history's limit, each step a scene level, a curve point or a series
// of patch numbers, as the editor pages make them.
//   bench_confighistory -platform offscreen

#include "confighistory.h"
#include "configlist.h"
#include "curveeditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QUndoStack>

#include <cstdio>

namespace {

// Resident memory of this process in kilobytes (Linux), or -1.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QListWidget view;
    ConfigList list(&view);
    ConfigHistory history(&list);
    const ConfigList::Id id = list.append(DimmerConfig());
    list.setCurrent(id);

    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    for (int step = 0; step < ConfigHistory::StepLimit; ++step) {
        DimmerConfig *config = list.editableRecord(id);
        switch (step % 3) {
        case 0: {
            SceneConfig scene = config->scenes.at(step % DimmerConfig::SceneCount);
            scene.channels[step % SceneConfig::LevelCount] = quint8(step);
            config->setScene(step % DimmerConfig::SceneCount, scene);
            break;
        }
        case 1:
            CurveEditor::setPoint(config->curves[5 + step % 5], 1 + step % 10,
                                  CurvePoint{quint16(20 + step % 200), quint16(step % 100)});
            break;
        default:
            for (int c = 0; c < DimmerConfig::ChannelCount; ++c)
                config->channels[c].offsets[0] = quint16(1 + (step + c) % 512);
            break;
        }
        history.describeNextEdit(QStringLiteral("bench"));
        list.noteEdited(id);
    }
    const qint64 editNs = timer.nsecsElapsed();
    const long after = residentKb();

    timer.restart();
    QUndoStack *stack = history.stack(id);
    while (stack->canUndo())
        stack->undo();
    const qint64 undoNs = timer.nsecsElapsed();

    std::printf("steps: %d, back at the start after undo: %s\n", stack->count(),
                list.record(id) == DimmerConfig() ? "yes" : "no");
    std::printf("edit + step: %.1f us per step\n",
                double(editNs) / 1000 / ConfigHistory::StepLimit);
    std::printf("undo: %.1f us per step\n", double(undoNs) / 1000 / ConfigHistory::StepLimit);
    if (before >= 0 && after >= 0)
        std::printf("memory: %ld kB for %d steps (%.1f kB per step)\n", after - before,
                    ConfigHistory::StepLimit, double(after - before) / ConfigHistory::StepLimit);
    return 0;
}
