// The Programming page driven as a user drives it: scene sliders and times,
// copy and paste of scenes, program steps and their preview.

#include "channelviewdelegate.h"
#include "dimmerconfig.h"
#include "programmingpage.h"
#include "sliderwidget.h"
#include "uiresources.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTranslator>

namespace {

// Answers the modal boxes the page opens, from a timer, the way a user would:
// records each box's title and text, then presses OK (message boxes) or picks
// `choice` and accepts (item dialogs). Gives up after a bounded time.
class ModalAnswerer : public QObject
{
public:
    // The timer starts here, so an answerer must exist before the click that opens a box. The
    // checks straight after such a click read `titles` at once, so they only see boxes answered
    // while the click was still being handled.
    explicit ModalAnswerer(const QString &choice = QString()) : m_choice(choice)
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        m_timer.start(20);
    }

    QStringList titles;
    QStringList texts;

private:
    void poll()
    {
        // Each timeout counts, whether or not a box is open, so the 1000-tick limit runs from
        // construction and not from the first box. After it, boxes are left open.
        if (++m_ticks > 1000) { // 20 s
            m_timer.stop();
            return;
        }
        // At most one box is handled per tick. A box still open on the next tick is recorded
        // again, so the size of `titles` counts answers given, not distinct boxes.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        titles.append(modal->windowTitle());
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            texts.append(box->text());
            box->button(QMessageBox::Ok)->click();
        } else if (auto *dialog = qobject_cast<QInputDialog *>(modal)) {
            texts.append(dialog->labelText());
            // `m_choice` is the item's shown text, such as "Scene 42", and the dialog's own OK
            // button then accepts it. With the default empty choice, whatever the dialog takes as
            // the empty text is accepted.
            dialog->setTextValue(m_choice);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        } else {
            // An empty text keeps `texts` the same length as `titles`, so both lists can be
            // compared index by index.
            texts.append(QString());
            modal->close();
        }
    }

    QTimer m_timer;
    QString m_choice;
    int m_ticks = 0;
};

// Pads with zeros up to LevelCount, so levels({255, 255}) lights channels 1 and 2 and leaves the
// rest dark. Each value is cast to quint8, so callers pass 0–255. A list longer than LevelCount is
// kept whole, not trimmed.
QList<quint8> levels(std::initializer_list<int> values)
{
    QList<quint8> result;
    for (int v : values)
        result.append(quint8(v));
    while (result.size() < SceneConfig::LevelCount)
        result.append(0);
    return result;
}

} // namespace

// init() builds a fresh page over a reset `m_config` for every test function, and cleanup()
// deletes it. The page writes edits through the pointer it is given, which is why tests check
// `m_config` directly after driving widgets.
class TstProgrammingPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sceneTimes_data();
    void sceneTimes();
    void storedTimeIsShown_data();
    void storedTimeIsShown();
    void levelControls_data();
    void levelControls();
    void copyAndPasteScene();
    void pasteBeforeAnyCopyGivesDarkScene();
    void copyAndPasteSceneByKeyboard();
    void sceneModeShowsSceneNumber();
    void stepPreviewShowsItsScene();
    void stepNamingMissingSceneIsDark();
    void addStep_data();
    void addStep();
    void deleteStep_data();
    void deleteStep();
    void moveStep_data();
    void moveStep();
    void fillingNeverChangesTheRecord();
    void pageWithoutRecordIgnoresEdits();
    void polishTexts();

private:
    // Aborts the whole run with qFatal on a missing name, so a renamed widget in the page's form
    // is reported by name instead of showing up later as a null dereference.
    template <typename T>
    T *widget(const char *name) const
    {
        T *found = m_page->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    SliderWidget *slider(int channel) const;
    void release(const char *buttonName);
    void selectStep(int row);
    QStringList stepTexts() const;
    int previewLevel(int channel) const;
    QColor previewColour(int channel) const;

    ProgrammingPage *m_page = nullptr;
    DimmerConfig m_config;
};

