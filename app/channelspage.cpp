/*
 * Lays out the 24 channels of the record given by setConfig as a 4 x 6 grid and writes every
 * change of a control into all channels selected there. A change of selection reloads the controls
 * from the last selected channel the grid reports, through loadChannel, which blocks the signals
 * of every child widget so that loading never writes back. Each setter collects the channels to
 * change, writes one field into each and emits edited with a step name, the sending control and a
 * sorted target list, then refreshes the range marks. A series fill writes rising addresses in
 * channel order, stopping at 512. Until setConfig gives a record, no setter writes anything.
 */
#include "channelspage.h"

#include "dimmerconfig.h"
#include "rangemark.h"
#include "ui_channelspage.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTableWidgetItem>

#include <algorithm>
#include <vector>

namespace {

// Channel n sits at row n / 6 and column n % 6: index 13, shown as "14", lands at row 2, column 1.
constexpr int GridRows = 4;
constexpr int GridColumns = 6;
// The highest address a series fill writes; from here on, the remaining channels repeat it.
constexpr int MaxAddress = 512;

} // namespace

ChannelsPage::ChannelsPage(QWidget *parent) : QWidget(parent), ui(new Ui::ChannelsPage)
{
    ui->setupUi(this);

    // The analog input is loaded and edited like the others, but no dimmer
    // model offers it on its panel, so the row stays out of sight.
    ui->lblAnalog->hide();
    ui->sBAnalog->hide();
    ui->pBAnalogSerie->hide();

    // Each item carries its merge value as item data, so loadChannel can select it by value and
    // setChannelMerge can read it back whatever text is shown. QMap iterates in key order, so the
    // items appear sorted by name.
    const QMap<QString, int> mergeNames = DimmerConfig::mergeModeNames();
    for (auto it = mergeNames.constBegin(); it != mergeNames.constEnd(); ++it)
        ui->cBChMerge->addItem(it.key(), it.value());

    QTableWidget *table = ui->tWChannels;
    QFont cellFont = table->font();
    cellFont.setPointSize(18);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setColumnCount(GridColumns);
    table->setRowCount(GridRows);
    // Cells are selectable but not editable, so a click selects a channel and never opens an
    // editor on its number.
    for (int n = 0; n < DimmerConfig::ChannelCount; ++n) {
        auto *item = new QTableWidgetItem(QString::number(n + 1));
        item->setTextAlignment(Qt::AlignCenter);
        item->setFont(cellFont);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(n / GridColumns, n % GridColumns, item);
    }
    // Every change of the selection reloads the controls and the label of selected channels.
    connect(table, &QTableWidget::itemSelectionChanged, this,
            &ChannelsPage::channelSelectionChanged);

    // Value changes write straight into the selected channels; loadChannel blocks these signals
    // while it fills the boxes.
    connect(ui->sBDMX1, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChannelsPage::setDMX1Offset);
    connect(ui->sBDMX2, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChannelsPage::setDMX2Offset);
    connect(ui->sBArt1, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChannelsPage::setArt1Offset);
    connect(ui->sBArt2, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChannelsPage::setArt2Offset);
    connect(ui->sBArt3, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChannelsPage::setArt3Offset);
    connect(ui->sBAnalog, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChannelsPage::setAnalogOffset);

    connect(ui->pBDMX1Serie, &QPushButton::released, this, &ChannelsPage::fillDMX1ChannelsOffsets);
    connect(ui->pBDMX2Serie, &QPushButton::released, this, &ChannelsPage::fillDMX2ChannelsOffsets);
    connect(ui->pBArtnet1Serie, &QPushButton::released, this,
            &ChannelsPage::fillArt1ChannelsOffsets);
    connect(ui->pBArtnet2Serie, &QPushButton::released, this,
            &ChannelsPage::fillArt2ChannelsOffsets);
    connect(ui->pBArtnet3Serie, &QPushButton::released, this,
            &ChannelsPage::fillArt3ChannelsOffsets);
    connect(ui->pBAnalogSerie, &QPushButton::released, this,
            &ChannelsPage::fillAnalogChannelsOffsets);

    // The merge box reports its text rather than its index, so setChannelMerge has to map the name
    // back to a value.
    connect(ui->cBChMerge, &QComboBox::currentTextChanged, this, &ChannelsPage::setChannelMerge);
    connect(ui->cBChCurve, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ChannelsPage::setChannelCurve);
    connect(ui->cBChPreheat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ChannelsPage::setChannelPreheat);
    connect(ui->sBMaxVoltage, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChannelsPage::setChannelMaxVoltage);
    connect(ui->sBMaxCurrent, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChannelsPage::setChannelMaxCurrent);
    connect(ui->cBDoublePrec, &QCheckBox::toggled, this, &ChannelsPage::setChannelDoublePrec);
    // The page only passes this request on; it does not act on it itself.
    connect(ui->pBApplyChannelsToOthers, &QPushButton::clicked, this,
            &ChannelsPage::applyToOthersRequested);

    // With no record yet, this disables the channel panel and clears the label.
    channelSelectionChanged();
}

