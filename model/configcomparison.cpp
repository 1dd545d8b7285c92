/*
 * Lists, in readable form, how one dimmer configuration differs from another and which transfer
 * blocks each difference touches. The constructor may first bring both configurations into their
 * wire form, then runs one compare function per editor page. Each function turns differing fields
 * into Cells, folds neighbouring cells with the same change into Runs, and hands each result to a
 * Collector together with a sort key. The Collector groups the differences by page and orders them
 * by key, giving the list that lines() formats and parts() reduces to the blocks that would need
 * sending. Every text goes through ConfigComparison::tr, so the name tables are only marked for
 * translation and are looked up when shown.
 */
#include "configcomparison.h"

#include "configcodec.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <tuple>

namespace {

using Page = ConfigDifference::Page;

// The names the Settings page lists its curves by.
const char *const SettingsCurveNames[] = {
    QT_TRANSLATE_NOOP("ConfigComparison", "Logarithmic"),
    QT_TRANSLATE_NOOP("ConfigComparison", "Linear"),
    QT_TRANSLATE_NOOP("ConfigComparison", "Exponential"),
    QT_TRANSLATE_NOOP("ConfigComparison", "ON - OFF"),
    QT_TRANSLATE_NOOP("ConfigComparison", "Reversed"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User1"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User2"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User3"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User4"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User5"),
};

// The names the Channels page offers for a channel's curve (spelled as there).
const char *const ChannelCurveNames[] = {
    QT_TRANSLATE_NOOP("ConfigComparison", "Logarythmic"),
    QT_TRANSLATE_NOOP("ConfigComparison", "Linear"),
    QT_TRANSLATE_NOOP("ConfigComparison", "Exponential"),
    QT_TRANSLATE_NOOP("ConfigComparison", "ON/OFF"),
    QT_TRANSLATE_NOOP("ConfigComparison", "Reversed"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User1"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User2"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User3"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User4"),
    QT_TRANSLATE_NOOP("ConfigComparison", "User5"),
};

const char *const FanModeNames[] = {
    QT_TRANSLATE_NOOP("ConfigComparison", "ON"),
    QT_TRANSLATE_NOOP("ConfigComparison", "HYSTYSTERESIS"),
    QT_TRANSLATE_NOOP("ConfigComparison", "PROPORTIONAL"),
};

const char *const NoSignalNames[] = {
    QT_TRANSLATE_NOOP("ConfigComparison", "ON"),
    QT_TRANSLATE_NOOP("ConfigComparison", "OFF"),
    QT_TRANSLATE_NOOP("ConfigComparison", "SLOW TURN OFF"),
    QT_TRANSLATE_NOOP("ConfigComparison", "HOLD"),
    QT_TRANSLATE_NOOP("ConfigComparison", "SCENE"),
    QT_TRANSLATE_NOOP("ConfigComparison", "PROGRAM"),
};

const char *const SourceNames[] = {"DMX1", "DMX2", "Artnet1", "Artnet2", "Artnet3", "Analog"};
const char *const UniverseNames[] = {
    QT_TRANSLATE_NOOP("ConfigComparison", "universe A"),
    QT_TRANSLATE_NOOP("ConfigComparison", "universe B"),
    QT_TRANSLATE_NOOP("ConfigComparison", "universe C"),
};

// Translated entry of a name table, or the plain number when the index is outside the table, so an
// unknown value still shows: tableName(NoSignalNames, 9) gives "9".
template <std::size_t N>
QString tableName(const char *const (&table)[N], int index)
{
    return index >= 0 && index < int(N) ? ConfigComparison::tr(table[index])
                                        : QString::number(index);
}

QString settingsCurveName(int index)
{
    return tableName(SettingsCurveNames, index);
}

// Tenths of a percent as the editor writes a level: "50 %", "50.2 %".
QString tenthsText(int tenths)
{
    if (tenths % 10 == 0)
        return ConfigComparison::tr("%1 %").arg(tenths / 10);
    // Integer division splits the whole part from the tenth: 502 gives 50 and 2.
    return ConfigComparison::tr("%1 %").arg(
        QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10));
}

// A scene level 0..255 in percent; one decimal keeps every level apart.
QString levelText(int level)
{
    // Rounds level/255 to the nearest tenth of a percent: 128 gives (128000 + 127) / 255 = 502,
    // shown as "50.2 %"; 255 gives 1000, shown as "100 %".
    return tenthsText((level * 1000 + 127) / 255);
}

QString timeText(const SceneTime &time)
{
    // Below an hour the time shows as mm:ss; from 60 minutes on, hours are split off, so 75
    // minutes 5 seconds shows as "1:15:05".
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (time.minutes < 60)
        return QStringLiteral("%1:%2").arg(two(time.minutes), two(time.seconds));
    return QStringLiteral("%1:%2:%3")
        .arg(time.minutes / 60)
        .arg(two(time.minutes % 60), two(time.seconds));
}

QString onOff(bool on)
{
    return on ? ConfigComparison::tr("on") : ConfigComparison::tr("off");
}

QString flagText(int value)
{
    // Only 0 and 1 read as off and on; any other value shows as its number so it is not passed off
    // as either.
    return value == 0 || value == 1 ? onOff(value == 1) : QString::number(value);
}

QString addressText(const QHostAddress &address)
{
    // A null address shows as "(none)" rather than as empty text.
    return address.isNull() ? ConfigComparison::tr("(none)") : address.toString();
}

QString mergeText(int merge)
{
    // Searches the name map for the value: where several names share a value, the first in the
    // map's key order is shown, and a value with no name shows as its number.
    const QMap<QString, int> names = DimmerConfig::mergeModeNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == merge)
            return it.key();
    }
    return QString::number(merge);
}

