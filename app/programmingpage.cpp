/*
 * Edits the scenes and the program of a DimmerConfig held by pointer, writing into it in place. On
 * the scene page, a 1-based spin box picks the scene. showScene fills the time fields and the
 * channel sliders while their signals are blocked, so filling never writes back. Each edit then
 * copies the scene, changes one field, stores it through setScene and emits edited with the
 * sending control and the scene index. On the program page, a list widget mirrors programscenes
 * row for row. Adding, deleting and moving steps change both together and preview the step's scene
 * levels in a 6×4 grid. The writing slots return early when no record is set.
 */
#include "programmingpage.h"

#include "channelviewdelegate.h"
#include "dimmerconfig.h"
#include "rangemark.h"
#include "sliderwidget.h"
#include "ui_programmingpage.h"

#include <QEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <utility>
#include <vector>

namespace {

SceneTime sceneTimeFromClock(const QTime &time)
{
    // Folds the clock hours into minutes: 1:05:30 gives 65 minutes and 30 seconds.
    return SceneTime{quint8(time.hour() * 60 + time.minute()), quint8(time.second())};
}

QTime clockFromSceneTime(const SceneTime &time)
{
    // The reverse of the above: 65 minutes gives 1:05. Seconds above 59 cannot be held by QTime
    // and show as 59; updateTimeMarks flags such times.
    return QTime(time.minutes / 60, time.minutes % 60, qMin<int>(time.seconds, 59));
}

// The longest time the time fields show: 99 minutes 59 seconds.
constexpr int MaxSceneMinutes = 99;
constexpr int MaxSceneSeconds = 59;

QString sceneTimeText(int minutes, int seconds)
{
    // Pads both parts to two digits: 7 and 5 give "07:05"; wider values keep all their digits, as
    // in "120:05".
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace

ProgrammingPage::ProgrammingPage(QWidget *parent) : QWidget(parent), ui(new Ui::ProgrammingPage)
{
    ui->setupUi(this);
    // Set after the form: a button's text replaces its shortcut with its mnemonic.
    ui->pBCopyScn->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    ui->pBPasteScn->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));

    // The sliders must exist before the viewport filter fires, because fitSlidersToList pairs list
    // item i with m_sliders[i].
    buildPreviewModel();
    buildSliders();
    ui->lWSceneChannels->viewport()->installEventFilter(this);

    connect(ui->cBCurEditedObject, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ProgrammingPage::editedObjectChanged);
    connect(ui->sBCurrEditedScene, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ProgrammingPage::setEditedScene);
    connect(ui->pBCopyScn, &QPushButton::released, this, &ProgrammingPage::copyScene);
    connect(ui->pBPasteScn, &QPushButton::released, this, &ProgrammingPage::pasteScene);
    connect(ui->tEScFadeIn, &QTimeEdit::timeChanged, this, &ProgrammingPage::setSceneFadeIn);
    connect(ui->tEScDuration, &QTimeEdit::timeChanged, this, &ProgrammingPage::setSceneDuration);
    connect(ui->pBAddStep, &QPushButton::released, this, &ProgrammingPage::addProgramStep);
    connect(ui->pBDelStep, &QPushButton::released, this, &ProgrammingPage::delProgramStep);
    connect(ui->pBStepUp, &QPushButton::released, this, &ProgrammingPage::moveStepUp);
    connect(ui->pBStepDown, &QPushButton::released, this, &ProgrammingPage::moveStepDown);
    connect(ui->lWProgramScenes, &QListWidget::currentRowChanged, this,
            &ProgrammingPage::showSceneInfo);

    // The stacked widget is set as well, because setting an index the combo box already has emits
    // no change.
    ui->cBCurEditedObject->setCurrentIndex(0);
    ui->stackedWidget->setCurrentIndex(0);
}

ProgrammingPage::~ProgrammingPage()
{
    delete ui;
}

void ProgrammingPage::buildPreviewModel()
{
    // The model is parented to the page, which frees it.
    m_previewModel = new QStandardItemModel(PreviewRows, PreviewColumns, this);
    ui->tVChannelsView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tVChannelsView->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tVChannelsView->setItemDelegate(new ChannelViewDelegate(ui->tVChannelsView));
    for (int r = 0; r < PreviewRows; ++r) {
        for (int c = 0; c < PreviewColumns; ++c) {
            auto *item = new QStandardItem;
            item->setEditable(false);
            // Channels are numbered 1-based in row-major order: row 1, column 2 holds channel 2 +
            // 4 × 1 + 1 = 7.
            item->setData(c + PreviewColumns * r + 1, ChannelViewDelegate::ChannelRole);
            item->setData(0, ChannelViewDelegate::LevelRole);
            item->setBackground(QBrush(Qt::black));
            item->setForeground(QBrush(QColor(0x52, 0xB1, 0xEE)));
            item->setTextAlignment(Qt::AlignCenter);
            m_previewModel->setItem(r, c, item);
        }
    }
    ui->tVChannelsView->setModel(m_previewModel);
}

