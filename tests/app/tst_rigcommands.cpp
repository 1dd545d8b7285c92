// The rig as a whole in the main window: "Apply to other entries…" from the
// Channels and Settings pages, the "Rig patch…" overview over every entry
// of the list, and the patch sheets of the File menu. Driven through the
// widgets, as a user would; the boxes are answered from a timer.

#include "applytoothersdialog.h"
#include "appsetup.h"
#include "confighistory.h"
#include "configlist.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "rigcommands.h"
#include "rigpatchwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

#include <memory>

namespace {

// Upper bound, in milliseconds, for WAIT_FOR_BOXES: if a box never shows up or is never answered,
// the test fails after 20 seconds instead of hanging.
constexpr int BoxTimeoutMs = 20000;

// Finds a child of any depth by object name. qFatal stops the whole run when the name is missing,
// so a renamed widget fails loudly rather than being dereferenced as null later.
template <typename T>
T *widget(QObject *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no widget %s", qPrintable(name));
    return w;
}

// The window's actions are its children too, so they are found by object name like any widget.
QAction *action(QObject *window, const char *name)
{
    return widget<QAction>(window, QString::fromLatin1(name));
}

// Every other field keeps the DimmerConfig default; the preview expectations in the channel test
// read those defaults on the untouched target, such as curve Linear and fan max 60.
DimmerConfig config(const QString &name, const char *ip)
{
    DimmerConfig c;
    c.name = name;
    c.ip = QHostAddress(QString::fromLatin1(ip));
    return c;
}

// True only if the file opens and every byte is written, so a short write counts as a failure; the
// file is closed when the QFile goes out of scope.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The channel grid is six columns wide and numbered from 1 row by row: channel 3 is row 0, column
// 2, and channel 13 is row 2, column 0. The click lands in the centre of the item's rectangle, and
// Shift extends the selection.
void clickChannel(QWidget *window, int number, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto *table = widget<QTableWidget>(window, QStringLiteral("tWChannels"));
    QTableWidgetItem *item = table->item((number - 1) / 6, (number - 1) % 6);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                      table->visualItemRect(item).center());
}

// Ticks the rows of the dialog's entry list whose text starts with one of `labels`.
void tickTargets(QWidget *dialog, const QStringList &labels)
{
    // Matching is by prefix because a row carries more than the entry name, as in "Target
    // [Local]"; a label that prefixes several rows ticks each of them, and rows that match nothing
    // keep their state.
    auto *list = widget<QListWidget>(dialog, QStringLiteral("lWTargets"));
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        for (const QString &label : labels) {
            if (item->text().startsWith(label))
                item->setCheckState(Qt::Checked);
        }
    }
}

// The settings "Apply to other entries…" never copies.
struct Identity
{
    // The name, the three addresses and each channel's patch offsets, in channel order.
    QString name;
    QHostAddress ip, netmask, gateway;
    QList<QList<quint16>> offsets;
    // Only the offsets are taken from each channel; the other channel settings may change without
    // breaking equality.
    explicit Identity(const DimmerConfig &c)
        : name(c.name), ip(c.ip), netmask(c.netmask), gateway(c.gateway)
    {
        for (const ChannelConfig &channel : c.channels)
            offsets.append(channel.offsets);
    }
    // Two snapshots are equal only when every field matches, including the offsets of every
    // channel.
    bool operator==(const Identity &o) const
    {
        return name == o.name && ip == o.ip && netmask == o.netmask && gateway == o.gateway &&
               offsets == o.offsets;
    }
};

} // namespace

// Polls until the answerer has handled every box it expects, then requires that it recorded no
// errors; its report is printed both on timeout and on error.
#define WAIT_FOR_BOXES(answerer)                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((answerer).done(), qPrintable((answerer).report()), BoxTimeoutMs);   \
    QVERIFY2((answerer).errors().isEmpty(), qPrintable((answerer).report()))

// Each test slot builds its own MainWindow, and init and cleanup give each slot fresh settings and
// a fresh directory for the config files it opens.
class TestRigCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every slot, so the application setup is shared by all tests.
    void initTestCase();
    void init();
    void cleanup();

    void menus();
    void applyChannelSettingsToTickedEntries();
    void applyEveryPartKeepsPatchAndIdentity();
    void applyWithoutOtherEntries();
    void overviewMarksAndSummary_data();
    void overviewMarksAndSummary();
    void overviewFiltersAndFollowsTheList();
    void doubleClickOpensTheChannel();
    void exportCsv();
    void exportPatchSheetPdf_data();
    void exportPatchSheetPdf();
    void printAsksThePrintDialog();

private:
    RigPatchWindow *openOverview(MainWindow &window);
    QString writeConfig(const DimmerConfig &c);
    bool openEntry(MainWindow &window, const DimmerConfig &c);
    ConfigList::Id idOf(MainWindow &window, const QString &name);
    void showWindow(MainWindow &window);

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_fileCounter = 0;
};

void TestRigCommands::initTestCase()
{
    AppSetup::configureApplication(*qApp);
}

void TestRigCommands::init()
{
    // Clearing comes first so that no setting left by an earlier slot is seen; savePath is then
    // set again to the new directory.
    QSettings().clear();
    // QTemporaryDir replaces the XXXXXX with random characters, so each slot gets a new directory.
    m_dir.reset(new QTemporaryDir(QDir::tempPath() + "/zq707-rig-XXXXXX"));
    QVERIFY(m_dir->isValid());
    QSettings().setValue(QStringLiteral("savePath"), m_dir->path());
}

