// Undo and redo in the main window: every edit an editor page, Paste, Load,
// Rename or Revert makes is one step of the entry's own history; the Edit
// menu acts on the current entry's history and leaves its keys to a text
// field that has the focus. Driven through the widgets, as a user would.

#include "appsetup.h"
#include "confighistory.h"
#include "configlist.h"
#include "connectionmanager.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "sliderwidget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTranslator>
#include <QUndoStack>

#include <memory>

namespace {

// How long, in milliseconds, WAIT_FOR_BOXES waits for the expected boxes to be answered.
constexpr int BoxTimeoutMs = 20000;

// A record with a name, an `ip` and an `address`; the address defaults to the loopback address.
DimmerConfig config(const QString &name, const char *ip, const char *address = "127.0.0.1")
{
    DimmerConfig c;
    c.name = name;
    c.ip = QHostAddress(QString::fromLatin1(ip));
    c.address = QHostAddress(QString::fromLatin1(address));
    return c;
}

DeviceInfo device(const QString &name, const char *address)
{
    DeviceInfo d;
    d.name = name;
    d.address = QHostAddress(QString::fromLatin1(address));
    // 24 channels, the same number as the channel grid.
    d.channelCount = 24;
    return d;
}

// The window believes these dimmers are connected; its requests reach no
// manager, so nothing goes to the network.
void pretendConnected(MainWindow &window, const QList<DeviceInfo> &devices)
{
    // Every receiver of these three window signals is cut off, so sends, searches and downloads
    // lead nowhere. The manager's signal then announces the devices as a finished search would.
    QObject::disconnect(&window, &MainWindow::sendDimmerConfig, nullptr, nullptr);
    QObject::disconnect(&window, &MainWindow::searchDevs, nullptr, nullptr);
    QObject::disconnect(&window, &MainWindow::downloadConfig, nullptr, nullptr);
    emit ConnectionManager::instance()->createInfoWidgets(devices);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

template <typename T>
T *widget(QObject *parent, const QString &name)
{
    // Same lookup as in the channels test; it aborts the run when the name is missing.
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no widget %s", qPrintable(name));
    return w;
}

QAction *action(MainWindow &window, const char *name)
{
    // Actions are children of the window, so they are found by object name like widgets.
    return widget<QAction>(&window, QString::fromLatin1(name));
}

void release(MainWindow &window, const char *button)
{
    // Clicks a push button found by object name.
    QTest::mouseClick(widget<QPushButton>(&window, QString::fromLatin1(button)), Qt::LeftButton);
}

void clickChannel(MainWindow &window, int number, Qt::KeyboardModifiers modifiers)
{
    auto *table = widget<QTableWidget>(&window, QStringLiteral("tWChannels"));
    // 1-based channel to the 6-wide grid: channel 8 is row 1, column 1.
    QTableWidgetItem *item = table->item((number - 1) / 6, (number - 1) % 6);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                      table->visualItemRect(item).center());
}

SliderWidget *sceneSlider(MainWindow &window, int channel)
{
    // Searches all SliderWidgets for the one whose channel() matches.
    for (SliderWidget *slider : window.findChildren<SliderWidget *>()) {
        if (slider->channel() == channel)
            return slider;
    }
    qFatal("no slider for channel %d", channel);
    // Never reached after qFatal; present only so the function returns a value on every path.
    return nullptr;
}

QStyleOptionSlider sliderOption(const QSlider *slider)
{
    // Rebuilds the style option a QSlider paints with, so the style can report where the handle is
    // drawn.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    // For a vertical slider Qt's own drawing puts the minimum at the bottom, so upsideDown is
    // inverted relative to invertedAppearance.
    option.upsideDown = slider->orientation() == Qt::Vertical ? !slider->invertedAppearance()
                                                              : slider->invertedAppearance();
    option.direction = Qt::LeftToRight;
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

// What the editors show of the fields the edits below touch, and what they
// must show for `record` after it was handed to them anew.
QStringList shown(MainWindow &window)
{
    // The IP field, fan maximum, channel 1's DMX1 patch, the number of program steps, and the
    // level of every scene slider.
    QStringList values;
    values << widget<QLineEdit>(&window, QStringLiteral("lEIp"))->text()
           << QString::number(widget<QSpinBox>(&window, QStringLiteral("sBMaxFan"))->value())
           << QString::number(widget<QSpinBox>(&window, QStringLiteral("sBDMX1"))->value())
           << QString::number(
                  widget<QListWidget>(&window, QStringLiteral("lWProgramScenes"))->count());
    for (int channel = 0; channel < SceneConfig::LevelCount; ++channel)
        values << QString::number(sceneSlider(window, channel)->value());
    return values;
}

QStringList expectedShown(MainWindow &window, const DimmerConfig &record)
{
    QStringList values;
    values << record.ip.toString() << QString::number(record.fancfg.max)
           << QString::number(record.channels.at(0).offsets.at(ChannelConfig::DMX1))
           << QString::number(record.programscenes.size());
    // The scene spin box counts from 1: a value of 2 means scenes[1].
    const int scene = widget<QSpinBox>(&window, QStringLiteral("sBCurrEditedScene"))->value() - 1;
    for (int channel = 0; channel < SceneConfig::LevelCount; ++channel)
        values << QString::number(record.scenes.at(scene).channels.at(channel));
    return values;
}

} // namespace

#define WAIT_FOR_BOXES(answerer)                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((answerer).done(), qPrintable((answerer).report()), BoxTimeoutMs);   \
    QVERIFY2((answerer).errors().isEmpty(), qPrintable((answerer).report()))

class TestConfigHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editMenu();
    void undoRedoEveryEdit_data();
    void undoRedoEveryEdit();
    void sliderDragIsOneStep();
    void quickChangesOfOneControl();
    void stepsKeepToTheirTarget_data();
    void stepsKeepToTheirTarget();
    void entriesHaveTheirOwnHistories();
    void undoBackToSavedIsUnchanged();
    void textFieldKeepsItsKeys();
    void sourcesRestartAndSendsMoveOnlyTheBaseline();
    void revertAsksAndCanBeUndone();
    void polishTexts();

private:
    bool openEntry(MainWindow &window, const DimmerConfig &c);
    void showWindow(MainWindow &window);