void TstProgrammingPage::initTestCase()
{
    QCoreApplication::setOrganizationName("KVD-test");
    QCoreApplication::setApplicationName("tst_programmingpage");
    initUiResources();
}

// The record is set only after the page is shown and exposed. `m_config` is a member, so it
// outlives the page that points to it until cleanup().
void TstProgrammingPage::init()
{
    m_config = DimmerConfig();
    m_page = new ProgrammingPage;
    m_page->resize(600, 650);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    m_page->setConfig(&m_config);
}

void TstProgrammingPage::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// Row n of the scene channel list holds the control for 0-based channel n. qobject_cast yields
// null if that row's widget is of another type, which levelControls checks before use.
SliderWidget *TstProgrammingPage::slider(int channel) const
{
    auto *list = widget<QListWidget>("lWSceneChannels");
    return qobject_cast<SliderWidget *>(list->itemWidget(list->item(channel)));
}

// Visibility is verified first, so a click aimed at a button on the page that is not currently
// shown fails the test rather than being delivered anyway.
void TstProgrammingPage::release(const char *buttonName)
{
    auto *button = widget<QPushButton>(buttonName);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Scrolls first so the item's rect lies inside the viewport, then clicks its centre. The page
// reacts to a real mouse selection, and the final check confirms the click landed on the intended
// row.
void TstProgrammingPage::selectStep(int row)
{
    auto *list = widget<QListWidget>("lWProgramScenes");
    QListWidgetItem *item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(list->currentRow(), row);
}

QStringList TstProgrammingPage::stepTexts() const
{
    QStringList texts;
    auto *list = widget<QListWidget>("lWProgramScenes");
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The preview grid is four columns wide, so channel 23 sits at row 5, column 3. The cell must
// report channel + 1 in ChannelRole; otherwise -1 is returned, and a misplaced grid fails the
// level comparisons instead of reading a neighbour's level.
int TstProgrammingPage::previewLevel(int channel) const
{
    QAbstractItemModel *model = widget<QTableView>("tVChannelsView")->model();
    const QModelIndex index = model->index(channel / 4, channel % 4);
    if (model->data(index, ChannelViewDelegate::ChannelRole).toInt() != channel + 1)
        return -1;
    return model->data(index, ChannelViewDelegate::LevelRole).toInt();
}

// Reads the same cell as previewLevel but skips the ChannelRole check. It returns the colour of
// the cell's background brush.
QColor TstProgrammingPage::previewColour(int channel) const
{
    QAbstractItemModel *model = widget<QTableView>("tVChannelsView")->model();
    return model->data(model->index(channel / 4, channel % 4), Qt::BackgroundRole)
        .value<QBrush>()
        .color();
}

// The edit's hours and minutes together give the stored minutes: 1:05:30 stores 65 min 30 s, and
// 1:39:59 stores 99 min 59 s.
void TstProgrammingPage::sceneTimes_data()
{
    QTest::addColumn<QByteArray>("editName");
    QTest::addColumn<QTime>("clock");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");

    QTest::newRow("fade-in over an hour")
        << QByteArray("tEScFadeIn") << QTime(1, 5, 30) << 65 << 30;
    QTest::newRow("duration over an hour")
        << QByteArray("tEScDuration") << QTime(1, 5, 30) << 65 << 30;
    QTest::newRow("fade-in seconds only") << QByteArray("tEScFadeIn") << QTime(0, 0, 59) << 0 << 59;
    QTest::newRow("duration at the limit")
        << QByteArray("tEScDuration") << QTime(1, 39, 59) << 99 << 59;
}

void TstProgrammingPage::sceneTimes()
{
    QFETCH(QByteArray, editName);
    QFETCH(QTime, clock);
    QFETCH(int, minutes);
    QFETCH(int, seconds);

    // The scene spin box is 1-based, so 7 selects `scenes` index 6, read below.
    widget<QSpinBox>("sBCurrEditedScene")->setValue(7);
    auto *edit = widget<QTimeEdit>(editName.constData());
    edit->setTime(clock);

    const SceneConfig &scene = m_config.scenes.at(6);
    // Picks whichever stored time the row's edit is bound to, fade-in or duration.
    const SceneTime stored = editName == "tEScFadeIn" ? scene.intime : scene.durtime;
    QCOMPARE(int(stored.minutes), minutes);
    QCOMPARE(int(stored.seconds), seconds);
    QCOMPARE(m_config.scenes.at(5), SceneConfig()); // the neighbours stay as they were

    // Away and back: the stored time is shown as the same clock time.
    widget<QSpinBox>("sBCurrEditedScene")->setValue(8);
    // Scene 8 is still a default scene, so the same edit shows midnight.
    QCOMPARE(edit->time(), QTime(0, 0, 0));
    widget<QSpinBox>("sBCurrEditedScene")->setValue(7);
    // Coming back converts the stored 65 minutes to 1:05:30 again, rather than showing what the
    // edit last held.
    QCOMPARE(edit->time(), clock);
}

// Stored minutes shown as hours and minutes plus seconds, with an "s" suffix: 65 min 30 s reads
// "01:05:30s".
void TstProgrammingPage::storedTimeIsShown_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");

    QTest::newRow("65 min 30 s") << 65 << 30 << "01:05:30s";
    QTest::newRow("59 min 59 s") << 59 << 59 << "00:59:59s";
    QTest::newRow("zero") << 0 << 0 << "00:00:00s";
}

void TstProgrammingPage::storedTimeIsShown()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(QString, shown);

    SceneConfig scene;
    scene.intime = SceneTime{quint8(minutes), quint8(seconds)};
    scene.durtime = SceneTime{quint8(minutes), quint8(seconds)};
    // The scene is changed after init() gave the page the record, so setConfig is called again for
    // the page to reload and show it.
    m_config.setScene(0, scene);
    widget<QSpinBox>("sBCurrEditedScene")->setValue(1);
    m_page->setConfig(&m_config);

    QCOMPARE(widget<QTimeEdit>("tEScFadeIn")->text(), shown);
    QCOMPARE(widget<QTimeEdit>("tEScDuration")->text(), shown);
}