void TestRigCommands::cleanup()
{
    // Dropping the QTemporaryDir removes the directory together with the files written into it.
    m_dir.reset();
}

QString TestRigCommands::writeConfig(const DimmerConfig &c)
{
    // The counter is not reset in init, so file names stay unique through the run: entry1.cfg707,
    // entry2.cfg707, and so on. An empty string signals a failed write.
    const QString path = m_dir->filePath(QStringLiteral("entry%1.cfg707").arg(++m_fileCounter));
    return writeFile(path, c.toJson()) ? path : QString();
}

bool TestRigCommands::openEntry(MainWindow &window, const DimmerConfig &c)
{
    const QString path = writeConfig(c);
    // An empty path short-circuits, so openConfigFile is never asked to open a file that was not
    // written.
    return !path.isEmpty() && window.openConfigFile(path);
}

// Linear search by name over the list's ids; the first match wins, and NoEntry comes back when no
// entry has that name.
ConfigList::Id TestRigCommands::idOf(MainWindow &window, const QString &name)
{
    ConfigList *list = window.configList();
    for (const ConfigList::Id id : list->ids()) {
        if (list->record(id).name == name)
            return id;
    }
    return ConfigList::NoEntry;
}

void TestRigCommands::showWindow(MainWindow &window)
{
    window.resize(1000, 767);
    window.show();
    QApplication::setActiveWindow(&window);
    // Waiting until the window is active makes the simulated mouse clicks that follow land on it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Switches to the second tab; the double-click test expects this index when the Channels page
    // is shown, and clickChannel needs that grid.
    widget<QTabWidget>(&window, QStringLiteral("tabWidget"))->setCurrentIndex(1);
}

// The rig commands sit in the File and Devices menus, the buttons on the pages.
void TestRigCommands::menus()
{
    MainWindow window;
    const QList<QAction *> file = widget<QMenu>(&window, QStringLiteral("menuFile"))->actions();
    // The patch-sheet actions are located relative to Exit: Print three places above it, Export
    // two above, then a separator directly above Exit.
    const int exit = file.indexOf(action(&window, "actionExit"));
    QCOMPARE(file.indexOf(action(&window, "actionPrintPatchSheet")), exit - 3);
    QCOMPARE(file.indexOf(action(&window, "actionExportPatchSheet")), exit - 2);
    QVERIFY(file.at(exit - 1)->isSeparator());
    QCOMPARE(action(&window, "actionPrintPatchSheet")->text(), QString("Print patch sheet…"));
    QCOMPARE(action(&window, "actionExportPatchSheet")->text(), QString("Export patch sheet…"));
    const QList<QAction *> devices =
        widget<QMenu>(&window, QStringLiteral("menuDevices"))->actions();
    QVERIFY(devices.contains(action(&window, "actionRigPatch")));
    QCOMPARE(action(&window, "actionRigPatch")->text(), QString("Rig patch…"));
    // The buttons are on the editor pages, built when the Devices tab is first opened.
    widget<QTabWidget>(&window, QStringLiteral("tabWidget"))
        ->setCurrentWidget(widget<QWidget>(&window, QStringLiteral("tabDevices")));
    for (const char *button : {"pBApplyChannelsToOthers", "pBApplySettingsToOthers"})
        QCOMPARE(widget<QPushButton>(&window, QString::fromLatin1(button))->text(),
                 QString("Apply to other entries…"));
}