    // A fresh temporary directory per test; init creates it and cleanup removes it with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Keeps growing across tests, so every opened file gets a new name.
    int m_fileCounter = 0;
};

void TestConfigHistory::initTestCase()
{
    // Application names and the other process-wide setup the app itself uses.
    AppSetup::configureApplication(*qApp);
}

void TestConfigHistory::init()
{
    // Clears settings so that options stored by one test do not reach the next.
    QSettings().clear();
    // These windows have no dimmer to compare with: a send goes out at once.
    QSettings().setValue(QStringLiteral("compareBeforeSending"), false);
    // QTemporaryDir replaces XXXXXX with unique characters and removes the directory when
    // destroyed.
    m_dir.reset(new QTemporaryDir(QDir::tempPath() + "/zq707-history-XXXXXX"));
    QVERIFY(m_dir->isValid());
}

void TestConfigHistory::cleanup()
{
    m_dir.reset();
}

bool TestConfigHistory::openEntry(MainWindow &window, const DimmerConfig &c)
{
    // Writes the record as JSON and opens it through the window; if the write fails, the open is
    // never tried.
    const QString path = m_dir->filePath(QStringLiteral("entry%1.cfg707").arg(++m_fileCounter));
    return writeFile(path, c.toJson()) && window.openConfigFile(path);
}

void TestConfigHistory::showWindow(MainWindow &window)
{
    window.resize(900, 767);
    window.show();
    // An active window is needed for keyboard focus and shortcuts such as Ctrl+Z.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    widget<QTabWidget>(&window, QStringLiteral("tabWidget"))->setCurrentIndex(1);
}

// The Edit menu stands between File and Devices, with the standard keys.
void TestConfigHistory::editMenu()
{
    MainWindow window;
    QStringList titles;
    for (QAction *menu : window.menuBar()->actions())
        titles << menu->text();
    QCOMPARE(titles, QStringList({"File", "Edit", "Devices", "Language", "Help"}));
    auto *edit = widget<QMenu>(&window, QStringLiteral("menuEdit"));
    QCOMPARE(edit->actions().at(0), action(window, "actionUndo"));
    QCOMPARE(edit->actions().at(1), action(window, "actionRedo"));
    // Checked at index 3; index 2 is not checked here.
    QCOMPARE(edit->actions().at(3), action(window, "actionRevert"));

    // Redo answers to two key sequences, Ctrl+Shift+Z and Ctrl+Y.
    QVERIFY(action(window, "actionUndo")->shortcuts().contains(QKeySequence("Ctrl+Z")));
    QVERIFY(action(window, "actionRedo")->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));
    QVERIFY(action(window, "actionRedo")->shortcuts().contains(QKeySequence("Ctrl+Y")));
    // Nothing to undo, redo or revert without an entry.
    for (const char *name : {"actionUndo", "actionRedo", "actionRevert"})
        QVERIFY2(!action(window, name)->isEnabled(), name);
    QCOMPARE(action(window, "actionUndo")->text(), QString("Undo"));
    QCOMPARE(action(window, "actionRedo")->text(), QString("Redo"));
    QCOMPARE(action(window, "actionRevert")->text(), QString("Revert to last saved or downloaded"));
}

void TestConfigHistory::undoRedoEveryEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("series fill") << "series fill"
                                 << "Undo series fill";
    QTest::newRow("scene slider") << "scene slider"
                                  << "Undo scene level";
    QTest::newRow("scene paste") << "scene paste"
                                 << "Undo paste scene";
    QTest::newRow("curve set point") << "curve set point"
                                     << "Undo set curve point";
    QTest::newRow("curve paste") << "curve paste"
                                 << "Undo paste curve";
    QTest::newRow("settings field") << "settings field"
                                    << "Undo IP address";
    QTest::newRow("program step") << "program step"
                                  << "Undo add program step";
    QTest::newRow("configuration paste") << "configuration paste"
                                         << "Undo paste configuration";
    QTest::newRow("load from file") << "load from file"
                                    << "Undo load from file";
    QTest::newRow("rename") << "rename"
                            << "Undo rename";
}