QString preheatText(int preheat)
{
    // 0 shows as OFF and 1 to 9 as levels; anything else shows as its number.
    if (preheat == 0)
        return ConfigComparison::tr("OFF");
    if (preheat >= 1 && preheat <= 9)
        return ConfigComparison::tr("Level %1").arg(preheat);
    return QString::number(preheat);
}

QString screenText(int screen)
{
    // Same search as mergeText, over the resume screen names.
    const QMap<QString, int> names = DimmerConfig::resumeScreenNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == screen)
            return it.key();
    }
    return QString::number(screen);
}

QString universeText(const ArtnetConfig &input)
{
    // The universe number counts from 1 across subnets of 16 ports: subnet 1, port 2 gives 1 * 16
    // + 2 + 1 = 19.
    return ConfigComparison::tr("%1 (subnet %2, port %3)")
        .arg(input.subnet * 16 + input.port + 1)
        .arg(input.subnet)
        .arg(input.port);
}

// `one` and `many` are source texts marked with QT_TRANSLATE_NOOP and translated only here; the
// single form is used when the range covers one position.
QString rangePlace(const char *one, const char *many, int first, int last)
{
    if (first == last)
        return ConfigComparison::tr(one).arg(first);
    return ConfigComparison::tr(many).arg(first).arg(last);
}

QString joinPlaces(const QString &a, const QString &b)
{
    // Either part may be empty, and then the other stands alone without a separator.
    return a.isEmpty() ? b : b.isEmpty() ? a : a + QStringLiteral(", ") + b;
}

// One differing field at one position of a row of like fields (channel,
// scene, program step, set point), before folding.
struct Cell
{
    // 1-based position in its row; fold joins only cells whose positions follow on by one.
    int index = 0;
    QString oldText;
    QString newText;
    bool numeric = false; // the numbers below are meaningful
    // The numbers behind the texts, which fold uses to spot a series such as consecutive patch
    // addresses.
    qint64 oldNumber = 0;
    qint64 newNumber = 0;
};

// Texts only: numeric stays false, so fold never takes this cell into a series.
Cell textCell(int index, const QString &oldText, const QString &newText)
{
    Cell cell;
    cell.index = index;
    cell.oldText = oldText;
    cell.newText = newText;
    return cell;
}

// A run of consecutive positions with the same change.
struct Run
{
    // First and last positions of the run, both inclusive, in the cells' numbering.
    int first = 0;
    int last = 0;
    QString oldText;
    QString newText;
};

// Shows the numbers first..last of a series, e.g. "101–124".
using SeriesText = std::function<QString(qint64 first, qint64 last)>;