ChannelsPage::~ChannelsPage()
{
    delete ui;
}

// The page does not delete the record, and it reads and writes through this pointer until it is
// replaced.
void ChannelsPage::setConfig(DimmerConfig *config)
{
    m_config = config;
    // Reloads the controls from the new record for the current selection; with nullptr it disables
    // the panel.
    channelSelectionChanged();
}

void ChannelsPage::resetChannelSelection()
{
    selectChannel(0);
}

// Indexes outside 0..ChannelCount-1 are ignored. ClearAndSelect on the current index fires
// itemSelectionChanged, which is what loads the channel into the controls.
void ChannelsPage::selectChannel(int index)
{
    if (index < 0 || index >= DimmerConfig::ChannelCount)
        return;
    QTableWidget *table = ui->tWChannels;
    table->clearSelection();
    table->selectionModel()->setCurrentIndex(
        table->model()->index(index / GridColumns, index % GridColumns),
        QItemSelectionModel::ClearAndSelect);
}

// The grid reports selected items in its own order, not by channel, so callers that need channel
// order get a sorted copy.
QList<int> ChannelsPage::selectedChannelIndexes() const
{
    QList<int> indexes = selectedChannels();
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

QList<int> ChannelsPage::selectedChannels() const
{
    QList<int> indexes;
    const QList<QTableWidgetItem *> items = ui->tWChannels->selectedItems();
    for (const QTableWidgetItem *item : items) {
        // The inverse of the constructor's layout: row 3, column 5 gives 3 * 6 + 5 = 23, the last
        // channel.
        const int index = item->row() * GridColumns + item->column();
        if (index >= 0 && index < DimmerConfig::ChannelCount)
            indexes.append(index);
    }
    return indexes;
}

QList<int> ChannelsPage::editedChannels() const
{
    // Needing a current cell as well as a record means that an empty result writes nothing and
    // emits nothing in the setters that use this list.
    if (!m_config || !ui->tWChannels->currentItem())
        return {};
    QList<int> indexes = selectedChannels();
    // Every record has 24 channels; the check keeps a malformed one from crashing the page.
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                 [this](int i) { return i >= m_config->channels.size(); }),
                  indexes.end());
    return indexes;
}

// Sorting makes {3, 1} and {1, 3} the same target, so whether two edits merge into one undo step
// depends only on the set of channels.
QVariant ChannelsPage::editTarget(QList<int> channels)
{
    std::sort(channels.begin(), channels.end());
    QVariantList target;
    for (int index : qAsConst(channels))
        target.append(index);
    return target;
}

void ChannelsPage::channelSelectionChanged()
{
    const QList<int> indexes = selectedChannels();
    ui->lSelectedChannels->clear();
    // With no selection or no record, no channel is shown and each range mark is checked against
    // its own box's value.
    if (indexes.isEmpty() || !m_config) {
        m_shownChannel = -1;
        updateRangeMarks();
        ui->fchannelConfig->setEnabled(false);
        return;
    }
    ui->fchannelConfig->setEnabled(true);
    // Only the last channel the grid reports is shown; other selected channels may hold different
    // values that the controls do not show.
    loadChannel(indexes.last());

    // The label lists the channels 1-based in channel order, each followed by ", ": a selection of
    // indexes {2, 0} reads "1, 3, ".
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    QString text;
    for (int index : qAsConst(sorted))
        text += QString::number(index + 1) + QStringLiteral(", ");
    ui->lSelectedChannels->setText(text);
}