// After each edit, undo gives back the entry exactly as it was, with its
// label, its changed state and what the editors show; redo gives the
// edited entry again.
void TestConfigHistory::undoRedoEveryEdit()
{
    QFETCH(QString, edit);
    QFETCH(QString, undoText);
    MainWindow window;
    showWindow(window);
    auto *editors = widget<QTabWidget>(&window, QStringLiteral("tabEdit"));
    auto *rows = widget<QListWidget>(&window, QStringLiteral("lWDimmers"));
    DimmerConfig source = config("Source", "127.0.70.31");
    source.fancfg.max = 50;
    source.curves[0].values[10] = 999;
    QVERIFY(openEntry(window, source));
    DimmerConfig target = config("Target", "127.0.70.32");
    // Scene 2 of the target gets levels 10 upwards, so channel 4 starts at 14, and three Up
    // presses make it 17.
    for (int i = 0; i < SceneConfig::LevelCount; ++i)
        target.scenes[1].channels[i] = quint8(10 + i);
    // The target is opened last, so it is the current entry.
    QVERIFY(openEntry(window, target));
    ConfigList *configs = window.configList();
    const ConfigList::Id id = configs->currentId();
    QCOMPARE(configs->record(id).name, QString("Target"));
    // Reads the record again on each call, so every check sees the state after the latest action.
    const auto record = [&] { return configs->record(id); };

    ModalAnswerer answerer;
    // What comes before the edit (selections, clipboards, steps of their own).
    if (edit == "series fill") {
        editors->setCurrentIndex(0);
        clickChannel(window, 1, Qt::NoModifier);
        for (int n = 2; n <= 6; ++n)
            clickChannel(window, n, Qt::ControlModifier);
        // Setting DMX1 to 100 writes it onto all six channels as a step of its own, before the
        // series step that is measured.
        widget<QSpinBox>(&window, "sBDMX1")->setValue(100);
    } else if (edit == "scene slider") {
        editors->setCurrentIndex(1);
        widget<QSpinBox>(&window, "sBCurrEditedScene")->setValue(2);
    } else if (edit == "scene paste") {
        editors->setCurrentIndex(1);
        widget<QSpinBox>(&window, "sBCurrEditedScene")->setValue(2);
        // Copies scene 2, then moves to scene 7 so the paste has somewhere else to land.
        release(window, "pBCopyScn");
        widget<QSpinBox>(&window, "sBCurrEditedScene")->setValue(7);
    } else if (edit == "curve set point") {
        editors->setCurrentIndex(2);
        widget<QListWidget>(&window, "lWCurveType")->setCurrentRow(6);
        widget<QComboBox>(&window, "cBPoint")->setCurrentIndex(6);
        widget<QSpinBox>(&window, "sBPointY")->setValue(80);
    } else if (edit == "curve paste") {
        editors->setCurrentIndex(2);
        widget<QListWidget>(&window, "lWCurveType")->setCurrentRow(2);
        release(window, "pBCopyCurve");
        widget<QListWidget>(&window, "lWCurveType")->setCurrentRow(7);
    } else if (edit == "settings field") {
        editors->setCurrentIndex(2);
    } else if (edit == "program step") {
        editors->setCurrentIndex(1);
        widget<QComboBox>(&window, "cBCurEditedObject")->setCurrentIndex(1);
    } else if (edit == "configuration paste") {
        // Copies the source entry's configuration, then makes the target current again to paste
        // into it.
        rows->setCurrentRow(configs->rowOf(configs->findSame(source)));
        release(window, "pBCopyConfig");
        rows->setCurrentRow(configs->rowOf(id));
    }
    QCOMPARE(configs->currentId(), id);

    // The snapshots are taken after the preparation, so they hold exactly the state the single
    // measured step must undo to.
    const DimmerConfig before = record();
    const QString labelBefore = rows->item(configs->rowOf(id))->text();
    const int rowBefore = configs->rowOf(id);
    const int stepsBefore = window.history()->stack(id)->count();

    if (edit == "series fill") {
        release(window, "pBDMX1Serie");
        // The series numbers the six channels 100 to 105.
        for (int n = 0; n < 6; ++n)
            QCOMPARE(record().channels.at(n).offsets.at(ChannelConfig::DMX1), quint16(100 + n));
    } else if (edit == "scene slider") {
        QSlider *slider = widget<QSlider>(sceneSlider(window, 4), "vSValue");
        slider->setFocus();
        // Three key presses in quick succession must merge into one step.
        for (int i = 0; i < 3; ++i) // arrow presses in quick succession: one step
            QTest::keyClick(slider, Qt::Key_Up);
        QCOMPARE(record().scenes.at(1).channels.at(4), quint8(14 + 3));
    } else if (edit == "scene paste") {
        release(window, "pBPasteScn");
        QVERIFY(record().scenes.at(6) == before.scenes.at(1));
    } else if (edit == "curve set point") {
        release(window, "pBSetPoint");
        QCOMPARE(record().curves.at(6).setpoints.at(6).y, quint16(80));
    } else if (edit == "curve paste") {
        release(window, "pBPasteCurve");
        QVERIFY(record().curves.at(7) == before.curves.at(2));
    } else if (edit == "settings field") {
        auto *ip = widget<QLineEdit>(&window, "lEIp");
        ip->setFocus();
        QTest::keyClick(ip, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ip, QStringLiteral("127.0.70.99"));
        QTest::keyClick(ip, Qt::Key_Return);
        QCOMPARE(record().ip, QHostAddress("127.0.70.99"));
    } else if (edit == "program step") {
        // The step is answered by choosing the item whose text starts with "Scene 5".
        answerer.expect("Add scene", "Add scene to program",
                        ModalAnswerer::chooseStartingWith("Scene 5"));
        release(window, "pBAddStep");
        WAIT_FOR_BOXES(answerer);
        QCOMPARE(record().programscenes.size(), before.programscenes.size() + 1);
    } else if (edit == "configuration paste") {
        // Answering No keeps the target's network settings, but the fan maximum is still copied
        // from the source.
        answerer.expect("Network settings", "Change network settings from copied configuration?",
                        ModalAnswerer::press(QMessageBox::No));
        release(window, "pBPasteConfig");
        WAIT_FOR_BOXES(answerer);
        QCOMPARE(record().fancfg.max, source.fancfg.max);
    } else if (edit == "load from file") {
        DimmerConfig loaded = config("Loaded", "127.0.70.33");
        loaded.fancfg.max = 44;
        const QString path = m_dir->filePath("loaded.cfg707");
        QVERIFY(writeFile(path, loaded.toJson()));
        // A null text accepts any text from the file dialog; the path is typed into it.
        answerer.expect("Open file", QString(), ModalAnswerer::chooseFile(path));
        answerer.expect("Success", "Configuration successfuly loaded.",
                        ModalAnswerer::press(QMessageBox::Ok));
        release(window, "pBLoadConfig");
        WAIT_FOR_BOXES(answerer);
        QCOMPARE(record().name, QString("Loaded"));
    } else if (edit == "rename") {
        // "Alpha" sorts before "Source".
        answerer.expect("Change name", "Set new name", ModalAnswerer::enter("Alpha"));
        QListWidgetItem *item = rows->item(configs->rowOf(id));
        const QPoint at = rows->visualItemRect(item).center();
        // A press first, as a real double click begins.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        WAIT_FOR_BOXES(answerer);
        QCOMPARE(record().name, QString("Alpha"));
        // The new name sorts first, so the entry moves to row 0; after undo it must return to its
        // old row.
        QCOMPARE(configs->rowOf(id), 0);
    } else {
        QFAIL("unknown edit");
    }

    const DimmerConfig after = record();
    const QString labelAfter = rows->item(configs->rowOf(id))->text();
    const int rowAfter = configs->rowOf(id);
    // Every edit must change the record, mark it changed and add exactly one step.
    QVERIFY(after != before);
    QVERIFY(configs->isChanged(id));
    QCOMPARE(window.history()->stack(id)->count(), stepsBefore + 1);
    QAction *undo = action(window, "actionUndo");
    QAction *redo = action(window, "actionRedo");
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), undoText);

    undo->trigger();
    QVERIFY2(record() == before, "undo did not give back the entry as it was");
    // After undo, the changed mark matches whether the old record differs from the baseline. After
    // the preparatory steps of series fill, for example, it still differs.
    QCOMPARE(configs->isChanged(id), before != configs->baseline(id));
    QCOMPARE(rows->item(configs->rowOf(id))->text(), labelBefore);
    QCOMPARE(configs->rowOf(id), rowBefore);
    QCOMPARE(shown(window), expectedShown(window, before));
    QVERIFY(redo->isEnabled());
    // The redo text is the undo text with "Undo" replaced by "Redo".
    QCOMPARE(redo->text(), QString(undoText).replace("Undo", "Redo"));

    redo->trigger();
    QVERIFY2(record() == after, "redo did not give the edited entry");
    QVERIFY(configs->isChanged(id));
    QCOMPARE(rows->item(configs->rowOf(id))->text(), labelAfter);
    QCOMPARE(configs->rowOf(id), rowAfter);
    QCOMPARE(shown(window), expectedShown(window, after));
    QCOMPARE(undo->text(), undoText);
    QVERIFY(!redo->isEnabled());
}