// Folds consecutive cells with the same change into runs. With `series`,
// numeric cells whose values each stay the same or grow by one from position
// to position fold too (a patch numbered consecutively: 1–24 → 101–124).
QList<Run> fold(const QList<Cell> &cells, const SeriesText &series = SeriesText())
{
    QList<Run> runs;
    int i = 0;
    while (i < cells.size()) {
        const Cell &start = cells.at(i);
        // Each pass grows a run from cell i while the positions follow on and the change stays the
        // same or the series continues; j ends one past the run.
        int j = i + 1;
        bool constant = true;
        qint64 oldStep = 0;
        qint64 newStep = 0;
        for (; j < cells.size(); ++j) {
            const Cell &prev = cells.at(j - 1);
            const Cell &next = cells.at(j);
            if (next.index != prev.index + 1)
                break;
            const bool same = next.oldText == start.oldText && next.newText == start.newText;
            // The second cell decides the kind of run. The same change as the first makes a
            // constant run. Otherwise, given a series and two numeric cells, the steps between
            // them, each 0 or 1, fix a series.
            if (j == i + 1) {
                if (same)
                    continue;
                if (!series || !prev.numeric || !next.numeric)
                    break;
                oldStep = next.oldNumber - prev.oldNumber;
                newStep = next.newNumber - prev.newNumber;
                if (oldStep < 0 || oldStep > 1 || newStep < 0 || newStep > 1)
                    break;
                constant = false;
                continue;
            }
            // In a constant run, each further cell must repeat the first cell's change exactly.
            if (constant) {
                if (!same)
                    break;
                continue;
            }
            // In a series, each further step must equal the first pair's steps: old 1, 2, 3 with
            // new 101, 102, 103 keeps steps 1 and 1, while a jump to 105 ends the run.
            if (!next.numeric || next.oldNumber - prev.oldNumber != oldStep ||
                next.newNumber - prev.newNumber != newStep)
                break;
        }
        const Cell &end = cells.at(j - 1);
        Run run;
        run.first = start.index;
        run.last = end.index;
        // A side whose step is 0 kept one value, so its first text serves; a side that grew is
        // shown through `series`, e.g. "1–24".
        run.oldText =
            constant || oldStep == 0 ? start.oldText : series(start.oldNumber, end.oldNumber);
        run.newText =
            constant || newStep == 0 ? start.newText : series(start.newNumber, end.newNumber);
        runs.append(run);
        i = j;
    }
    return runs;
}

// Where a difference goes among those of its page.
using SortKey = std::array<int, 3>;

struct Item
{
    SortKey key;
    ConfigDifference difference;
};

class Collector
{
public:
    void add(Page page, SortKey key, const QString &place, const QString &field,
             const QString &oldValue, const QString &newValue, QList<ConfigPart> parts)
    {
        ConfigDifference d;
        d.page = page;
        d.place = place;
        d.field = field;
        d.oldValue = oldValue;
        d.newValue = newValue;
        // Sorts the parts so that each difference lists them in ConfigPart order.
        std::sort(parts.begin(), parts.end());
        d.parts = parts;
        m_items[page].append(Item{key, d});
    }

    QList<ConfigDifference> result()
    {
        QList<ConfigDifference> all;
        // m_items is a std::map keyed by the page value, so pages come out in ascending enum
        // order; within a page, stable_sort orders by key and keeps the order of adding for equal
        // keys.
        for (auto &entry : m_items) {
            std::stable_sort(entry.second.begin(), entry.second.end(),
                             [](const Item &a, const Item &b) { return a.key < b.key; });
            for (const Item &item : entry.second)
                all.append(item.difference);
        }
        return all;
    }

private:
    std::map<int, QList<Item>> m_items; // by page, in the order of the window
};

// Carried by each difference whose field travels in the general block.
const QList<ConfigPart> GeneralPart{ConfigPart{ConfigPart::General, 0}};

QList<ConfigPart> sceneParts(int firstScene, int lastScene)
{
    // Maps a 0-based scene range to each scene block it covers: scenes 30 to 33 give blocks 0 and
    // 1.
    QList<ConfigPart> parts;
    for (int block = firstScene / ConfigCodec::ScenesPerBlock;
         block <= lastScene / ConfigCodec::ScenesPerBlock; ++block)
        parts.append(ConfigPart{ConfigPart::SceneBlock, block});
    return parts;
}

// --- the pages -------------------------------------------------------------

void compareDevice(const DimmerConfig &a, const DimmerConfig &b, Collector &out)
{
    // On the Devices page, only the name is compared.
    if (a.name != b.name) {
        const auto quoted = [](const QString &text) { return QStringLiteral("\"%1\"").arg(text); };
        out.add(Page::Devices, {0, 0, 0}, QString(), ConfigComparison::tr("name"), quoted(a.name),
                quoted(b.name), GeneralPart);
    }
}