void ChannelsPage::loadChannel(int index)
{
    if (!m_config || index < 0 || index >= m_config->channels.size())
        return;
    const ChannelConfig &channel = m_config->channels.at(index);

    // Loading must never run a setter: that would copy this channel's values
    // onto every other selected channel.
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    // Each QSignalBlocker restores its widget's previous blocking state when the vector is
    // destroyed on return, so signals stay blocked only while the values are set.
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(size_t(widgets.size()));
    for (QWidget *widget : widgets)
        blockers.emplace_back(widget);

    // Indexed by source number, so the order must follow the source constants from 0 to
    // OffsetCount - 1; updateRangeMarks relies on the same order.
    QSpinBox *const offsetBoxes[ChannelConfig::OffsetCount] = {
        ui->sBDMX1, ui->sBDMX2, ui->sBArt1, ui->sBArt2, ui->sBArt3, ui->sBAnalog};
    for (int source = 0; source < ChannelConfig::OffsetCount; ++source) {
        // A record with fewer offsets leaves the remaining boxes showing whatever they held
        // before.
        if (source < channel.offsets.size())
            offsetBoxes[source]->setValue(channel.offsets.at(source));
    }

    // findData gives -1 for a merge value that has no item, which leaves the box with no current
    // item.
    ui->cBChMerge->setCurrentIndex(ui->cBChMerge->findData(channel.merge));
    ui->cBChCurve->setCurrentIndex(
        channel.curve >= 0 && channel.curve < ui->cBChCurve->count() ? channel.curve : -1);
    ui->cBChPreheat->setCurrentIndex(
        channel.preheat >= 0 && channel.preheat < ui->cBChPreheat->count() ? channel.preheat : -1);
    // setValue clamps to the box's range, so a stored value outside it is shown clamped;
    // updateRangeMarks then receives the stored value rather than the box's.
    ui->sBMaxVoltage->setValue(channel.maxvoltage);
    ui->sBMaxCurrent->setValue(channel.maxcurrent);
    // Any nonzero precision counts as checked.
    ui->cBDoublePrec->setChecked(channel.precision != 0);
    // Set only after every control is filled, because updateRangeMarks reads the shown channel
    // from it.
    m_shownChannel = index;
    updateRangeMarks();
}

void ChannelsPage::updateRangeMarks()
{
    QSpinBox *const offsetBoxes[ChannelConfig::OffsetCount] = {
        ui->sBDMX1, ui->sBDMX2, ui->sBArt1, ui->sBArt2, ui->sBArt3, ui->sBAnalog};
    const bool shown =
        m_config && m_shownChannel >= 0 && m_shownChannel < m_config->channels.size();
    if (!shown) {
        for (QSpinBox *box : offsetBoxes)
            RangeMark::update(box, box->value());
        RangeMark::update(ui->sBMaxVoltage, ui->sBMaxVoltage->value());
        RangeMark::update(ui->sBMaxCurrent, ui->sBMaxCurrent->value());
        return;
    }
    const ChannelConfig &channel = m_config->channels.at(m_shownChannel);
    // A source the record lacks is checked against the box's own value.
    for (int source = 0; source < ChannelConfig::OffsetCount; ++source)
        RangeMark::update(offsetBoxes[source], source < channel.offsets.size()
                                                   ? channel.offsets.at(source)
                                                   : offsetBoxes[source]->value());
    RangeMark::update(ui->sBMaxVoltage, channel.maxvoltage);
    RangeMark::update(ui->sBMaxCurrent, channel.maxcurrent);
}

// Writes the value into one source slot of every selected channel, skipping channels beyond the
// record and slots beyond its offsets list. The value is stored as quint16.
void ChannelsPage::setOffset(int source, int value)
{
    if (!m_config)
        return;
    const QList<int> channels = selectedChannels();
    for (int index : channels) {
        if (index >= m_config->channels.size())
            continue;
        QList<quint16> &offsets = m_config->channels[index].offsets;
        if (source < offsets.size())
            offsets[source] = quint16(value);
    }
    // Passing sender(), the spin box, lets quick successive steps of the same box on the same
    // channels merge into one undo step.
    emit edited(tr("patch"), sender(), editTarget(channels));
    updateRangeMarks();
}

// Channels are taken in channel order, so rising channels get rising addresses. With a start of
// 510 and channels {0, 1, 2, 3} the writes are 510, 511, 512, 512. The increment is skipped only
// for channels beyond the record.
void ChannelsPage::fillOffsets(int source, const QSpinBox *spinBox)
{
    if (!m_config)
        return;
    QList<int> indexes = selectedChannels();
    std::sort(indexes.begin(), indexes.end());
    int value = spinBox->value();
    for (int index : qAsConst(indexes)) {
        if (index >= m_config->channels.size())
            continue;
        QList<quint16> &offsets = m_config->channels[index].offsets;
        if (source < offsets.size())
            offsets[source] = quint16(value);
        // A patch beyond the last DMX address does not exist: the rest share 512.
        if (value < MaxAddress)
            ++value;
    }
    // No control is passed, so every fill becomes an undo step of its own.
    emit edited(tr("series fill"), nullptr, editTarget(indexes));
    updateRangeMarks();
}