// A slider dragged with the mouse over twenty levels is one step.
void TestConfigHistory::sliderDragIsOneStep()
{
    MainWindow window;
    showWindow(window);
    widget<QTabWidget>(&window, QStringLiteral("tabEdit"))->setCurrentIndex(1);
    action(window, "actionNew")->trigger();
    ConfigList *configs = window.configList();
    const ConfigList::Id id = configs->currentId();
    const DimmerConfig before = configs->record(id);

    SliderWidget *level = sceneSlider(window, 0);
    auto *slider = widget<QSlider>(level, QStringLiteral("vSValue"));
    QTRY_VERIFY(slider->isVisible());
    // The handle's centre, computed through the style, so the press grabs the handle instead of
    // paging the slider.
    const QStyleOptionSlider option = sliderOption(slider);
    const QPoint start =
        slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();
    // Counts level changes, so the drag can stop after twenty.
    QSignalSpy levels(level, &SliderWidget::valueChanged);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    QVERIFY(slider->isSliderDown());
    QPoint at = start;
    // Upwards raises the level; one pixel at a time until twenty levels went by.
    for (int i = 0; levels.count() < 20 && i < slider->height(); ++i) {
        at -= QPoint(0, 1);
        // Each move carries the left button in its buttons state, as a real drag does, so the
        // slider keeps tracking.
        QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    QVERIFY2(levels.count() >= 20, qPrintable(QString::number(levels.count())));
    const quint8 dragged = configs->record(id).scenes.at(0).channels.at(0);
    QCOMPARE(int(dragged), slider->value());
    QVERIFY(dragged >= 20);

    // The whole drag, from press to release, is a single step.
    QCOMPARE(window.history()->stack(id)->count(), 1);
    action(window, "actionUndo")->trigger();
    QVERIFY(configs->record(id) == before);
    // Undo also moves the slider back to 0, not only the record.
    QCOMPARE(slider->value(), 0);
    QVERIFY(!configs->isChanged(id));
    QVERIFY(!action(window, "actionUndo")->isEnabled());
    action(window, "actionRedo")->trigger();
    QCOMPARE(configs->record(id).scenes.at(0).channels.at(0), dragged);
    QCOMPARE(slider->value(), int(dragged));
}

// Changes of one control join one step only while they follow each other
// closely; another control, or a pause, makes a new step, and a control
// brought back where it was leaves no step.
void TestConfigHistory::quickChangesOfOneControl()
{
    MainWindow window;
    action(window, "actionNew")->trigger();
    ConfigList *configs = window.configList();
    const ConfigList::Id id = configs->currentId();
    QUndoStack *stack = window.history()->stack(id);
    auto *maxFan = widget<QSpinBox>(&window, QStringLiteral("sBMaxFan"));
    auto *minFan = widget<QSpinBox>(&window, QStringLiteral("sBMinFan"));

    // Six quick changes of one control merge into one step.
    for (int v = 50; v <= 55; ++v)
        maxFan->setValue(v);
    QCOMPARE(stack->count(), 1);
    minFan->setValue(25);
    QCOMPARE(stack->count(), 2);
    maxFan->setValue(56);
    QCOMPARE(stack->count(), 3);
    // A second later the same control starts a step of its own.
    QTest::qWait(ConfigHistory::MergeWindowMs + 200);
    maxFan->setValue(57);
    QCOMPARE(stack->count(), 4);
    action(window, "actionUndo")->trigger();
    QCOMPARE(configs->record(id).fancfg.max, quint8(56));

    // Turned and turned back at once: nothing happened.
    const int steps = stack->index();
    QTest::qWait(ConfigHistory::MergeWindowMs + 200);
    minFan->setValue(26);
    minFan->setValue(25);
    QCOMPARE(stack->index(), steps);
    // The undo text still names the fan maximum, so the net-zero change of the minimum left no
    // step on top.
    QCOMPARE(stack->undoText(), QString("fan maximum"));
}

void TestConfigHistory::stepsKeepToTheirTarget_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("sameTarget");
    QTest::newRow("scene level, one scene") << "scene level" << true;
    QTest::newRow("scene level, scenes 3 and 4") << "scene level" << false;
    QTest::newRow("fade in time, scenes 3 and 4") << "fade in time" << false;
    QTest::newRow("patch, one selection") << "patch" << true;
    QTest::newRow("patch, channel 1 then channel 2") << "patch" << false;
}