void compareChannels(const DimmerConfig &a, const DimmerConfig &b, Collector &out)
{
    // Only channels present in both configurations are compared; extra channels in the longer list
    // produce no line.
    const int count = qMin(a.channels.size(), b.channels.size());
    // One row of cells per field, in the order of the page.
    struct Field
    {
        QString name;
        std::function<QString(const ChannelConfig &)> text;
        std::function<int(const ChannelConfig &)> number; // for patch series
    };
    QList<Field> fields;
    // One field per input source's patch number. Only these fields carry `number`, so only patch
    // rows can fold into a series.
    for (int source = 0; source < ChannelConfig::OffsetCount; ++source) {
        const auto number = [source](const ChannelConfig &c) {
            return int(c.offsets.value(source));
        };
        fields.append({ConfigComparison::tr("%1 address").arg(QLatin1String(SourceNames[source])),
                       [number](const ChannelConfig &c) { return QString::number(number(c)); },
                       number});
    }
    fields.append({ConfigComparison::tr("merge"),
                   [](const ChannelConfig &c) { return mergeText(c.merge); },
                   {}});
    fields.append({ConfigComparison::tr("curve"),
                   [](const ChannelConfig &c) { return tableName(ChannelCurveNames, c.curve); },
                   {}});
    fields.append({ConfigComparison::tr("preheat"),
                   [](const ChannelConfig &c) { return preheatText(c.preheat); },
                   {}});
    fields.append(
        {ConfigComparison::tr("power"),
         [](const ChannelConfig &c) { return ConfigComparison::tr("%1 %").arg(c.maxvoltage); },
         {}});
    fields.append(
        {ConfigComparison::tr("max current"),
         [](const ChannelConfig &c) { return ConfigComparison::tr("%1 A").arg(c.maxcurrent); },
         {}});
    fields.append({ConfigComparison::tr("double precision"),
                   [](const ChannelConfig &c) { return flagText(c.precision); },
                   {}});
    fields.append({ConfigComparison::tr("DMX limit"),
                   [](const ChannelConfig &c) { return QString::number(c.dmxlimit); },
                   {}});

    const SeriesText series = [](qint64 first, qint64 last) {
        return QStringLiteral("%1–%2").arg(first).arg(last);
    };
    for (int f = 0; f < fields.size(); ++f) {
        const Field &field = fields.at(f);
        QList<Cell> cells;
        for (int i = 0; i < count; ++i) {
            const ChannelConfig &x = a.channels.at(i);
            const ChannelConfig &y = b.channels.at(i);
            // Every value has a text of its own (a name, or else its number).
            Cell cell = textCell(i + 1, field.text(x), field.text(y));
            if (cell.oldText == cell.newText)
                continue;
            // Numbers are recorded only for the fields that have them, the patch fields, so only
            // these can form a series.
            if (field.number) {
                cell.numeric = true;
                cell.oldNumber = field.number(x);
                cell.newNumber = field.number(y);
            }
            cells.append(cell);
        }
        for (const Run &run : fold(cells, field.number ? series : SeriesText())) {
            // Key: the run's first channel, then the field's position on the page, so lines follow
            // the page channel by channel.
            out.add(Page::Channels, {run.first, f, 0},
                    rangePlace(QT_TRANSLATE_NOOP("ConfigComparison", "channel %1"),
                               QT_TRANSLATE_NOOP("ConfigComparison", "channels %1–%2"), run.first,
                               run.last),
                    field.name, run.oldText, run.newText, GeneralPart);
        }
    }
}

QString scenePlace(int first, int last)
{
    return rangePlace(QT_TRANSLATE_NOOP("ConfigComparison", "scene %1"),
                      QT_TRANSLATE_NOOP("ConfigComparison", "scenes %1–%2"), first, last);
}

// Consecutive numbers folded into ranges: 1, 2, 3, 7 gives (1, 3), (7, 7).
QList<QPair<int, int>> ranges(const QList<int> &numbers)
{
    QList<QPair<int, int>> result;
    for (int n : numbers) {
        if (!result.isEmpty() && result.last().second + 1 == n)
            result.last().second = n;
        else
            result.append({n, n});
    }
    return result;
}