// From the Channels page: the selected channels' settings, with the fan and
// the no-signal action, go to the ticked entry only; its patch numbers stay,
// and one undo step of its own history gives it back as it was.
void TestRigCommands::applyChannelSettingsToTickedEntries()
{
    MainWindow window;
    showWindow(window);
    DimmerConfig source = config("Source", "10.0.0.1");
    // The first three channels get values that differ from the defaults, plus distinct DMX1
    // offsets 101 to 103, so the test can see both that the settings travel and that the patch
    // does not.
    for (int i = 0; i < 3; ++i) {
        ChannelConfig &channel = source.channels[i];
        channel.merge = ChannelConfig::MERGE_HIGH;
        channel.curve = ChannelConfig::CurveExponential;
        channel.preheat = ChannelConfig::PreheatL4;
        channel.maxvoltage = 90;
        channel.maxcurrent = 10;
        channel.precision = 1;
        channel.offsets[ChannelConfig::DMX1] = quint16(101 + i);
    }
    // Channel 4 differs too, so any copy beyond the selected range would show up on the target.
    source.channels[3].merge = ChannelConfig::MERGE_LAST; // not selected: stays behind
    source.fancfg.max = 50;
    source.nosignalaction = 2;
    source.nosignalscene = 7;
    // The Art-Net part is changed but never ticked in the dialog, and it must stay as the target
    // had it.
    source.artnet[0].subnet = 3; // not chosen
    const DimmerConfig target = config("Target", "10.0.0.2");
    const DimmerConfig other = config("Other", "10.0.0.3");
    QVERIFY(openEntry(window, target));
    QVERIFY(openEntry(window, other));
    // Source is opened last and becomes the current entry, as checked below; the dialog's source
    // is the current entry.
    QVERIFY(openEntry(window, source));
    ConfigList *list = window.configList();
    const ConfigList::Id sourceId = idOf(window, "Source");
    const ConfigList::Id targetId = idOf(window, "Target");
    const ConfigList::Id otherId = idOf(window, "Other");
    QCOMPARE(list->currentId(), sourceId);

    clickChannel(&window, 1);
    // Clicking channel 1 and then Shift-clicking channel 3 selects channels 1 to 3, which the
    // dialog shows as "(1–3)".
    clickChannel(&window, 3, Qt::ShiftModifier);
    QStringList preview;
    QString summary;
    ModalAnswerer answerer;
    // The callback runs while the modal dialog is open; it ticks the parts and the target, records
    // the preview, and presses Apply.
    answerer.expect("Apply to other entries", QString(), [&](QWidget *dialog) {
        QVERIFY(widget<QCheckBox>(dialog, "cBChannels")->isChecked());
        QCOMPARE(widget<QCheckBox>(dialog, "cBChannels")->text(),
                 QString("Selected channels (1–3): merge, curve, preheat, limits and double "
                         "precision"));
        // Apply stays disabled until at least one target entry is ticked.
        QVERIFY(!widget<QPushButton>(dialog, "pBApply")->isEnabled()); // nothing ticked yet
        widget<QCheckBox>(dialog, "cBFan")->setChecked(true);
        widget<QCheckBox>(dialog, "cBNoSignal")->setChecked(true);
        tickTargets(dialog, {"Target"});
        auto *apply = qobject_cast<ApplyToOthersDialog *>(dialog);
        // The preview and summary are read after the fan, no-signal and target choices, so they
        // describe exactly what Apply will do.
        preview = apply->previewLines();
        summary = apply->summaryText();
        QTest::mouseClick(widget<QPushButton>(dialog, "pBApply"), Qt::LeftButton);
    });
    // This click opens the modal dialog; the answerer handles it from its timer while the click is
    // still running.
    QTest::mouseClick(widget<QPushButton>(&window, "pBApplyChannelsToOthers"), Qt::LeftButton);
    WAIT_FOR_BOXES(answerer);

    QCOMPARE(summary, QString("Applying changes these settings on 1 entry:"));
    // One heading per target, then an indented line for each value that differs; the Art-Net
    // change is missing because it was not chosen, and the offsets are missing because the patch
    // is never copied.
    QCOMPARE(preview,
             QStringList({"Target [Local]", "    Channels, channels 1–3: merge DMX1 → HIGH",
                          "    Channels, channels 1–3: curve Linear → Exponential",
                          "    Channels, channels 1–3: preheat OFF → Level 3",
                          "    Channels, channels 1–3: power 100 % → 90 %",
                          "    Channels, channels 1–3: max current 16 A → 10 A",
                          "    Channels, channels 1–3: double precision off → on",
                          "    Settings: fan max 60 → 50",
                          "    Settings: no signal action OFF → SLOW TURN OFF",
                          "    Settings: no signal scene 1 → 7"}));

    const DimmerConfig after = list->record(targetId);
    for (int i = 0; i < 3; ++i) {
        // The expected channel is Source's channel with Target's own offsets put back.
        ChannelConfig expected = source.channels.at(i);
        expected.offsets = target.channels.at(i).offsets;
        QVERIFY2(after.channels.at(i) == expected, qPrintable(QString::number(i)));
    }
    // Channels 4 to 24 must come through unchanged, including the merge mode that differs on
    // channel 4.
    for (int i = 3; i < DimmerConfig::ChannelCount; ++i)
        QVERIFY(after.channels.at(i) == target.channels.at(i));
    QCOMPARE(after.fancfg.max, quint8(50));
    QCOMPARE(after.nosignalaction, quint8(2));
    QCOMPARE(after.nosignalscene, quint8(7));
    QVERIFY(after.artnet == target.artnet);
    QVERIFY(Identity(after) == Identity(target));
    QVERIFY(list->isChanged(targetId));
    // Other was not ticked: its record and its changed flag stay as they were. Source, the one
    // applied from, is not modified either.
    QVERIFY(list->record(otherId) == other);
    QVERIFY(!list->isChanged(otherId));
    QVERIFY(list->record(sourceId) == source);

    // Each entry has its own undo stack; the apply lands as one command on Target's stack only,
    // and its text names the source.
    QUndoStack *stack = window.history()->stack(targetId);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->undoText(), QString("apply from Source [Local]"));
    QCOMPARE(window.history()->stack(otherId)->count(), 0);
    // One undo brings back the exact record and also clears the changed flag.
    stack->undo();
    QVERIFY(list->record(targetId) == target);
    QVERIFY(!list->isChanged(targetId));
}