// Each wrapper binds one source constant to the shared setter, since the spin box signal carries
// only the value.
void ChannelsPage::setDMX1Offset(int val)
{
    setOffset(ChannelConfig::DMX1, val);
}

void ChannelsPage::setDMX2Offset(int val)
{
    setOffset(ChannelConfig::DMX2, val);
}

void ChannelsPage::setArt1Offset(int val)
{
    setOffset(ChannelConfig::Artnet1, val);
}

void ChannelsPage::setArt2Offset(int val)
{
    setOffset(ChannelConfig::Artnet2, val);
}

void ChannelsPage::setArt3Offset(int val)
{
    setOffset(ChannelConfig::Artnet3, val);
}

void ChannelsPage::setAnalogOffset(int val)
{
    setOffset(ChannelConfig::Analog, val);
}

void ChannelsPage::fillDMX1ChannelsOffsets()
{
    fillOffsets(ChannelConfig::DMX1, ui->sBDMX1);
}

void ChannelsPage::fillDMX2ChannelsOffsets()
{
    fillOffsets(ChannelConfig::DMX2, ui->sBDMX2);
}

void ChannelsPage::fillArt1ChannelsOffsets()
{
    fillOffsets(ChannelConfig::Artnet1, ui->sBArt1);
}

void ChannelsPage::fillArt2ChannelsOffsets()
{
    fillOffsets(ChannelConfig::Artnet2, ui->sBArt2);
}

void ChannelsPage::fillArt3ChannelsOffsets()
{
    fillOffsets(ChannelConfig::Artnet3, ui->sBArt3);
}

void ChannelsPage::fillAnalogChannelsOffsets()
{
    fillOffsets(ChannelConfig::Analog, ui->sBAnalog);
}

void ChannelsPage::setChannelMerge(QString val)
{
    // The value the combo box was filled with for this name: the same whatever
    // catalogue is installed now.
    const int item = ui->cBChMerge->findText(val);
    // The name table is consulted only when the text matches no item; a name it does not know
    // either falls back to MERGE_LAST.
    const int merge = item >= 0
                          ? ui->cBChMerge->itemData(item).toInt()
                          : DimmerConfig::mergeModeNames().value(val, ChannelConfig::MERGE_LAST);
    // editedChannels is empty without a record, so the loop can index m_config without a null
    // check of its own, and an empty list writes and emits nothing.
    const QList<int> channels = editedChannels();
    for (int index : channels)
        m_config->channels[index].merge = merge;
    if (!channels.isEmpty()) {
        emit edited(tr("merge mode"), sender(), editTarget(channels));
        updateRangeMarks();
    }
}

void ChannelsPage::setChannelCurve(int val)
{
    // -1 means that no item is current; nothing is written then.
    if (val < 0)
        return;
    const QList<int> channels = editedChannels();
    for (int index : channels)
        m_config->channels[index].curve = val;
    if (!channels.isEmpty()) {
        emit edited(tr("channel curve"), sender(), editTarget(channels));
        updateRangeMarks();
    }
}

void ChannelsPage::setChannelPreheat(int val)
{
    if (val < 0)
        return;
    const QList<int> channels = editedChannels();
    for (int index : channels)
        m_config->channels[index].preheat = val;
    if (!channels.isEmpty()) {
        emit edited(tr("preheat"), sender(), editTarget(channels));
        updateRangeMarks();
    }
}

void ChannelsPage::setChannelMaxVoltage(int val)
{
    const QList<int> channels = editedChannels();
    // Stored in the record's 8-bit field.
    for (int index : channels)
        m_config->channels[index].maxvoltage = quint8(val);
    if (!channels.isEmpty()) {
        emit edited(tr("power limit"), sender(), editTarget(channels));
        updateRangeMarks();
    }
}

void ChannelsPage::setChannelMaxCurrent(int val)
{
    const QList<int> channels = editedChannels();
    for (int index : channels)
        m_config->channels[index].maxcurrent = quint8(val);
    if (!channels.isEmpty()) {
        emit edited(tr("maximum current"), sender(), editTarget(channels));
        updateRangeMarks();
    }
}

void ChannelsPage::setChannelDoublePrec(bool set)
{
    const QList<int> channels = editedChannels();
    for (int index : channels)
        m_config->channels[index].precision = set ? 1 : 0;
    if (!channels.isEmpty()) {
        // No control is passed, so each toggle becomes an undo step of its own.
        emit edited(tr("double precision"), nullptr, editTarget(channels));
        updateRangeMarks();
    }
}