void compareScenes(const DimmerConfig &a, const DimmerConfig &b, Collector &out)
{
    const int count = qMin(a.scenes.size(), b.scenes.size());

    // Levels: runs of channels within a scene, then the scenes that share a run.
    using RunKey = std::tuple<int, int, QString, QString>;
    // Groups scene numbers by the channel run and change they share, so the same edit made in
    // several scenes becomes one line: channel 3 going from 0 % to 100 % in scenes 1 to 4 gives
    // "scenes 1–4, channel 3".
    std::map<RunKey, QList<int>> scenesOfRun;
    for (int s = 0; s < count; ++s) {
        const SceneConfig &x = a.scenes.at(s);
        const SceneConfig &y = b.scenes.at(s);
        if (x.channels == y.channels)
            continue;
        QList<Cell> cells;
        // Levels are compared over the longer list; a position only one scene has shows as
        // "(none)" on the other side.
        const int levels = qMax(x.channels.size(), y.channels.size());
        for (int c = 0; c < levels; ++c) {
            const bool inX = c < x.channels.size();
            const bool inY = c < y.channels.size();
            if (inX && inY && x.channels.at(c) == y.channels.at(c))
                continue;
            cells.append(
                textCell(c + 1, inX ? levelText(x.channels.at(c)) : ConfigComparison::tr("(none)"),
                         inY ? levelText(y.channels.at(c)) : ConfigComparison::tr("(none)")));
        }
        // fold is called without a series, so only identical changes in consecutive channels join.
        for (const Run &run : fold(cells))
            scenesOfRun[RunKey(run.first, run.last, run.oldText, run.newText)].append(s + 1);
    }
    for (const auto &entry : scenesOfRun) {
        const RunKey &run = entry.first;
        // Scene numbers were appended in ascending order, which ranges() needs to join neighbours.
        for (const auto &range : ranges(entry.second)) {
            const QString place =
                joinPlaces(scenePlace(range.first, range.second),
                           rangePlace(QT_TRANSLATE_NOOP("ConfigComparison", "channel %1"),
                                      QT_TRANSLATE_NOOP("ConfigComparison", "channels %1–%2"),
                                      std::get<0>(run), std::get<1>(run)));
            // Key: first scene, then the first channel as the third element. The middle 0 puts a
            // scene's level lines before its time lines (1 and 2).
            out.add(Page::Programming, {range.first, 0, std::get<0>(run)}, place, QString(),
                    std::get<2>(run), std::get<3>(run),
                    sceneParts(range.first - 1, range.second - 1));
        }
    }

    // Times: runs of scenes with the same change.
    const std::pair<const char *, SceneTime SceneConfig::*> times[] = {
        {QT_TRANSLATE_NOOP("ConfigComparison", "fade time"), &SceneConfig::intime},
        {QT_TRANSLATE_NOOP("ConfigComparison", "duration"), &SceneConfig::durtime},
    };
    // Fade times and durations are compared through member pointers; t also gives the key's second
    // element, 1 or 2.
    for (int t = 0; t < 2; ++t) {
        QList<Cell> cells;
        for (int s = 0; s < count; ++s) {
            const SceneTime &x = a.scenes.at(s).*times[t].second;
            const SceneTime &y = b.scenes.at(s).*times[t].second;
            if (x != y)
                cells.append(textCell(s + 1, timeText(x), timeText(y)));
        }
        for (const Run &run : fold(cells)) {
            out.add(Page::Programming, {run.first, 1 + t, 0}, scenePlace(run.first, run.last),
                    ConfigComparison::tr(times[t].first), run.oldText, run.newText,
                    sceneParts(run.first - 1, run.last - 1));
        }
    }
}

void compareProgram(const DimmerConfig &a, const DimmerConfig &b, Collector &out)
{
    if (a.programscenes == b.programscenes)
        return;
    const QList<ConfigPart> parts{ConfigPart{ConfigPart::Program, 0}};
    // A first key of SceneCount + 1 puts program lines after scene lines numbered up to
    // SceneCount.
    const int afterScenes = DimmerConfig::SceneCount + 1;
    // The step count line has key {…, 0, 0}, so it comes before the step lines, which use 1 as the
    // second element.
    if (a.programscenes.size() != b.programscenes.size())
        out.add(Page::Programming, {afterScenes, 0, 0}, ConfigComparison::tr("program"),
                ConfigComparison::tr("steps"), QString::number(a.programscenes.size()),
                QString::number(b.programscenes.size()), parts);

    QList<Cell> cells;
    const int steps = qMax(a.programscenes.size(), b.programscenes.size());
    for (int i = 0; i < steps; ++i) {
        const bool inA = i < a.programscenes.size();
        const bool inB = i < b.programscenes.size();
        if (inA && inB && a.programscenes.at(i) == b.programscenes.at(i))
            continue;
        const auto sceneText = [](int index) {
            return ConfigComparison::tr("scene %1").arg(index + 1);
        };
        Cell cell =
            textCell(i + 1, inA ? sceneText(a.programscenes.at(i)) : ConfigComparison::tr("(none)"),
                     inB ? sceneText(b.programscenes.at(i)) : ConfigComparison::tr("(none)"));
        // Only steps present on both sides get numbers, so a "(none)" step never joins a series:
        // old scenes 1, 2, 3 and new 5, 6, 7 at steps 1 to 3 fold into "scenes 1–3 → scenes 5–7".
        if (inA && inB) {
            cell.numeric = true;
            cell.oldNumber = a.programscenes.at(i) + 1;
            cell.newNumber = b.programscenes.at(i) + 1;
        }
        cells.append(cell);
    }
    const SeriesText series = [](qint64 first, qint64 last) {
        return ConfigComparison::tr("scenes %1–%2").arg(first).arg(last);
    };
    for (const Run &run : fold(cells, series)) {
        out.add(Page::Programming, {afterScenes, 1, run.first},
                rangePlace(QT_TRANSLATE_NOOP("ConfigComparison", "program step %1"),
                           QT_TRANSLATE_NOOP("ConfigComparison", "program steps %1–%2"), run.first,
                           run.last),
                QString(), run.oldText, run.newText, parts);
    }
}