// Two quick changes of one control join one step only while the control
// edits the same part of the record: a slider moved on scene 3 and then on
// scene 4 makes two steps, and undo takes back scene 4 only.
void TestConfigHistory::stepsKeepToTheirTarget()
{
    QFETCH(QString, control);
    QFETCH(bool, sameTarget);
    MainWindow window;
    showWindow(window);
    const bool scenes = control != "patch";
    widget<QTabWidget>(&window, QStringLiteral("tabEdit"))->setCurrentIndex(scenes ? 1 : 0);
    action(window, "actionNew")->trigger();
    ConfigList *configs = window.configList();
    const ConfigList::Id id = configs->currentId();
    const DimmerConfig before = configs->record(id);
    auto *scene = widget<QSpinBox>(&window, QStringLiteral("sBCurrEditedScene"));

    // Scene 3 or channel 1 first; then scene 4 or channel 2 unless the
    // target stays.
    const auto chooseTarget = [&](bool first) {
        // Only the second call with sameTarget false moves to another scene or channel.
        const bool other = !first && !sameTarget;
        if (scenes)
            scene->setValue(other ? 4 : 3);
        else if (first || other)
            clickChannel(window, other ? 2 : 1, Qt::NoModifier);
    };
    const auto change = [&] {
        if (control == "scene level") {
            QTest::keyClick(widget<QSlider>(sceneSlider(window, 0), "vSValue"), Qt::Key_Up);
        } else if (control == "fade in time") {
            auto *fadeIn = widget<QTimeEdit>(&window, "tEScFadeIn");
            fadeIn->setTime(fadeIn->time().addSecs(1));
        } else {
            auto *dmx = widget<QSpinBox>(&window, "sBDMX1");
            dmx->setValue(dmx->value() + 1);
        }
    };
    chooseTarget(true);
    change();
    const DimmerConfig afterFirst = configs->record(id);
    QVERIFY(afterFirst != before);
    chooseTarget(false);
    change();
    QVERIFY(configs->record(id) != afterFirst);

    QUndoStack *stack = window.history()->stack(id);
    // One merged step for the same target, two otherwise; undo then takes back only the last
    // target's change.
    QCOMPARE(stack->count(), sameTarget ? 1 : 2);
    action(window, "actionUndo")->trigger();
    QVERIFY2(configs->record(id) == (sameTarget ? before : afterFirst),
             "undo took back more or less than the last target's change");
    if (!sameTarget) {
        action(window, "actionUndo")->trigger();
        QVERIFY(configs->record(id) == before);
    }
}