// From the Settings page with every part chosen and every entry ticked:
// each target takes all of it but keeps its name, addresses and patch.
void TestRigCommands::applyEveryPartKeepsPatchAndIdentity()
{
    MainWindow window;
    showWindow(window);
    DimmerConfig source = config("Source", "10.0.1.1");
    // Every part of the source gets a value that differs from the defaults, so each part copied
    // can be seen on the targets.
    source.netmask = QHostAddress("255.255.0.0");
    source.gateway = QHostAddress("10.0.0.254");
    for (ChannelConfig &channel : source.channels) {
        channel.merge = ChannelConfig::MERGE_UNIVERSA;
        // The Art-Net 1 offset belongs to the patch and must not reach the targets.
        channel.offsets[ChannelConfig::Artnet1] = 300;
    }
    source.fancfg = {1, 20, 80};
    source.lcdcfg.active = true;
    source.lcdcfg.saverMin = 9;
    source.artnet[1] = {2, 4};
    source.curves[5].values[3] = 777;
    source.scenes[4].channels[2] = 200;
    source.programscenes = {1, 2, 3};
    source.nosignalaction = 3;
    QList<DimmerConfig> targets;
    for (int i = 0; i < 2; ++i) {
        DimmerConfig t =
            config(QStringLiteral("Target %1").arg(i + 1), i == 0 ? "10.0.1.2" : "10.0.1.3");
        // Each target's DMX1 patch is moved up by 24 for the first target and 48 for the second,
        // so a kept patch can be told apart from a copied or default one.
        for (ChannelConfig &channel : t.channels)
            channel.offsets[ChannelConfig::DMX1] = quint16(channel.offsets.at(0) + 24 * (i + 1));
        targets.append(t);
        QVERIFY(openEntry(window, t));
    }
    QVERIFY(openEntry(window, source));
    // Opening the dialog from the Settings page, where it starts with no part chosen.
    widget<QTabWidget>(&window, "tabEdit")
        ->setCurrentWidget(widget<QWidget>(&window, "tabSettings"));
    // Only channel 1 is selected, so only channel 1 takes the channel settings, as checked below.
    clickChannel(&window, 1);

    ModalAnswerer answerer;
    answerer.expect("Apply to other entries", QString(), [&](QWidget *dialog) {
        // From the Settings page nothing is chosen at first.
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        widget<QCheckBox>(dialog, "cBChannels")->setChecked(true);
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            box->setChecked(true);
        // Ticks every entry in the list, which here is both targets.
        QTest::mouseClick(widget<QPushButton>(dialog, "pBTickAll"), Qt::LeftButton);
        QTest::mouseClick(widget<QPushButton>(dialog, "pBApply"), Qt::LeftButton);
    });
    QTest::mouseClick(widget<QPushButton>(&window, "pBApplySettingsToOthers"), Qt::LeftButton);
    WAIT_FOR_BOXES(answerer);

    ConfigList *list = window.configList();
    for (const DimmerConfig &target : targets) {
        const ConfigList::Id id = idOf(window, target.name);
        const DimmerConfig after = list->record(id);
        // Name, addresses and patch survive even with every part chosen.
        QVERIFY(Identity(after) == Identity(target));
        QCOMPARE(after.channels.at(0).merge, int(ChannelConfig::MERGE_UNIVERSA));
        // Only the selected channel takes the channel settings.
        QCOMPARE(after.channels.at(1).merge, target.channels.at(1).merge);
        QVERIFY(after.fancfg == source.fancfg);
        QVERIFY(after.lcdcfg == source.lcdcfg);
        QVERIFY(after.artnet == source.artnet);
        QVERIFY(after.curves == source.curves);
        QVERIFY(after.scenes == source.scenes);
        QCOMPARE(after.programscenes, source.programscenes);
        QCOMPARE(after.nosignalaction, source.nosignalaction);
        QVERIFY(list->isChanged(id));
        // Each target gets exactly one undo step, and undoing it restores that target as it was
        // opened.
        QCOMPARE(window.history()->stack(id)->count(), 1);
        window.history()->stack(id)->undo();
        QVERIFY(list->record(id) == target);
    }
}

// A list of one entry has nowhere to apply to.
void TestRigCommands::applyWithoutOtherEntries()
{
    MainWindow window;
    showWindow(window);
    QVERIFY(openEntry(window, config("Alone", "10.0.2.1")));
    ModalAnswerer answerer;
    // With a single entry no dialog opens, only this message box, which is answered with Ok.
    answerer.expect("Apply to other entries", "The list holds no other entry to apply settings to.",
                    ModalAnswerer::press(QMessageBox::Ok));
    QTest::mouseClick(widget<QPushButton>(&window, "pBApplyChannelsToOthers"), Qt::LeftButton);
    WAIT_FOR_BOXES(answerer);
}

RigPatchWindow *TestRigCommands::openOverview(MainWindow &window)
{
    // The overview is found as a child of the main window. The result is null when none is found
    // or when it never becomes exposed, and the callers verify that.
    action(&window, "actionRigPatch")->trigger();
    auto *overview = window.findChild<RigPatchWindow *>();
    if (overview && !QTest::qWaitForWindowExposed(overview))
        return nullptr;
    return overview;
}