void compareSettings(const DimmerConfig &a, const DimmerConfig &b, Collector &out)
{
    // order counts every field, differing or not, so each field keeps a fixed key and lines follow
    // the order of the calls below.
    int order = 0;
    const auto field = [&](const QString &name, const QString &x, const QString &y) {
        if (x != y)
            out.add(Page::Settings, {0, order, 0}, QString(), name, x, y, GeneralPart);
        ++order;
    };
    const auto number = [](int n) { return QString::number(n); };
    // Modes count from 1 (the editor shows entry mode - 1).
    const auto fanMode = [](int mode) {
        return mode >= 1 && mode <= 3 ? ConfigComparison::tr(FanModeNames[mode - 1])
                                      : QString::number(mode);
    };

    field(ConfigComparison::tr("fan mode"), fanMode(a.fancfg.mode), fanMode(b.fancfg.mode));
    field(ConfigComparison::tr("fan min"), number(a.fancfg.min), number(b.fancfg.min));
    field(ConfigComparison::tr("fan max"), number(a.fancfg.max), number(b.fancfg.max));
    field(ConfigComparison::tr("screensaver"), onOff(a.lcdcfg.active), onOff(b.lcdcfg.active));
    field(ConfigComparison::tr("screensaver after"),
          ConfigComparison::tr("%1 min").arg(a.lcdcfg.saverMin),
          ConfigComparison::tr("%1 min").arg(b.lcdcfg.saverMin));
    field(ConfigComparison::tr("start screen"), screenText(a.lcdcfg.screen),
          screenText(b.lcdcfg.screen));
    field(ConfigComparison::tr("IP"), addressText(a.ip), addressText(b.ip));
    field(ConfigComparison::tr("mask"), addressText(a.netmask), addressText(b.netmask));
    field(ConfigComparison::tr("gateway"), addressText(a.gateway), addressText(b.gateway));
    // One line per Art-Net input; an input missing from one list shows as "(none)".
    for (int i = 0; i < DimmerConfig::ArtnetCount; ++i) {
        const bool inA = i < a.artnet.size();
        const bool inB = i < b.artnet.size();
        field(ConfigComparison::tr(UniverseNames[i]),
              inA ? universeText(a.artnet.at(i)) : ConfigComparison::tr("(none)"),
              inB ? universeText(b.artnet.at(i)) : ConfigComparison::tr("(none)"));
    }
    field(ConfigComparison::tr("use passwords"), onOff(a.passwords), onOff(b.passwords));
    // Passwords are compared as text; in WireFields mode they have already become their decimal
    // wire values.
    field(ConfigComparison::tr("administrator password"), a.admin, b.admin);
    field(ConfigComparison::tr("expert password"), a.expert, b.expert);
    field(ConfigComparison::tr("user password"), a.user, b.user);
    field(ConfigComparison::tr("no signal action"), tableName(NoSignalNames, a.nosignalaction),
          tableName(NoSignalNames, b.nosignalaction));
    field(ConfigComparison::tr("no signal scene"), number(a.nosignalscene),
          number(b.nosignalscene));
}