// `channel` is 0-based, while the row names count channels from 1.
void TstProgrammingPage::levelControls_data()
{
    QTest::addColumn<bool>("useSpinBox");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("level");

    QTest::newRow("slider 24 to 200") << false << 23 << 200;
    QTest::newRow("slider 1 to full") << false << 0 << 255;
    QTest::newRow("spin box 12 to 77") << true << 11 << 77;
}

// Scene 4 in the spin box is `scenes` index 3.
void TstProgrammingPage::levelControls()
{
    QFETCH(bool, useSpinBox);
    QFETCH(int, channel);
    QFETCH(int, level);

    widget<QSpinBox>("sBCurrEditedScene")->setValue(4);
    SliderWidget *control = slider(channel);
    QVERIFY(control);
    QCOMPARE(control->channel(), channel);
    auto *label = control->findChild<QLabel *>("lChannel");
    auto *bar = control->findChild<QSlider *>("vSValue");
    auto *box = control->findChild<QSpinBox *>("sBValue");
    QCOMPARE(label->text(), QString::number(channel + 1));

    if (useSpinBox) {
        // Selecting all first makes the typed digits replace the old value rather than append to
        // it.
        box->selectAll();
        QTest::keyClicks(box, QString::number(level));
    } else {
        bar->setValue(level);
    }

    QCOMPARE(int(m_config.scenes.at(3).channels.at(channel)), level);
    QCOMPARE(bar->value(), level);
    QCOMPARE(box->value(), level);
    // The label's background is a grey whose three components equal the level, so 200 gives
    // rgb(200,200,200).
    QCOMPARE(label->styleSheet(),
             QString("background-color: rgb(%1,%1,%1);color: #52B1EE;").arg(level));
    // Only the edited channel of scene 4 may change. Every other channel of a fresh record stays
    // 0.
    for (int other = 0; other < SceneConfig::LevelCount; ++other) {
        if (other != channel)
            QCOMPARE(int(m_config.scenes.at(3).channels.at(other)), 0);
    }

    // Another scene shows its own (dark) levels, and coming back shows the level again.
    widget<QSpinBox>("sBCurrEditedScene")->setValue(5);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(label->styleSheet(), QString("background-color: rgb(0,0,0);color: #52B1EE;"));
    widget<QSpinBox>("sBCurrEditedScene")->setValue(4);
    QCOMPARE(bar->value(), level);
    QCOMPARE(box->value(), level);
    QCOMPARE(label->styleSheet(),
             QString("background-color: rgb(%1,%1,%1);color: #52B1EE;").arg(level));
}