namespace {

// A row as the tests name it: "DMX1 24 Left 24 doubled".
QString rowText(const RigPatch::Row &row)
{
    // Fields are joined by spaces, and trimmed() removes the trailing space left when the problem
    // word is empty.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(row.input)
        .arg(row.address)
        .arg(row.dimmer)
        .arg(row.channel)
        .arg(RigPatch::problemWord(row.problem))
        .trimmed();
}

QStringList shownRows(RigPatchWindow *overview)
{
    auto *table = widget<QTableView>(overview, QStringLiteral("tVPatch"));
    QStringList rows;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            cells << table->model()->index(row, column).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

DimmerConfig patched(const QString &name, const char *ip, int merge, int dmx1From)
{
    DimmerConfig c = config(name, ip);
    // Every channel gets the same merge mode, and every input offset of channel i is dmx1From + i.
    // With dmx1From 24, for example, the channels sit on addresses 24 to 47 of each input.
    for (int i = 0; i < DimmerConfig::ChannelCount; ++i) {
        c.channels[i].merge = merge;
        for (int input = 0; input < ChannelConfig::OffsetCount; ++input)
            c.channels[i].offsets[input] = quint16(dmx1From + i);
    }
    return c;
}

} // namespace

void TestRigCommands::overviewMarksAndSummary_data()
{
    // Each row gives the entries to open, the expected summary line for each input, and the
    // problem rows in rowText form and in order.
    QTest::addColumn<QList<DimmerConfig>>("rig");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<QStringList>("problems");

    // Two racks on one DMX line whose blocks overlap by one address.
    QTest::newRow("doubled across two dimmers")
        << QList<DimmerConfig>{patched("Left", "10.0.3.1", ChannelConfig::MERGE_DMX1, 1),
                               patched("Right", "10.0.3.2", ChannelConfig::MERGE_DMX1, 24)}
        << QStringList{"DMX1: 47 addresses used, 1 doubled", "DMX2: 0 addresses used"}
        << QStringList{"DMX1 24 Left 24 doubled", "DMX1 24 Right 1 doubled"};

    // A copy of Left's layout on addresses 1 to 24, with two channels moved.
    DimmerConfig old = patched("Old", "10.0.3.3", ChannelConfig::MERGE_DMX1, 1);
    // Channels 3 and 4 go to 0 and 600; both count as out of range, leaving 24 − 2 = 22 addresses
    // used.
    old.channels[2].offsets[ChannelConfig::DMX1] = 0;
    old.channels[3].offsets[ChannelConfig::DMX1] = 600;
    QTest::newRow("patched to 0 and 600 in a file")
        << QList<DimmerConfig>{old}
        << QStringList{"DMX1: 22 addresses used, 2 channels out of range", "DMX2: 0 addresses used"}
        << QStringList{"DMX1 0 Old 3 out of range", "DMX1 600 Old 4 out of range"};

    // Near A takes Art-Net 1 addresses 1 to 24 and Near B takes 25 to 48, 48 with no overlap. Far,
    // set on its own, is expected as Art-Net 6, and each of its 24 channels is marked.
    DimmerConfig lonely = patched("Far", "10.0.3.6", ChannelConfig::MERGE_UNIVERSA, 1);
    lonely.artnet[0] = {0, 5};
    QStringList lonelyRows;
    for (int channel = 1; channel <= DimmerConfig::ChannelCount; ++channel)
        lonelyRows << QStringLiteral("Art-Net 6 %1 Far %1 lonely universe").arg(channel);
    QTest::newRow("an Art-Net universe of one dimmer only")
        << QList<DimmerConfig>{patched("Near A", "10.0.3.4", ChannelConfig::MERGE_UNIVERSA, 1),
                               patched("Near B", "10.0.3.5", ChannelConfig::MERGE_UNIVERSA, 25),
                               lonely}
        << QStringList{"DMX1: 0 addresses used", "DMX2: 0 addresses used",
                       "Art-Net 1: 48 addresses used",
                       "Art-Net 6: 24 addresses used, lonely universe"}
        << lonelyRows;

    // Channels 1-12 read DMX1 alone, 13-20 both DMX lines, 21-24 are ALWAYS ON.
    DimmerConfig mixed = patched("Mixed", "10.0.3.7", ChannelConfig::MERGE_DMX1, 1);
    // Indices 12 to 19 are channels 13 to 20; they count on both lines, so DMX1 uses 20 addresses
    // (channels 1 to 20) and DMX2 uses 8.
    for (int i = 12; i < 20; ++i)
        mixed.channels[i].merge = ChannelConfig::MERGE_ISA;
    // Channels 21 to 24, ALWAYS ON, count on neither DMX line, and no row is marked.
    for (int i = 20; i < 24; ++i)
        mixed.channels[i].merge = ChannelConfig::MERGE_ALWAYS_ON;
    QTest::newRow("merge modes that leave DMX2 out")
        << QList<DimmerConfig>{mixed}
        << QStringList{"DMX1: 20 addresses used", "DMX2: 8 addresses used"} << QStringList();
}

// The overview of the entries opened from files: the summary line of each
// input, and the rows marked, doubled in the warning look and the others in
// the error look.
void TestRigCommands::overviewMarksAndSummary()
{
    QFETCH(QList<DimmerConfig>, rig);
    QFETCH(QStringList, summary);
    QFETCH(QStringList, problems);
    MainWindow window;
    showWindow(window);
    for (const DimmerConfig &c : rig)
        QVERIFY(openEntry(window, c));
    RigPatchWindow *overview = openOverview(window);
    QVERIFY(overview);
    QCOMPARE(overview->windowTitle(), QString("Rig patch"));
    QCOMPARE(overview->summaryLines(), summary);
    QStringList marked;
    // The problem rows are compared in order, not as a set.
    for (const RigPatch::Row &row : overview->rig().problems())
        marked << rowText(row);
    QCOMPARE(marked, problems);

    auto *table = widget<QTableView>(overview, QStringLiteral("tVPatch"));
    // With no filter set, the table holds every row of the rig.
    QCOMPARE(table->model()->rowCount(), overview->rig().rows().size());
    // One set of background colours per problem kind, indexed by the value the model reports under
    // Qt::UserRole + 1; 0 stands for a row with no background.
    QSet<QRgb> looks[4];
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex index = table->model()->index(row, 0);
        const int problem = index.data(Qt::UserRole + 1).toInt();
        const QVariant background = index.data(Qt::BackgroundRole);
        looks[problem].insert(background.isValid() ? background.value<QBrush>().color().rgb() : 0);
        const QString word = table->model()->index(row, 5).data().toString();
        // Column 5 holds the word for the row's problem, empty for a row without one.
        QCOMPARE(word, RigPatch::problemWord(RigPatch::Problem(problem)));
    }
    const QRgb warning = QColor(0xff, 0xe5, 0x99).rgb();
    const QRgb error = QColor(0xf5, 0xb7, 0xb1).rgb();
    // A data row may have no rows of a given kind, so an empty set passes too; otherwise all rows
    // of that kind must share one look.
    QVERIFY(looks[int(RigPatch::Problem::None)].isEmpty() ||
            looks[int(RigPatch::Problem::None)] == QSet<QRgb>{0});
    QVERIFY(looks[int(RigPatch::Problem::Doubled)].isEmpty() ||
            looks[int(RigPatch::Problem::Doubled)] == QSet<QRgb>{warning});
    for (const RigPatch::Problem p :
         {RigPatch::Problem::OutOfRange, RigPatch::Problem::LonelyUniverse})
        QVERIFY(looks[int(p)].isEmpty() || looks[int(p)] == QSet<QRgb>{error});
}