void compareCurves(const DimmerConfig &a, const DimmerConfig &b, Collector &out)
{
    // Only curves present in both lists are compared.
    const int count = qMin(a.curves.size(), b.curves.size());
    for (int k = 0; k < count; ++k) {
        const CurveConfig &x = a.curves.at(k);
        const CurveConfig &y = b.curves.at(k);
        if (x == y)
            continue;
        const QString curve = ConfigComparison::tr("curve %1").arg(settingsCurveName(k));
        const QList<ConfigPart> parts{ConfigPart{ConfigPart::Curve, k}};
        const int curveKey = 1 + k; // after the other settings, in the order of the list

        // Set points, as the point controls show them: X, then Y in percent.
        const int points = qMax(x.setpoints.size(), y.setpoints.size());
        // X and Y are folded as separate rows; the key's third element, 2 * first point + axis,
        // puts the X line of a run before its Y line.
        for (int axis = 0; axis < 2; ++axis) {
            QList<Cell> cells;
            for (int p = 0; p < points; ++p) {
                const auto text = [axis](const QList<CurvePoint> &list, int p) {
                    if (p >= list.size())
                        return ConfigComparison::tr("(none)");
                    return axis == 0 ? QString::number(list.at(p).x)
                                     : ConfigComparison::tr("%1 %").arg(list.at(p).y);
                };
                const QString from = text(x.setpoints, p);
                const QString to = text(y.setpoints, p);
                if (from != to)
                    cells.append(textCell(p + 1, from, to));
            }
            for (const Run &run : fold(cells)) {
                const QString place = joinPlaces(
                    curve, rangePlace(QT_TRANSLATE_NOOP("ConfigComparison", "point %1"),
                                      QT_TRANSLATE_NOOP("ConfigComparison", "points %1–%2"),
                                      run.first, run.last));
                out.add(Page::Settings, {curveKey, 0, 2 * run.first + axis}, place,
                        axis == 0 ? QStringLiteral("X") : QStringLiteral("Y"), run.oldText,
                        run.newText, parts);
            }
        }

        // Output values: each run of differing input levels in one line, with
        // the outputs at its two ends.
        const int levels = qMax(x.values.size(), y.values.size());
        // Walks the output values, skips equal levels and reports each longest run of differing
        // levels in one line; a level that one list lacks counts as differing. Input levels are
        // numbered from 0 here, while set points count from 1.
        int level = 0;
        while (level < levels) {
            const auto differs = [&](int i) {
                return i >= x.values.size() || i >= y.values.size() ||
                       x.values.at(i) != y.values.at(i);
            };
            if (!differs(level)) {
                ++level;
                continue;
            }
            int end = level;
            while (end + 1 < levels && differs(end + 1))
                ++end;
            const auto side = [&](const QList<quint16> &values) {
                const auto text = [&](int i) {
                    return i < values.size() ? tenthsText(values.at(i))
                                             : ConfigComparison::tr("(none)");
                };
                // A side shows one value when it stays the same across the run, or else its values
                // at the two ends: outputs 0 to 1000 over inputs 0–255 show as "0 % … 100 %".
                bool constant = true;
                for (int i = level + 1; i <= end && constant; ++i)
                    constant = text(i) == text(level);
                return constant ? text(level)
                                : ConfigComparison::tr("%1 … %2").arg(text(level), text(end));
            };
            const QString place =
                joinPlaces(curve, rangePlace(QT_TRANSLATE_NOOP("ConfigComparison", "input %1"),
                                             QT_TRANSLATE_NOOP("ConfigComparison", "inputs %1–%2"),
                                             level, end));
            out.add(Page::Settings, {curveKey, 1, level}, place, ConfigComparison::tr("output"),
                    side(x.values), side(y.values), parts);
            level = end + 1;
        }
    }
}

} // namespace

// Scene blocks are numbered from 1 and name the scenes they hold: index 1 gives "scene block 2
// (scenes 33–64)". General and any kind not listed read as general settings.
QString ConfigPart::text() const
{
    switch (kind) {
    case SceneBlock:
        return ConfigComparison::tr("scene block %1 (scenes %2–%3)")
            .arg(index + 1)
            .arg(index * ConfigCodec::ScenesPerBlock + 1)
            .arg((index + 1) * ConfigCodec::ScenesPerBlock);
    case Program:
        return ConfigComparison::tr("program");
    case Curve:
        return ConfigComparison::tr("curve %1").arg(settingsCurveName(index));
    case General:
        break;
    }
    return ConfigComparison::tr("general settings");
}

QString ConfigDifference::pageName(Page page)
{
    // Any page value not named above falls through to Settings.
    switch (page) {
    case Devices:
        return ConfigComparison::tr("Devices");
    case Channels:
        return ConfigComparison::tr("Channels");
    case Programming:
        return ConfigComparison::tr("Programming");
    case Settings:
        break;
    }
    return ConfigComparison::tr("Settings");
}

QString ConfigDifference::text() const
{
    // Builds "page, place: field old → new", leaving out the place or the field when it is empty,
    // e.g. "Settings: fan min 20 → 30".
    const QString where =
        place.isEmpty() ? pageName(page)
                        : ConfigComparison::tr("%1, %2", "page, place").arg(pageName(page), place);
    if (field.isEmpty())
        return ConfigComparison::tr("%1: %2 → %3").arg(where, oldValue, newValue);
    return ConfigComparison::tr("%1: %2 %3 → %4").arg(where, field, oldValue, newValue);
}