void ProgrammingPage::buildSliders()
{
    // Slider i serves channel i; showScene and setChannelValue rely on m_sliders keeping that
    // order.
    for (int channel = 0; channel < SceneConfig::LevelCount; ++channel) {
        auto *item = new QListWidgetItem(ui->lWSceneChannels);
        auto *slider = new SliderWidget(channel, ui->lWSceneChannels);
        connect(slider, &SliderWidget::valueChanged, this, &ProgrammingPage::setChannelValue);
        item->setSizeHint(slider->sizeHint());
        ui->lWSceneChannels->setItemWidget(item, slider);
        m_sliders.append(slider);
    }
}

bool ProgrammingPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the list's viewport refit the sliders. The event still goes on to the base
    // class, so it is not swallowed.
    if (watched == ui->lWSceneChannels->viewport() && event->type() == QEvent::Resize)
        fitSlidersToList();
    return QWidget::eventFilter(watched, event);
}

// The sliders use the whole height the list offers, so that levels can be set finely.
void ProgrammingPage::fitSlidersToList()
{
    const int spacing = ui->lWSceneChannels->spacing();
    // Spacing is removed above and below, and no item gets shorter than its slider's own hint. For
    // example, a 300-pixel viewport with spacing 2 makes items 296 pixels high.
    const int height = ui->lWSceneChannels->viewport()->height() - 2 * spacing;
    for (int i = 0; i < ui->lWSceneChannels->count(); ++i) {
        QListWidgetItem *item = ui->lWSceneChannels->item(i);
        const QSize hint = m_sliders.at(i)->sizeHint();
        item->setSizeHint(QSize(hint.width(), qMax(hint.height(), height)));
    }
}

void ProgrammingPage::setConfig(DimmerConfig *config)
{
    m_config = config;
    // The scene the spin box names is kept across records, and the program list is rebuilt for the
    // new record.
    showScene(ui->sBCurrEditedScene->value() - 1);
    rebuildProgramList();
}

int ProgrammingPage::editedSceneIndex() const
{
    if (!m_config)
        return -1;
    const int index = ui->sBCurrEditedScene->value() - 1;
    // Also -1 when the spin box names a scene beyond the record's scenes.
    return index >= 0 && index < m_config->scenes.size() ? index : -1;
}

void ProgrammingPage::showScene(int index)
{
    // Without a record (or with an index the record does not have) the page
    // shows a dark scene rather than what the previous record held.
    SceneConfig scene;
    if (m_config && index >= 0 && index < m_config->scenes.size())
        scene = m_config->scenes.at(index);

    // Without these blockers, setting the times and levels would fire the edit slots, writing the
    // shown values back into the record and emitting edited.
    const QSignalBlocker fadeInBlocker(ui->tEScFadeIn);
    const QSignalBlocker durationBlocker(ui->tEScDuration);
    std::vector<QSignalBlocker> sliderBlockers;
    sliderBlockers.reserve(m_sliders.size());
    for (SliderWidget *slider : qAsConst(m_sliders))
        sliderBlockers.emplace_back(slider);

    ui->tEScFadeIn->setTime(clockFromSceneTime(scene.intime));
    ui->tEScDuration->setTime(clockFromSceneTime(scene.durtime));
    for (int i = 0; i < m_sliders.size(); ++i)
        m_sliders.at(i)->setValue(i < scene.channels.size() ? scene.channels.at(i) : 0);
    updateTimeMarks(scene);
}

void ProgrammingPage::updateTimeMarks(const SceneConfig &scene)
{
    const QString minimum = sceneTimeText(0, 0);
    const QString maximum = sceneTimeText(MaxSceneMinutes, MaxSceneSeconds);
    // A field is marked when the stored time lies beyond 99:59, for example 120 minutes or 75
    // seconds. The mark gets the stored text and the range 00:00..99:59.
    const std::pair<QWidget *, SceneTime> fields[] = {{ui->tEScFadeIn, scene.intime},
                                                      {ui->tEScDuration, scene.durtime}};
    for (const auto &field : fields) {
        const SceneTime &time = field.second;
        RangeMark::update(field.first,
                          time.minutes > MaxSceneMinutes || time.seconds > MaxSceneSeconds,
                          sceneTimeText(time.minutes, time.seconds), minimum, maximum);
    }
}