// Scene 3 in the spin box is index 2, and the paste into scene 10 lands on index 9.
void TstProgrammingPage::copyAndPasteScene()
{
    SceneConfig third;
    third.channels = levels({10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110, 120,
                             130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 255});
    third.intime = SceneTime{65, 30};
    third.durtime = SceneTime{2, 5};
    m_config.setScene(2, third);
    m_page->setConfig(&m_config);

    auto *sceneNumber = widget<QSpinBox>("sBCurrEditedScene");
    sceneNumber->setValue(3);
    release("pBCopyScn");
    QCOMPARE(m_config.scenes.at(9), SceneConfig()); // copying changes nothing
    sceneNumber->setValue(10);
    release("pBPasteScn");

    // The source scene is checked too, since paste must not disturb it.
    QCOMPARE(m_config.scenes.at(9), third);
    QCOMPARE(m_config.scenes.at(2), third);
    for (int channel = 0; channel < SceneConfig::LevelCount; ++channel)
        QCOMPARE(slider(channel)->value(), int(third.channels.at(channel)));
    // The pasted 65 min 30 s fade-in reads as 1:05:30, and the 2 min 5 s duration as 0:02:05.
    QCOMPARE(widget<QTimeEdit>("tEScFadeIn")->time(), QTime(1, 5, 30));
    QCOMPARE(widget<QTimeEdit>("tEScDuration")->time(), QTime(0, 2, 5));

    // The copy is a snapshot: later edits of scene 3 do not reach another paste.
    sceneNumber->setValue(3);
    // Channel 1 of scene 3 becomes 1 after the copy. The paste into scene 11 (index 10) must still
    // equal `third`.
    slider(0)->findChild<QSlider *>("vSValue")->setValue(1);
    sceneNumber->setValue(11);
    release("pBPasteScn");
    QCOMPARE(m_config.scenes.at(10), third);
}

void TstProgrammingPage::copyAndPasteSceneByKeyboard()
{
    SceneConfig second;
    second.channels = levels(
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24});
    second.durtime = SceneTime{3, 0};
    m_config.setScene(1, second);
    auto *sceneNumber = widget<QSpinBox>("sBCurrEditedScene");
    sceneNumber->setValue(2);
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page));

    // Keys on a slider (in a text field they copy and paste text); a shortcut
    // presses its button briefly, as a click would.
    QSlider *bar = slider(5)->findChild<QSlider *>("vSValue");
    bar->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(bar->hasFocus(), 5000);
    // The shortcut leaves the copy button pressed at first. It is released later, which the next
    // two lines check.
    QTest::keyClick(bar, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(widget<QPushButton>("pBCopyScn")->isDown());
    QTRY_VERIFY_WITH_TIMEOUT(!widget<QPushButton>("pBCopyScn")->isDown(), 5000);
    // Scene 128 is `scenes` index 127.
    sceneNumber->setValue(128);
    QTest::keyClick(bar, Qt::Key_V, Qt::ControlModifier);

    // Retried because the paste, like the copy, may take effect only once its brief press ends.
    QTRY_COMPARE_WITH_TIMEOUT(m_config.scenes.at(127), second, 5000);
    // Channel 24 showing 24 confirms the sliders were refreshed from the pasted scene.
    QCOMPARE(slider(23)->value(), 24);
}