// One input, only problems; an edit in the editor reaches the open overview.
void TestRigCommands::overviewFiltersAndFollowsTheList()
{
    MainWindow window;
    showWindow(window);
    // Left, on MERGE_HIGH, lists its 24 channels under each of the five inputs, and Right only
    // under DMX1; that gives 24 × 5 + 24 rows with no filter set.
    DimmerConfig left = patched("Left", "10.0.4.1", ChannelConfig::MERGE_HIGH, 1);
    QVERIFY(openEntry(window, left));
    QVERIFY(openEntry(window, patched("Right", "10.0.4.2", ChannelConfig::MERGE_DMX1, 25)));
    RigPatchWindow *overview = openOverview(window);
    QVERIFY(overview);
    auto *inputs = widget<QComboBox>(overview, QStringLiteral("cBInput"));
    QStringList names;
    for (int i = 0; i < inputs->count(); ++i)
        names << inputs->itemText(i);
    QCOMPARE(names,
             QStringList({"All inputs", "DMX1", "DMX2", "Art-Net 1", "Art-Net 2", "Art-Net 3"}));
    QCOMPARE(shownRows(overview).size(), 24 * 5 + 24);

    inputs->setCurrentIndex(inputs->findText("DMX2"));
    QStringList rows = shownRows(overview);
    QCOMPARE(rows.size(), 24);
    // Left's channel 1 is on address 1 of DMX2, because patched puts the same offset on every
    // input.
    QCOMPARE(rows.first(), QString("DMX2|1|Left [Local]|10.0.4.1|1|"));
    QCOMPARE(rows.filter(QRegularExpression("^DMX2\\|")).size(), 24);

    auto *onlyProblems = widget<QCheckBox>(overview, QStringLiteral("cBOnlyProblems"));
    QCOMPARE(onlyProblems->text(), QString("Only problems"));
    // Clicked as a user would, a few pixels in from its left edge and halfway down.
    QTest::mouseClick(onlyProblems, Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, onlyProblems->height() / 2));
    QVERIFY(onlyProblems->isChecked());
    // DMX2 has no problem rows, so the filtered table is empty.
    QVERIFY(shownRows(overview).isEmpty());

    // Channel 1 of Right moved onto Left's address 5 in the editor: the
    // overview shows the doubled address by itself.
    window.configList()->setCurrent(idOf(window, "Right"));
    clickChannel(&window, 1);
    widget<QSpinBox>(&window, QStringLiteral("sBDMX1"))->setValue(5);
    // Back to all inputs with "Only problems" still ticked; QTRY polls until the overview shows
    // the two doubled rows.
    inputs->setCurrentIndex(0);
    QTRY_COMPARE(shownRows(overview), QStringList({"DMX1|5|Left [Local]|10.0.4.1|5|doubled",
                                                   "DMX1|5|Right [Local]|10.0.4.2|1|doubled"}));
    // Right now uses 5 and 26 to 48, that is 1 + 23 addresses, and Left uses 1 to 24; of the 48
    // uses, one address is shared, so 47 are used and 1 is doubled.
    QCOMPARE(overview->summaryLines().first(), QString("DMX1: 47 addresses used, 1 doubled"));
}