// Undo acts on the current entry's history only.
void TestConfigHistory::entriesHaveTheirOwnHistories()
{
    MainWindow window;
    ConfigList *configs = window.configList();
    auto *rows = widget<QListWidget>(&window, QStringLiteral("lWDimmers"));
    QVERIFY(openEntry(window, config("A", "127.0.70.41")));
    // The editor pages exist once there is an entry to edit.
    auto *maxFan = widget<QSpinBox>(&window, QStringLiteral("sBMaxFan"));
    const ConfigList::Id a = configs->currentId();
    maxFan->setValue(41);
    QVERIFY(openEntry(window, config("B", "127.0.70.42")));
    const ConfigList::Id b = configs->currentId();
    QVERIFY(a != b);
    maxFan->setValue(42);
    const DimmerConfig editedA = configs->record(a);

    QAction *undo = action(window, "actionUndo");
    QCOMPARE(undo->text(), QString("Undo fan maximum"));
    undo->trigger();
    // Undo acted on B, the current entry, and A kept its edit.
    QCOMPARE(configs->record(b).fancfg.max, DimmerConfig().fancfg.max);
    QVERIFY(configs->record(a) == editedA);
    // B has no more steps; A's step is not B's to undo.
    QVERIFY(!undo->isEnabled());
    // QAction::trigger does nothing on a disabled action, so A's step must survive this second
    // undo.
    undo->trigger();
    QVERIFY(configs->record(a) == editedA);
    QCOMPARE(maxFan->value(), int(DimmerConfig().fancfg.max));

    // Making A current shows A's value and enables A's own undo.
    rows->setCurrentRow(configs->rowOf(a));
    QCOMPARE(maxFan->value(), 41);
    QVERIFY(undo->isEnabled());
    QVERIFY(!action(window, "actionRedo")->isEnabled());
    undo->trigger();
    QCOMPARE(configs->record(a).fancfg.max, DimmerConfig().fancfg.max);
    QCOMPARE(maxFan->value(), int(DimmerConfig().fancfg.max));
    // B's redo is still there when it is current again.
    rows->setCurrentRow(configs->rowOf(b));
    QVERIFY(action(window, "actionRedo")->isEnabled());
    action(window, "actionRedo")->trigger();
    QCOMPARE(configs->record(b).fancfg.max, quint8(42));
    QCOMPARE(configs->record(a).fancfg.max, DimmerConfig().fancfg.max);
}