void ProgrammingPage::rebuildProgramList()
{
    {
        // Blocking keeps clearing and refilling from previewing row after row; one preview follows
        // after the block. Stored scene 0 is listed as "Scene 1".
        const QSignalBlocker blocker(ui->lWProgramScenes);
        ui->lWProgramScenes->clear();
        if (m_config) {
            for (quint8 scene : qAsConst(m_config->programscenes))
                ui->lWProgramScenes->addItem(tr("Scene %1").arg(int(scene) + 1));
        }
        if (ui->lWProgramScenes->count() > 0)
            ui->lWProgramScenes->setCurrentRow(0);
    }
    // An empty list previews a dark grid instead of the previous record's step.
    showSceneInfo(ui->lWProgramScenes->count() > 0 ? 0 : -1);
}

void ProgrammingPage::editedObjectChanged(int _index)
{
    // Index 0 is the scene page. Any other index shows the program page with its list rebuilt from
    // the current record.
    ui->stackedWidget->setCurrentIndex(_index);
    const bool scene = _index == 0;
    ui->sBCurrEditedScene->setVisible(scene);
    ui->lCurrEditedScene->setVisible(scene);
    if (!scene)
        rebuildProgramList();
}

void ProgrammingPage::setEditedScene(int _index)
{
    // The spin box is 1-based. A value outside the record's scenes is ignored, and the previous
    // scene stays shown.
    if (m_config && _index - 1 >= 0 && _index - 1 < m_config->scenes.size())
        showScene(_index - 1);
}

void ProgrammingPage::copyScene()
{
    const int index = editedSceneIndex();
    if (index < 0)
        return;
    // The copy is a value, so it survives a change of record and can be pasted into another entry.
    m_sceneClipboard = m_config->scenes.at(index);
}

void ProgrammingPage::pasteScene()
{
    const int index = editedSceneIndex();
    if (index < 0)
        return;
    // Replaces the whole scene, times included. The null control makes the paste an undo step of
    // its own.
    m_config->setScene(index, m_sceneClipboard);
    showScene(index);
    emit edited(tr("paste scene", "undo step"), nullptr, index);
}

void ProgrammingPage::setSceneFadeIn(QTime _time)
{
    const int index = editedSceneIndex();
    if (index < 0)
        return;
    // The scene is copied, changed and stored back through setScene. The marks are then read from
    // what the record holds.
    SceneConfig scene = m_config->scenes.at(index);
    scene.intime = sceneTimeFromClock(_time);
    m_config->setScene(index, scene);
    updateTimeMarks(m_config->scenes.at(index));
    // The sender is the time field, so a run of quick changes to this scene makes one undo step.
    emit edited(tr("fade in time"), sender(), index);
}

void ProgrammingPage::setSceneDuration(QTime _time)
{
    const int index = editedSceneIndex();
    if (index < 0)
        return;
    SceneConfig scene = m_config->scenes.at(index);
    scene.durtime = sceneTimeFromClock(_time);
    m_config->setScene(index, scene);
    updateTimeMarks(m_config->scenes.at(index));
    emit edited(tr("duration time"), sender(), index);
}

void ProgrammingPage::setChannelValue(int _channel, int _value)
{
    const int index = editedSceneIndex();
    if (index < 0)
        return;
    SceneConfig scene = m_config->scenes.at(index);
    // A channel outside the scene's levels is ignored, and nothing is written.
    if (_channel < 0 || _channel >= scene.channels.size())
        return;
    scene.channels[_channel] = quint8(_value);
    m_config->setScene(index, scene);
    emit edited(tr("scene level"), sender(), index);
}

void ProgrammingPage::updateChannelsPrev(QList<quint8> _values)
{
    for (int i = 0; i < _values.size(); ++i) {
        // Value i goes to row i / 4, column i % 4: i = 9 lands in row 2, column 1. Indexes past
        // the 24 cells find no item and are skipped.
        QStandardItem *item = m_previewModel->item(i / PreviewColumns, i % PreviewColumns);
        if (!item)
            continue;
        const int v = _values.at(i);
        item->setBackground(QBrush(QColor(v, v, v)));
        item->setData(v, ChannelViewDelegate::LevelRole);
    }
}