// Before any copy, the page's copied scene is a default SceneConfig. Pasting it into scene 5
// (index 4) clears both its levels and its fade-in time.
void TstProgrammingPage::pasteBeforeAnyCopyGivesDarkScene()
{
    SceneConfig lit;
    lit.channels = levels({255, 255, 255});
    lit.intime = SceneTime{1, 1};
    m_config.setScene(4, lit);
    widget<QSpinBox>("sBCurrEditedScene")->setValue(5);
    QCOMPARE(slider(0)->value(), 255);

    release("pBPasteScn");

    QCOMPARE(m_config.scenes.at(4), SceneConfig());
    QCOMPARE(slider(0)->value(), 0);
}

// Combo index 0 is scene editing, and 1 is program editing. Each index switches the stacked page
// and the visibility of the scene number.
void TstProgrammingPage::sceneModeShowsSceneNumber()
{
    auto *mode = widget<QComboBox>("cBCurEditedObject");
    auto *sceneNumber = widget<QSpinBox>("sBCurrEditedScene");
    auto *pages = widget<QStackedWidget>("stackedWidget");
    QCOMPARE(mode->currentIndex(), 0);
    QCOMPARE(mode->itemText(0), QString("SCENE"));
    QCOMPARE(mode->itemText(1), QString("PROGRAM"));
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageScene"));
    QVERIFY(sceneNumber->isVisible());

    mode->setCurrentIndex(1);
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageProgram"));
    QVERIFY(!sceneNumber->isVisible());
    QVERIFY(widget<QPushButton>("pBAddStep")->isVisible());

    mode->setCurrentIndex(0);
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageScene"));
    QVERIFY(sceneNumber->isVisible());
    // Passes if either the last slider or its list is visible, whichever the layout exposes.
    QVERIFY(slider(23)->isVisible() || widget<QListWidget>("lWSceneChannels")->isVisible());
}