// Undo back to the state last saved: the mark goes, and closing asks nothing.
void TestConfigHistory::undoBackToSavedIsUnchanged()
{
    MainWindow window;
    showWindow(window);
    auto *rows = widget<QListWidget>(&window, QStringLiteral("lWDimmers"));
    auto *maxFan = widget<QSpinBox>(&window, QStringLiteral("sBMaxFan"));
    action(window, "actionNew")->trigger();
    maxFan->setValue(41);
    const QString path = m_dir->filePath("saved.cfg707");
    {
        ModalAnswerer answerer;
        // A new entry has no file yet, so Save opens the Save As dialog.
        answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(path));
        action(window, "actionSave")->trigger();
        WAIT_FOR_BOXES(answerer);
    }
    QCOMPARE(rows->item(0)->text(), QString("Zq707 dimmer [Local]"));
    // Saving is no step.
    QCOMPARE(action(window, "actionUndo")->text(), QString("Undo fan maximum"));

    widget<QSpinBox>(&window, QStringLiteral("sBMinFan"))->setValue(33);
    // The asterisk marks an entry that differs from what was last saved.
    QCOMPARE(rows->item(0)->text(), QString("Zq707 dimmer [Local] *"));
    action(window, "actionUndo")->trigger();
    QCOMPARE(rows->item(0)->text(), QString("Zq707 dimmer [Local]"));
    // One step further back is before the save: changed again.
    action(window, "actionUndo")->trigger();
    QCOMPARE(rows->item(0)->text(), QString("Zq707 dimmer [Local] *"));
    action(window, "actionRedo")->trigger();
    QCOMPARE(rows->item(0)->text(), QString("Zq707 dimmer [Local]"));

    // Expects no box at all: any box appearing while the window closes is recorded as an error.
    ModalAnswerer answerer; // expects nothing: any box is an error
    QVERIFY(window.close());
    // Gives the answerer's polling time to notice a box before the errors are checked.
    QTest::qWait(200);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));
    QVERIFY(!window.isVisible());
}

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y in a text field edit its text; elsewhere
// they step through the entry's history.
void TestConfigHistory::textFieldKeepsItsKeys()
{
    MainWindow window;
    showWindow(window);
    widget<QTabWidget>(&window, QStringLiteral("tabEdit"))->setCurrentIndex(2);
    action(window, "actionNew")->trigger();
    ConfigList *configs = window.configList();
    const ConfigList::Id id = configs->currentId();
    QUndoStack *stack = window.history()->stack(id);
    auto *rows = widget<QListWidget>(&window, QStringLiteral("lWDimmers"));
    auto *ip = widget<QLineEdit>(&window, QStringLiteral("lEIp"));
    auto *minFan = widget<QSpinBox>(&window, QStringLiteral("sBMinFan"));
    widget<QSpinBox>(&window, QStringLiteral("sBMaxFan"))->setValue(41);
    minFan->setValue(25);
    // The two edits are two steps, so the index is 2.
    QCOMPARE(stack->index(), 2);

    // Outside a text field the keys are the window's.
    rows->setFocus();
    QTRY_VERIFY(rows->hasFocus());
    // Z, Y, Z, Shift+Z, Z move the index 2, 1, 2, 1, 2, 1.
    QTest::keyClick(rows, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stack->index(), 1);
    QCOMPARE(configs->record(id).fancfg.min, DimmerConfig().fancfg.min);
    QTest::keyClick(rows, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(stack->index(), 2);
    QTest::keyClick(rows, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(rows, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(stack->index(), 2);
    QTest::keyClick(rows, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stack->index(), 1);

    // In a line edit they undo and redo its typing; the entry's history,
    // with a step to redo, stays where it is.
    const QString ipText = ip->text();
    ip->setFocus();
    QTRY_VERIFY(ip->hasFocus());
    QTest::keyClick(ip, Qt::Key_End);
    QTest::keyClicks(ip, QStringLiteral("9"));
    QCOMPARE(ip->text(), ipText + "9");
    // In the line edit, the first Ctrl+Z undoes the typed 9. The second finds nothing left to undo
    // in the field, and the entry's history still stays at 1.
    QTest::keyClick(ip, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ip->text(), ipText);
    QTest::keyClick(ip, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stack->index(), 1);
    // Ctrl+Shift+Z and Ctrl+Y redo the field's typing, and again leave the entry's redo step
    // untouched.
    QTest::keyClick(ip, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ip->text(), ipText + "9");
    QTest::keyClick(ip, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(stack->index(), 1);
    QTest::keyClick(ip, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ip->text(), ipText);

    // The same in a spin box's field.
    minFan->setFocus();
    QTRY_VERIFY(minFan->hasFocus());
    // Undo and redo keys in the spin box's text field must not move the history either.
    for (const auto modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                 Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)})
        QTest::keyClick(minFan, Qt::Key_Z, modifiers);
    QTest::keyClick(minFan, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(stack->index(), 1);
    QCOMPARE(configs->record(id).fancfg.max, quint8(41));
    QCOMPARE(configs->record(id).fancfg.min, DimmerConfig().fancfg.min);
}

// A download replacing the entry starts its history again; a send only moves
// the baseline, and undo keeps the entry with the dimmer it was sent to;
// a removed entry's history goes with it.
void TestConfigHistory::sourcesRestartAndSendsMoveOnlyTheBaseline()
{
    MainWindow window;
    ConfigList *configs = window.configList();
    pretendConnected(window, {device("Rack", "127.0.70.65")});
    // Called through the meta-object by name with a queued-style Q_ARG, as a downloaded
    // configuration arrives.
    QMetaObject::invokeMethod(&window, "appendDeviceConfig",
                              Q_ARG(DimmerConfig, config("Old", "127.0.70.65", "127.0.70.65")));
    // The editor pages exist once there is an entry to edit.
    auto *maxFan = widget<QSpinBox>(&window, QStringLiteral("sBMaxFan"));
    const ConfigList::Id old = configs->currentId();
    maxFan->setValue(44);
    // The edit of the downloaded entry is one step.
    QCOMPARE(window.history()->stack(old)->count(), 1);
    {
        ModalAnswerer answerer;
        answerer.expect("Config", "Configuration Old exists on list. Overwrite?",
                        ModalAnswerer::press(QMessageBox::Yes));
        // The same name arriving again asks to overwrite. Yes replaces the entry, empties its
        // history and clears its changed mark.
        QMetaObject::invokeMethod(&window, "appendDeviceConfig",
                                  Q_ARG(DimmerConfig, config("Old", "127.0.70.65", "127.0.70.65")));
        WAIT_FOR_BOXES(answerer);
    }
    QCOMPARE(window.history()->stack(old)->count(), 0);
    QVERIFY(!action(window, "actionUndo")->isEnabled());
    QVERIFY(!configs->isChanged(old));

    // A new local entry, edited, then sent to the dimmer at another address.
    action(window, "actionNew")->trigger();
    const ConfigList::Id id = configs->currentId();
    maxFan->setValue(45);
    const DimmerConfig sent = configs->record(id);
    {
        ModalAnswerer answerer;
        // The send first asks which device to use, then asks about the differing IP address; both
        // are answered.
        answerer.expect("Device", QString(), ModalAnswerer::chooseStartingWith("Rack"));
        answerer.expect("Different IP", QString(), ModalAnswerer::press(QMessageBox::Yes));
        release(window, "pBSendConfig");
        WAIT_FOR_BOXES(answerer);
    }
    // The older entry of that dimmer went, and its history with it.
    QVERIFY(!configs->contains(old));
    QVERIFY(!window.history()->stack(old));
    // A send moves the baseline, so the entry counts as unchanged, and its step stays undoable.
    QVERIFY(!configs->isChanged(id));
    QCOMPARE(configs->record(id).address, sent.ip);
    QCOMPARE(window.history()->stack(id)->count(), 1);
    action(window, "actionUndo")->trigger();
    // Undo takes back the fan edit but keeps the address the entry was sent to.
    QCOMPARE(configs->record(id).fancfg.max, DimmerConfig().fancfg.max);
    QCOMPARE(configs->record(id).address, sent.ip);
    QVERIFY(configs->isChanged(id));
    action(window, "actionRedo")->trigger();
    QCOMPARE(configs->record(id).address, sent.ip);
    // Redo gives back exactly the sent state, so the entry is unchanged again.
    QVERIFY(!configs->isChanged(id));
    QCOMPARE(configs->label(id), QString("Zq707 dimmer [2.0.0.2]"));
}

// Revert asks first, puts the entry back as last stored, and can be undone.
void TestConfigHistory::revertAsksAndCanBeUndone()
{
    MainWindow window;
    ConfigList *configs = window.configList();
    QVERIFY(openEntry(window, config("Stage", "127.0.70.5")));
    const ConfigList::Id id = configs->currentId();
    const DimmerConfig opened = configs->record(id);
    QAction *revert = action(window, "actionRevert");
    // Revert is disabled until the entry differs from its stored state.
    QVERIFY(!revert->isEnabled());
    widget<QSpinBox>(&window, QStringLiteral("sBMaxFan"))->setValue(41);
    widget<QSpinBox>(&window, QStringLiteral("sBMinFan"))->setValue(31);
    const DimmerConfig edited = configs->record(id);
    QVERIFY(revert->isEnabled());

    const QString question =
        "Put Stage [Local] back as it was last saved, opened, downloaded or sent?";
    ModalAnswerer answerer;
    // Answering No leaves the edits in place.
    answerer.expect("Revert", question, ModalAnswerer::press(QMessageBox::No));
    revert->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY(configs->record(id) == edited);

    // Answering Yes restores the opened record as a step of its own, which undo takes back.
    answerer.expect("Revert", question, ModalAnswerer::press(QMessageBox::Yes));
    revert->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY(configs->record(id) == opened);
    QVERIFY(!configs->isChanged(id));
    QVERIFY(!revert->isEnabled());
    QCOMPARE(widget<QSpinBox>(&window, QStringLiteral("sBMaxFan"))->value(),
             int(opened.fancfg.max));
    QCOMPARE(action(window, "actionUndo")->text(),
             QString("Undo revert to last saved or downloaded"));
    action(window, "actionUndo")->trigger();
    QVERIFY(configs->record(id) == edited);
    QVERIFY(configs->isChanged(id));
}

void TestConfigHistory::polishTexts()
{
    QTranslator translator;
    QTranslator qtTranslator;
    // Installs the Polish translators for the application and for Qt before the window is built.
    AppSetup::installTranslators(*qApp, AppSetup::Language::Polish, translator, qtTranslator);
    MainWindow window;
    QCOMPARE(action(window, "actionUndo")->text(), QString::fromUtf8("Cofnij"));
    QCOMPARE(widget<QMenu>(&window, QStringLiteral("menuEdit"))->title(),
             QString::fromUtf8("Edycja"));
    action(window, "actionNew")->trigger();
    widget<QSpinBox>(&window, QStringLiteral("sBMaxFan"))->setValue(41);
    QCOMPARE(action(window, "actionUndo")->text(),
             QString::fromUtf8("Cofnij: maksimum wentylatora"));
    QCOMPARE(action(window, "actionRevert")->text(),
             QString::fromUtf8("Przywróć ostatnio zapisaną lub pobraną"));
    // The translators are removed, so the tests that run after this one see English texts again.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::removeTranslator(&qtTranslator);
}

QTEST_MAIN(TestConfigHistory)
#include "tst_confighistory.moc"