// A double-click on a row shows its entry and channel on the Channels page.
void TestRigCommands::doubleClickOpensTheChannel()
{
    MainWindow window;
    showWindow(window);
    QVERIFY(openEntry(window, patched("Left", "10.0.5.1", ChannelConfig::MERGE_DMX1, 1)));
    // Left uses 1 to 24 and Right uses 20 to 43, so addresses 20 to 24 are doubled; Right's
    // channel 3 sits on 22.
    QVERIFY(openEntry(window, patched("Right", "10.0.5.2", ChannelConfig::MERGE_DMX1, 20)));
    // The main tab, the edit page and the current entry are all set away from the target, so the
    // double-click must change all three.
    widget<QTabWidget>(&window, QStringLiteral("tabWidget"))->setCurrentIndex(0);
    widget<QTabWidget>(&window, QStringLiteral("tabEdit"))->setCurrentIndex(2);
    window.configList()->setCurrent(idOf(window, "Left"));
    RigPatchWindow *overview = openOverview(window);
    QVERIFY(overview);
    // Only problem rows stay visible, so the row sought is among the doubled ones.
    widget<QCheckBox>(overview, QStringLiteral("cBOnlyProblems"))->setChecked(true);
    auto *table = widget<QTableView>(overview, QStringLiteral("tVPatch"));
    QStringList rows = shownRows(overview);
    const int row = rows.indexOf("DMX1|22|Right [Local]|10.0.5.2|3|doubled");
    QVERIFY2(row >= 0, qPrintable(rows.join('\n')));
    const QRect cell = table->visualRect(table->model()->index(row, 2));
    // A single click comes first, then the double-click, so the view gets the same click sequence
    // it would get from a user.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());

    QCOMPARE(window.configList()->currentId(), idOf(window, "Right"));
    QCOMPARE(widget<QTabWidget>(&window, QStringLiteral("tabWidget"))->currentIndex(), 1);
    QCOMPARE(widget<QTabWidget>(&window, QStringLiteral("tabEdit"))->currentWidget(),
             widget<QWidget>(&window, QStringLiteral("tabChannels")));
    auto *grid = widget<QTableWidget>(&window, QStringLiteral("tWChannels"));
    QCOMPARE(grid->selectedItems().size(), 1);
    QCOMPARE(grid->selectedItems().first()->text(), QString("3"));
    QCOMPARE(widget<QSpinBox>(&window, QStringLiteral("sBDMX1"))->value(), 22);
}