ConfigComparison::ConfigComparison(const DimmerConfig &before, const DimmerConfig &after, Mode mode)
{
    // In WireFields mode, both sides are first reduced to what the encoders would send, so an edit
    // lost in encoding, such as a name cut to its field or a refused password, makes no line.
    const DimmerConfig a = mode == WireFields ? wireForm(before) : before;
    const DimmerConfig b = mode == WireFields ? wireForm(after) : after;
    Collector out;
    // Output order comes from the Collector, by page and then key, not from the order of these
    // calls.
    compareDevice(a, b, out);
    compareChannels(a, b, out);
    compareScenes(a, b, out);
    compareProgram(a, b, out);
    compareSettings(a, b, out);
    compareCurves(a, b, out);
    m_differences = out.result();
}

QStringList ConfigComparison::lines() const
{
    QStringList result;
    for (const ConfigDifference &d : m_differences)
        result.append(d.text());
    return result;
}

QList<ConfigPart> ConfigComparison::parts() const
{
    // Takes each distinct part once and then sorts, giving the set of blocks affected by these
    // differences.
    QList<ConfigPart> result;
    for (const ConfigDifference &d : m_differences) {
        for (const ConfigPart &part : d.parts) {
            if (!result.contains(part))
                result.append(part);
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

DimmerConfig ConfigComparison::wireForm(const DimmerConfig &config)
{
    // Applies, field by field, the conversions the encoders and decoders make, so that comparing
    // two wire forms shows only what a round trip through the dimmer would keep.
    DimmerConfig wire = config;

    // General block.
    wire.name = [&] {
        // The name as encodeNameField stores it and decodeGeneralBlock reads it back: cut to
        // NameBytes and ended at the first NUL.
        const QByteArray field = encodeNameField(config.name);
        const int nul = field.indexOf('\0');
        return QString::fromLatin1(nul < 0 ? field : field.left(nul));
    }();
    // Text that passwordValue refuses becomes "0", as wirePassword sends it; valid text loses its
    // leading zeros, so "007" becomes "7".
    const auto password = [](const QString &text) {
        quint16 value = 0;
        passwordValue(text, value);
        return QString::number(value);
    };
    wire.admin = password(config.admin);
    wire.expert = password(config.expert);
    wire.user = password(config.user);
    // Rebuilds each address from its 32-bit IPv4 value, as the address writer and reader do.
    const auto ipv4 = [](const QHostAddress &address) {
        return QHostAddress(address.toIPv4Address());
    };
    wire.ip = ipv4(config.ip);
    wire.netmask = ipv4(config.netmask);
    wire.gateway = ipv4(config.gateway);
    // address follows ip, as decodeGeneralBlock sets it.
    wire.address = wire.ip;
    // The reserved bytes become ReservedCount zeros, the bytes encodeGeneralBlock writes.
    wire.reserved = QList<quint8>();
    for (int i = 0; i < DimmerConfig::ReservedCount; ++i)
        wire.reserved.append(0);
    // These ints travel as single bytes, so only their low 8 bits survive: a merge value of 260
    // compares as 4.
    wire.lcdcfg.screen = quint8(config.lcdcfg.screen);
    for (ChannelConfig &channel : wire.channels) {
        channel.merge = quint8(channel.merge);
        channel.curve = quint8(channel.curve);
        channel.preheat = quint8(channel.preheat);
    }

    // Program block: the step count in one byte, at most 64 slots.
    const int steps = qMin(int(quint8(config.programscenes.size())), DimmerConfig::MaxProgramSteps);
    // The step count as the count byte holds it, capped at MaxProgramSteps: 300 steps give a byte
    // of 44, so 44 steps are kept.
    wire.programscenes = config.programscenes.mid(0, steps);

    // Curve blocks: 256 values and, for the user curves only, 13 set points;
    // a dimmer keeps the set points of its built-in curves fixed.
    for (int k = 0; k < wire.curves.size(); ++k) {
        CurveConfig &curve = wire.curves[k];
        // Values are cut or zero-padded to ValueCount, the number decodeCurveBlock reads back.
        curve.values = curve.values.mid(0, CurveConfig::ValueCount);
        while (curve.values.size() < CurveConfig::ValueCount)
            curve.values.append(0);
        // Built-in curves take their default set points, as decodeCurveBlock keeps them.
        if (k < ChannelConfig::CurveUser1) {
            curve.setpoints = DimmerConfig::defaultCurve(k).setpoints;
            continue;
        }
        curve.setpoints = curve.setpoints.mid(0, ConfigCodec::CurveSetpointCount);
        // Padding repeats the last set point. With no set points, it uses a point at input 255
        // whose Y is the output value in tenths divided by ten: a value of 1000 gives (255, 100).
        CurvePoint last{255, quint16(curve.values.value(255) / 10)};
        if (!curve.setpoints.isEmpty())
            last = curve.setpoints.last();
        while (curve.setpoints.size() < ConfigCodec::CurveSetpointCount)
            curve.setpoints.append(last);
    }
    return wire;
}