void ProgrammingPage::showSceneInfo(int _currIndex)
{
    QList<quint8> levels;
    // A program step stores a 0-based scene index. A negative row, no record, or an index past the
    // scenes leaves the levels empty.
    if (_currIndex >= 0 && m_config && _currIndex < m_config->programscenes.size()) {
        const int scene = m_config->programscenes.at(_currIndex);
        if (scene < m_config->scenes.size())
            levels = m_config->scenes.at(scene).channels;
    }
    // No step, or a step naming a scene the record does not have: all dark.
    while (levels.size() < SceneConfig::LevelCount)
        levels.append(0);
    updateChannelsPrev(levels);
}

void ProgrammingPage::addProgramStep()
{
    // The limit is checked against the rows shown, before the record is checked.
    if (ui->lWProgramScenes->count() >= DimmerConfig::MaxProgramSteps) {
        QMessageBox::warning(this, tr("Maximum"),
                             tr("Maximum scenes reached. You can not add another one"));
        return;
    }
    if (!m_config)
        return;

    QStringList scenes;
    // Every scene of the record is offered. Since the labels are unique, indexOf maps the choice
    // back to its 0-based index.
    for (int i = 0; i < m_config->scenes.size(); ++i)
        scenes.append(tr("Scene %1").arg(i + 1));
    if (scenes.isEmpty()) {
        QMessageBox::information(this, tr("No enabled scenes"),
                                 tr("There are no available scenes in current configuration"));
        return;
    }

    bool ok = false;
    const QString choice = QInputDialog::getItem(this, tr("Add scene"), tr("Add scene to program"),
                                                 scenes, 0, false, &ok);
    // The record may have been replaced while the dialog was open.
    if (!ok || choice.isEmpty() || !m_config)
        return;
    const int scene = scenes.indexOf(choice);
    if (scene < 0)
        return;
    {
        // The row and the step are appended together under a blocker, so row i always mirrors step
        // i.
        const QSignalBlocker blocker(ui->lWProgramScenes);
        ui->lWProgramScenes->addItem(choice);
        m_config->programscenes.append(quint8(scene));
    }
    emit edited(tr("add program step"), nullptr, QVariant());
    // Setting the row here is not blocked, so it previews the new step through showSceneInfo.
    if (ui->lWProgramScenes->count() == 1) // the first step of an empty program
        ui->lWProgramScenes->setCurrentRow(0);
}

void ProgrammingPage::delProgramStep()
{
    const int row = ui->lWProgramScenes->currentRow();
    if (!m_config || row < 0 || row >= m_config->programscenes.size())
        return;
    // A program always keeps at least one step.
    if (ui->lWProgramScenes->count() == 1) {
        QMessageBox::warning(this, tr("Minimum"),
                             tr("There must be at least one scene in program."));
        return;
    }
    {
        // Step and row are removed together. The list then picks its own current row, and that row
        // is the one previewed below.
        const QSignalBlocker blocker(ui->lWProgramScenes);
        m_config->programscenes.removeAt(row);
        delete ui->lWProgramScenes->takeItem(row);
    }
    emit edited(tr("delete program step"), nullptr, QVariant());
    showSceneInfo(ui->lWProgramScenes->currentRow());
}

void ProgrammingPage::moveStep(int from, int to)
{
    {
        const QSignalBlocker blocker(ui->lWProgramScenes);
        // Callers check the record and both rows, since nothing is checked here. The preview is
        // called explicitly because the row change above is blocked.
        m_config->programscenes.move(from, to);
        QListWidgetItem *item = ui->lWProgramScenes->takeItem(from);
        ui->lWProgramScenes->insertItem(to, item);
        ui->lWProgramScenes->setCurrentRow(to);
    }
    emit edited(tr("move program step"), nullptr, QVariant());
    showSceneInfo(to);
}

void ProgrammingPage::moveStepUp()
{
    const int row = ui->lWProgramScenes->currentRow();
    // The top row cannot move up, and -1 (no selection) is refused as well.
    if (!m_config || row <= 0 || row >= m_config->programscenes.size())
        return;
    moveStep(row, row - 1);
}

void ProgrammingPage::moveStepDown()
{
    const int row = ui->lWProgramScenes->currentRow();
    // The last row cannot move down.
    if (!m_config || row < 0 || row + 1 >= m_config->programscenes.size())
        return;
    moveStep(row, row + 1);
}