void TstProgrammingPage::stepPreviewShowsItsScene()
{
    SceneConfig twelfth;
    twelfth.channels =
        levels({0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Index 5 (channel 6) becomes 128, while index 1 keeps its 5 and index 23 is set to 255.
    twelfth.channels[5] = 128;
    twelfth.channels[23] = 255;
    m_config.setScene(11, twelfth);
    // Steps hold 0-based scene indices. The list shows each index plus 1, so {0, 11} reads "Scene
    // 1" and "Scene 12".
    m_config.programscenes = {0, 11};
    m_page->setConfig(&m_config);
    widget<QComboBox>("cBCurEditedObject")->setCurrentIndex(1);
    QCOMPARE(stepTexts(), QStringList({"Scene 1", "Scene 12"}));
    QCOMPARE(widget<QListWidget>("lWProgramScenes")->currentRow(), 0);
    // With the first step current, the preview shows scene 1, which is dark.
    QCOMPARE(previewLevel(23), 0);

    selectStep(1);

    for (int channel = 0; channel < SceneConfig::LevelCount; ++channel)
        QCOMPARE(previewLevel(channel), int(twelfth.channels.at(channel)));
    // Preview colour is a grey matching the level, so level 128 gives (128,128,128).
    QCOMPARE(previewColour(5), QColor(128, 128, 128));
    QCOMPARE(previewColour(23), QColor(255, 255, 255));
    QCOMPARE(previewColour(0), QColor(0, 0, 0));

    selectStep(0);
    QCOMPARE(previewLevel(5), 0);
    QCOMPARE(previewColour(23), QColor(0, 0, 0));
}

void TstProgrammingPage::stepNamingMissingSceneIsDark()
{
    SceneConfig lit;
    lit.channels = levels({255, 255});
    m_config.setScene(0, lit);
    m_config.programscenes = {0, 200}; // a damaged record: there is no scene 201
    m_page->setConfig(&m_config);
    widget<QComboBox>("cBCurEditedObject")->setCurrentIndex(1);
    QCOMPARE(stepTexts(), QStringList({"Scene 1", "Scene 201"}));
    // The first step, scene 1 with two channels at 255, is previewed before any selection.
    QCOMPARE(previewLevel(1), 255);

    selectStep(1);

    for (int channel = 0; channel < SceneConfig::LevelCount; ++channel)
        QCOMPARE(previewLevel(channel), 0);
    QCOMPARE(previewColour(0), QColor(0, 0, 0));
}

// 64 steps is the most the page accepts. Adding a 65th opens a refusal box instead of the scene
// choice.
void TstProgrammingPage::addStep_data()
{
    QTest::addColumn<int>("stepsBefore");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("second step") << 1 << true;
    QTest::newRow("64th step") << 63 << true;
    QTest::newRow("65th step") << 64 << false;
}

void TstProgrammingPage::addStep()
{
    QFETCH(int, stepsBefore);
    QFETCH(bool, accepted);

    m_config.programscenes.clear();
    // Steps cycle through scenes 0, 1, 2, so any step count can be built.
    for (int i = 0; i < stepsBefore; ++i)
        m_config.programscenes.append(quint8(i % 3));
    const QList<quint8> before = m_config.programscenes;
    m_page->setConfig(&m_config);
    widget<QComboBox>("cBCurEditedObject")->setCurrentIndex(1);
    QCOMPARE(widget<QListWidget>("lWProgramScenes")->count(), stepsBefore);

    ModalAnswerer answerer("Scene 42");
    release("pBAddStep");

    // Exactly one box opens in either case: the scene choice when accepted, or the refusal.
    QCOMPARE(answerer.titles.size(), 1);
    if (accepted) {
        QCOMPARE(answerer.titles.first(), QString("Add scene"));
        QCOMPARE(answerer.texts.first(), QString("Add scene to program"));
        // Choosing "Scene 42" appends index 41 to the program.
        QCOMPARE(m_config.programscenes, before + QList<quint8>{41});
        QCOMPARE(stepTexts().last(), QString("Scene 42"));
        // The new step is added at the end, but the current row stays on the first step.
        QCOMPARE(widget<QListWidget>("lWProgramScenes")->currentRow(), 0);
    } else {
        QCOMPARE(answerer.titles.first(), QString("Maximum"));
        QCOMPARE(answerer.texts.first(),
                 QString("Maximum scenes reached. You can not add another one"));
        QCOMPARE(m_config.programscenes, before);
    }
    QCOMPARE(widget<QListWidget>("lWProgramScenes")->count(), m_config.programscenes.size());
}

// Deleting the only step is refused with a "Minimum" box, and the program keeps it.
void TstProgrammingPage::deleteStep_data()
{
    QTest::addColumn<QList<quint8>>("program");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<quint8>>("expected");
    QTest::addColumn<QString>("boxTitle");

    QTest::newRow("middle step") << QList<quint8>{4, 5, 6} << 1 << QList<quint8>{4, 6} << QString();
    QTest::newRow("last step") << QList<quint8>{4, 5, 6} << 2 << QList<quint8>{4, 5} << QString();
    QTest::newRow("only step") << QList<quint8>{7} << 0 << QList<quint8>{7} << "Minimum";
}

void TstProgrammingPage::deleteStep()
{
    QFETCH(QList<quint8>, program);
    QFETCH(int, row);
    QFETCH(QList<quint8>, expected);
    QFETCH(QString, boxTitle);

    // Each scene lights channel 1 at ten times its number, to tell the previews apart.
    for (quint8 scene : program) {
        SceneConfig lit;
        lit.channels = levels({10 * (scene + 1)});
        m_config.setScene(scene, lit);
    }
    m_config.programscenes = program;
    m_page->setConfig(&m_config);
    widget<QComboBox>("cBCurEditedObject")->setCurrentIndex(1);
    selectStep(row);

    ModalAnswerer answerer;
    release("pBDelStep");

    QCOMPARE(m_config.programscenes, expected);
    QStringList texts;
    for (quint8 scene : expected)
        texts.append(QString("Scene %1").arg(scene + 1));
    QCOMPARE(stepTexts(), texts);
    if (boxTitle.isEmpty()) {
        QVERIFY(answerer.titles.isEmpty());
    } else {
        QCOMPARE(answerer.titles, QStringList{boxTitle});
        QCOMPARE(answerer.texts, QStringList{"There must be at least one scene in program."});
    }
    // Whatever step is current now is previewed.
    const int current = widget<QListWidget>("lWProgramScenes")->currentRow();
    QVERIFY(current >= 0);
    QCOMPARE(previewLevel(0), 10 * (expected.at(current) + 1));
}

// Moving the first step up or the last step down changes nothing. Otherwise the step swaps with
// its neighbour and stays current: up on the last turns {0, 1, 2} into {0, 2, 1}, with row 1
// current.
void TstProgrammingPage::moveStep_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<quint8>>("expected");
    QTest::addColumn<int>("currentAfter");

    const QList<quint8> program{0, 1, 2};
    QTest::newRow("up on the first") << QByteArray("pBStepUp") << 0 << program << 0;
    QTest::newRow("down on the last") << QByteArray("pBStepDown") << 2 << program << 2;
    QTest::newRow("up on the last") << QByteArray("pBStepUp") << 2 << QList<quint8>{0, 2, 1} << 1;
    QTest::newRow("down on the first")
        << QByteArray("pBStepDown") << 0 << QList<quint8>{1, 0, 2} << 1;
}

void TstProgrammingPage::moveStep()
{
    QFETCH(QByteArray, button);
    QFETCH(int, row);
    QFETCH(QList<quint8>, expected);
    QFETCH(int, currentAfter);

    for (int scene = 0; scene < 3; ++scene) {
        SceneConfig s;
        s.channels = levels({10 * (scene + 1)});
        m_config.setScene(scene, s);
    }
    m_config.programscenes = {0, 1, 2};
    m_page->setConfig(&m_config);
    widget<QComboBox>("cBCurEditedObject")->setCurrentIndex(1);
    selectStep(row);

    release(button.constData());

    QCOMPARE(m_config.programscenes, expected);
    QStringList texts;
    for (quint8 scene : expected)
        texts.append(QString("Scene %1").arg(scene + 1));
    QCOMPARE(stepTexts(), texts);
    QCOMPARE(widget<QListWidget>("lWProgramScenes")->currentRow(), currentAfter);
    // The current step after the move is previewed: row 1 holding scene 2 shows 10 × 3 = 30 on
    // channel 1.
    QCOMPARE(previewLevel(0), 10 * (expected.at(currentAfter) + 1));
}

// Every scene gets distinct values, so any write-back while the page fills its controls would
// alter `config` and fail the comparison.
void TstProgrammingPage::fillingNeverChangesTheRecord()
{
    DimmerConfig config;
    for (int scene = 0; scene < DimmerConfig::SceneCount; ++scene) {
        SceneConfig s;
        for (int channel = 0; channel < SceneConfig::LevelCount; ++channel)
            s.channels[channel] = quint8((scene * 7 + channel * 13) % 256);
        s.intime = SceneTime{quint8(scene % 100), quint8(scene % 60)};
        s.durtime = SceneTime{quint8((scene * 3) % 100), quint8((scene + 7) % 60)};
        config.setScene(scene, s);
    }
    config.programscenes = {5, 0, 127, 12};
    const DimmerConfig before = config;

    m_page->setConfig(&config);
    auto *sceneNumber = widget<QSpinBox>("sBCurrEditedScene");
    // Visiting scenes and steps makes the page load its controls from the record. That loading
    // must not write back.
    for (int n : {1, 64, 128, 2})
        sceneNumber->setValue(n);
    widget<QComboBox>("cBCurEditedObject")->setCurrentIndex(1);
    selectStep(2);
    widget<QComboBox>("cBCurEditedObject")->setCurrentIndex(0);
    // Switching to the other record and back keeps the scene number at 2, as the checks below
    // show.
    m_page->setConfig(&m_config);
    m_page->setConfig(&config);
    QCOMPARE(config, before);

    // The page shows the record's scene 2 in full.
    QCOMPARE(sceneNumber->value(), 2);
    for (int channel = 0; channel < SceneConfig::LevelCount; ++channel)
        QCOMPARE(slider(channel)->value(), int(before.scenes.at(1).channels.at(channel)));
    // Scene index 1's duration is (1·3) % 100 = 3 min and (1 + 7) % 60 = 8 s, shown as 0:03:08.
    QCOMPARE(widget<QTimeEdit>("tEScDuration")->time(), QTime(0, 3, 8));
}

void TstProgrammingPage::pageWithoutRecordIgnoresEdits()
{
    SceneConfig lit;
    lit.channels = levels({200});
    m_config.setScene(0, lit);
    m_page->setConfig(&m_config);
    QCOMPARE(slider(0)->value(), 200);
    const DimmerConfig before = m_config;

    // With no record, the controls show dark levels and an empty program. Every edit and button
    // below must then leave `m_config` exactly as it was.
    m_page->setConfig(nullptr);
    QCOMPARE(slider(0)->value(), 0);
    QCOMPARE(widget<QListWidget>("lWProgramScenes")->count(), 0);
    slider(0)->findChild<QSlider *>("vSValue")->setValue(90);
    widget<QTimeEdit>("tEScFadeIn")->setTime(QTime(0, 1, 0));
    release("pBCopyScn");
    release("pBPasteScn");
    widget<QComboBox>("cBCurEditedObject")->setCurrentIndex(1);
    // Made before the step buttons, so any box they opened would be recorded and closed instead of
    // stalling the test. The empty title list shows none opened.
    ModalAnswerer answerer;
    release("pBAddStep");
    release("pBDelStep");
    release("pBStepUp");
    release("pBStepDown");

    QVERIFY(answerer.titles.isEmpty());
    QCOMPARE(m_config, before);
}

// The translator is installed only while a separate page is built and switched to program mode,
// then removed. The texts checked were set in that window, so they stay in Polish afterwards.
void TstProgrammingPage::polishTexts()
{
    QTranslator polish;
    QVERIFY(polish.load("polish.qm", ":/translations", QString(), QString()));
    QCoreApplication::installTranslator(&polish);
    ProgrammingPage page;
    page.setConfig(&m_config);
    page.findChild<QComboBox *>("cBCurEditedObject")->setCurrentIndex(1);
    QCoreApplication::removeTranslator(&polish);

    QCOMPARE(page.findChild<QPushButton *>("pBAddStep")->text(), QString("Dodaj"));
    QCOMPARE(page.findChild<QPushButton *>("pBCopyScn")->text(), QString::fromUtf8("kopiuj scenę"));
    // The default record's first step names scene 1, here shown translated.
    QCOMPARE(page.findChild<QListWidget *>("lWProgramScenes")->item(0)->text(), QString("Scena 1"));
    QCOMPARE(page.findChild<QComboBox *>("cBCurEditedObject")->itemText(0), QString("SCENA"));
}

QTEST_MAIN(TstProgrammingPage)
#include "tst_programmingpage.moc"