// The CSV holds the rows shown, in the columns of the client's CSV.
void TestRigCommands::exportCsv()
{
    MainWindow window;
    showWindow(window);
    // A comma in the name tests CSV quoting, and channel 1 at 700 is out of range; channels 2 to
    // 24 stay on 2 to 24, and Right's 24 to 47 share address 24.
    DimmerConfig comma = patched("Rack, left", "10.0.6.1", ChannelConfig::MERGE_DMX1, 1);
    comma.channels[0].offsets[ChannelConfig::DMX1] = 700;
    QVERIFY(openEntry(window, comma));
    QVERIFY(openEntry(window, patched("Right", "10.0.6.2", ChannelConfig::MERGE_DMX1, 24)));
    RigPatchWindow *overview = openOverview(window);
    QVERIFY(overview);

    const QString all = m_dir->filePath("all.csv");
    // Given without an extension, so the export must add ".csv", as the file opened later shows.
    const QString problems = m_dir->filePath("problems");
    ModalAnswerer answerer;
    // The answerer fills in the file dialog with this path.
    answerer.expect("Export rig patch as CSV", QString(), ModalAnswerer::chooseFile(all));
    QTest::mouseClick(widget<QPushButton>(overview, QStringLiteral("pBExportCsv")), Qt::LeftButton);
    WAIT_FOR_BOXES(answerer);
    // The second export runs with "Only problems" ticked, so the CSV follows the filter shown.
    widget<QCheckBox>(overview, QStringLiteral("cBOnlyProblems"))->setChecked(true);
    answerer.expect("Export rig patch as CSV", QString(), ModalAnswerer::chooseFile(problems));
    QTest::mouseClick(widget<QPushButton>(overview, QStringLiteral("pBExportCsv")), Qt::LeftButton);
    WAIT_FOR_BOXES(answerer);

    QFile allFile(all);
    QVERIFY(allFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(allFile.readAll()).split('\n');
    QCOMPARE(lines.first(), QString("input,address,dimmer,ip,channel,problem"));
    // The split yields the header, 48 rows and one empty string after the final newline.
    QCOMPARE(lines.size(), 1 + 24 + 24 + 1); // the header, 48 rows, the end of the last line
    QVERIFY(lines.contains("DMX1,700,\"Rack, left\",10.0.6.1,1,out of range"));
    QVERIFY(lines.contains("DMX1,2,\"Rack, left\",10.0.6.1,2,"));
    QFile problemsFile(problems + ".csv");
    QVERIFY(problemsFile.open(QIODevice::ReadOnly));
    // An exact comparison, which checks the order of the rows, the quoting and the newline at the
    // end.
    QCOMPARE(QString::fromUtf8(problemsFile.readAll()),
             QString("input,address,dimmer,ip,channel,problem\n"
                     "DMX1,24,\"Rack, left\",10.0.6.1,24,doubled\n"
                     "DMX1,24,Right,10.0.6.2,1,doubled\n"
                     "DMX1,700,\"Rack, left\",10.0.6.1,1,out of range\n"));
}

void TestRigCommands::exportPatchSheetPdf_data()
{
    // Whether to switch to Polish, and the paper size to pick in the paper box.
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QString>("paper");
    QTest::newRow("English, Letter") << false << "Letter";
    QTest::newRow("Polish, A4") << true << "A4";
}

// File → Export patch sheet…: the file, the paper, and a PDF whose text has
// a page per dimmer with its channel table, in the window's language.
void TestRigCommands::exportPatchSheetPdf()
{
    QFETCH(bool, polish);
    QFETCH(QString, paper);
    QTranslator translator;
    QTranslator qtTranslator;
    // The translators are installed before the window is built, so its texts come out in Polish.
    if (polish)
        AppSetup::installTranslators(*qApp, AppSetup::Language::Polish, translator, qtTranslator);
    MainWindow window;
    showWindow(window);
    // Left uses DMX1 101 to 124 with channel 7 moved to 333; Right uses 201 to 224.
    DimmerConfig left = patched("Left", "10.0.7.1", ChannelConfig::MERGE_DMX1, 101);
    left.channels[6].offsets[ChannelConfig::DMX1] = 333;
    QVERIFY(openEntry(window, left));
    QVERIFY(openEntry(window, patched("Right", "10.0.7.2", ChannelConfig::MERGE_DMX1, 201)));

    if (polish) {
        QCOMPARE(action(&window, "actionExportPatchSheet")->text(),
                 QString::fromUtf8("Eksportuj kartę krosowania…"));
        QCOMPARE(action(&window, "actionRigPatch")->text(),
                 QString::fromUtf8("Krosowanie zestawu…"));
        QCOMPARE(widget<QPushButton>(&window, "pBApplySettingsToOthers")->text(),
                 QString::fromUtf8("Zastosuj do innych pozycji…"));
    }
    const QString path = m_dir->filePath("sheets.pdf");
    ModalAnswerer answerer;
    // Two boxes are expected, one after the other: the file dialog, then the paper size choice.
    answerer.expect(polish ? QString::fromUtf8("Eksportuj kartę krosowania")
                           : QString("Export patch sheet"),
                    QString(), ModalAnswerer::chooseFile(path));
    answerer.expect(polish ? QString::fromUtf8("Rozmiar papieru") : QString("Paper size"),
                    polish ? QString::fromUtf8("Rozmiar papieru karty krosowania:")
                           : QString("Paper size of the patch sheet:"),
                    ModalAnswerer::chooseStartingWith(paper));
    action(&window, "actionExportPatchSheet")->trigger();
    WAIT_FOR_BOXES(answerer);
    // The translators are removed once the boxes are answered, so later slots run in English
    // again.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::removeTranslator(&qtTranslator);
    QVERIFY(QFile::exists(path));

    QProcess pdftotext;
    // Needs pdftotext on the PATH; "-" writes the text to standard output, and -layout keeps the
    // table columns lined up.
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    QVERIFY(pdftotext.waitForFinished(30000));
    QCOMPARE(pdftotext.exitCode(), 0);
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The rig sheet first, then the pages of each dimmer, which start with
    // its label and hold its channel table.
    QVERIFY2(text.trimmed().startsWith(polish ? QString::fromUtf8("Krosowanie zestawu")
                                              : QString("Rig patch")),
             qPrintable(text));
    // Each dimmer's pages start after a form feed with the entry's label; Left must come after the
    // rig sheet and before Right.
    const int leftStart = text.indexOf(QRegularExpression("\\f\\s*Left \\[Local\\]"));
    const int rightStart = text.indexOf(QRegularExpression("\\f\\s*Right \\[Local\\]"));
    QVERIFY2(leftStart > 0 && rightStart > leftStart, qPrintable(text));
    const QString leftPage = text.mid(leftStart, rightStart - leftStart);
    const QString rightPage = text.mid(rightStart);
    // Channel 7 shows its moved DMX1 address 333 and then 107, the value patched gave the next
    // input.
    QVERIFY2(leftPage.contains(QRegularExpression("\\n7 +333 +107 ")), qPrintable(leftPage));
    // Right's channel 24 shows 224 in both of the first two address columns.
    QVERIFY2(rightPage.contains(QRegularExpression("\\n24 +224 +224 ")), qPrintable(rightPage));
    QVERIFY2(leftPage.contains(polish ? QString::fromUtf8("Brak sygnału") : QString("No signal")),
             qPrintable(leftPage));

    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    QVERIFY(pdfinfo.waitForFinished(30000));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    // pdfinfo reports the page size with the paper name in parentheses.
    QVERIFY2(info.contains(paper == "A4" ? "(A4)" : "(letter)"), qPrintable(info));
}

// File → Print patch sheet… goes through the print dialog; Cancel prints
// nothing. An empty list has nothing to print.
void TestRigCommands::printAsksThePrintDialog()
{
    MainWindow window;
    showWindow(window);
    ModalAnswerer answerer;
    // With no entry open, the print command shows this message box instead of the print dialog.
    answerer.expect("Patch sheet", "The list holds no configuration to put on a patch sheet.",
                    ModalAnswerer::press(QMessageBox::Ok));
    action(&window, "actionPrintPatchSheet")->trigger();
    WAIT_FOR_BOXES(answerer);

    QVERIFY(openEntry(window, patched("Left", "10.0.8.1", ChannelConfig::MERGE_DMX1, 1)));
    // With an entry open, the print dialog appears, and rejecting it ends the command without a
    // further box.
    answerer.expect("Print patch sheet", QString(), ModalAnswerer::reject());
    action(&window, "actionPrintPatchSheet")->trigger();
    WAIT_FOR_BOXES(answerer);
}

// QTEST_MAIN creates the QApplication and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestRigCommands)
#include "tst_rigcommands.moc"
