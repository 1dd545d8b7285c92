/*
 * Copies chosen parts of one DimmerConfig onto ticked targets. Every toggle of a part box or a
 * target row reruns updatePreview. That builds a ConfigTransfer from the current parts and
 * channels, applies it to each ticked target's config, and lists the ConfigComparison lines
 * through CompareDialog::listSections. changes() rebuilds the same transfer when called and keeps
 * only the targets whose record differs afterwards. box() is the one place each Part is tied to
 * its check box.
 */
#include "applytoothersdialog.h"

#include "comparedialog.h"
#include "configcomparison.h"
#include "ui_applytoothersdialog.h"

#include <QCheckBox>
#include <QListWidgetItem>
#include <QPushButton>

#include <algorithm>

namespace {

// Item data role holding each row's target id; tickedIds reads it back with toULongLong.
constexpr int IdRole = Qt::UserRole;

} // namespace

ApplyToOthersDialog::ApplyToOthersDialog(const QString &sourceLabel, const DimmerConfig &source,
                                         const QList<int> &channels, const QList<Target> &targets,
                                         ConfigTransfer::Parts parts, QWidget *parent)
    : QDialog(parent), ui(new Ui::ApplyToOthersDialog), m_source(source), m_targets(targets)
{
    ui->setupUi(this);
    // The transfer keeps the channels the record has, each once and in order.
    m_channels = ConfigTransfer(source, ConfigTransfer::ChannelSettings, channels).channels();

    ui->lSource->setText(tr("Copy from %1 to the ticked entries:").arg(sourceLabel));
    // With no channel selected, the channel part is disabled and dropped from the starting parts,
    // and parts() leaves it out because it checks isEnabled too.
    if (m_channels.isEmpty()) {
        ui->cBChannels->setText(
            tr("Selected channels: merge, curve, preheat, limits and double precision"));
        ui->cBChannels->setEnabled(false);
        parts &= ~ConfigTransfer::Parts(ConfigTransfer::ChannelSettings);
    } else {
        ui->cBChannels->setText(
            tr("Selected channels (%1): merge, curve, preheat, limits and double precision")
                .arg(channelRuns(m_channels)));
    }

    // The same seven parts are listed again in parts(); a new part has to be added to both lists
    // and to box().
    for (const ConfigTransfer::Part part :
         {ConfigTransfer::ChannelSettings, ConfigTransfer::NoSignal, ConfigTransfer::Fan,
          ConfigTransfer::Lcd, ConfigTransfer::ArtnetInputs, ConfigTransfer::Curves,
          ConfigTransfer::ScenesAndProgram}) {
        QCheckBox *check = box(part);
        check->setChecked(parts.testFlag(part));
        connect(check, &QCheckBox::toggled, this, &ApplyToOthersDialog::updatePreview);
    }

    for (const Target &target : m_targets) {
        auto *item = new QListWidgetItem(target.label, ui->lWTargets);
        item->setData(IdRole, target.id);
        // Checkable but not editable: the tick alone drives selection, and every row starts
        // unticked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // Connected after the rows exist and are unticked, so filling the list fires no preview.
    connect(ui->lWTargets, &QListWidget::itemChanged, this, &ApplyToOthersDialog::updatePreview);
    const auto tickEvery = [this](Qt::CheckState state) {
        // One preview for the whole change, not one per row.
        const QSignalBlocker blocker(ui->lWTargets);
        for (int row = 0; row < ui->lWTargets->count(); ++row)
            ui->lWTargets->item(row)->setCheckState(state);
        updatePreview();
    };
    connect(ui->pBTickAll, &QPushButton::clicked, this, [tickEvery] { tickEvery(Qt::Checked); });
    connect(ui->pBTickNone, &QPushButton::clicked, this, [tickEvery] { tickEvery(Qt::Unchecked); });

    connect(ui->pBApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pBCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Return activates Cancel rather than Apply.
    ui->pBCancel->setDefault(true);
    // First preview; with nothing ticked it shows the tick-the-entries summary and leaves Apply
    // disabled.
    updatePreview();
}

ApplyToOthersDialog::~ApplyToOthersDialog()
{
    delete ui;
}

QCheckBox *ApplyToOthersDialog::box(ConfigTransfer::Part part) const
{
    switch (part) {
    case ConfigTransfer::ChannelSettings:
        return ui->cBChannels;
    case ConfigTransfer::NoSignal:
        return ui->cBNoSignal;
    case ConfigTransfer::Fan:
        return ui->cBFan;
    case ConfigTransfer::Lcd:
        return ui->cBLcd;
    case ConfigTransfer::ArtnetInputs:
        return ui->cBArtnet;
    case ConfigTransfer::Curves:
        return ui->cBCurves;
    case ConfigTransfer::ScenesAndProgram:
        return ui->cBScenes;
    }
    // Reached only for a value outside the listed enumerators; falls back to the channel box.
    return ui->cBChannels;
}

ConfigTransfer::Parts ApplyToOthersDialog::parts() const
{
    ConfigTransfer::Parts chosen;
    for (const ConfigTransfer::Part part :
         {ConfigTransfer::ChannelSettings, ConfigTransfer::NoSignal, ConfigTransfer::Fan,
          ConfigTransfer::Lcd, ConfigTransfer::ArtnetInputs, ConfigTransfer::Curves,
          ConfigTransfer::ScenesAndProgram}) {
        const QCheckBox *check = box(part);
        // A disabled box counts as unchosen even if checked, which keeps the channel part out when
        // no channels were selected.
        if (check->isEnabled() && check->isChecked())
            chosen |= part;
    }
    return chosen;
}

QList<quint64> ApplyToOthersDialog::tickedIds() const
{
    QList<quint64> ids;
    for (int row = 0; row < ui->lWTargets->count(); ++row) {
        const QListWidgetItem *item = ui->lWTargets->item(row);
        if (item->checkState() == Qt::Checked)
            ids.append(item->data(IdRole).toULongLong());
    }
    return ids;
}

QList<ApplyToOthersDialog::Change> ApplyToOthersDialog::changes() const
{
    const ConfigTransfer transfer(m_source, parts(), m_channels);
    const QList<quint64> ticked = tickedIds();
    QList<Change> result;
    for (const Target &target : m_targets) {
        if (!ticked.contains(target.id))
            continue;
        const DimmerConfig after = transfer.appliedTo(target.config);
        // Targets the transfer leaves unchanged are dropped, so the caller receives only real
        // edits.
        if (after != target.config)
            result.append({target.id, after});
    }
    return result;
}

void ApplyToOthersDialog::updatePreview()
{
    const ConfigTransfer transfer(m_source, parts(), m_channels);
    const QList<quint64> ticked = tickedIds();
    QList<CompareDialog::Section> sections;
    int changing = 0;
    for (const Target &target : m_targets) {
        if (!ticked.contains(target.id))
            continue;
        CompareDialog::Section section;
        section.heading = target.label;
        section.lines = ConfigComparison(target.config, transfer.appliedTo(target.config)).lines();
        // Unchanged ticked targets still get a section, shown with the nothing-changes text; only
        // sections with lines count toward changing.
        if (!section.lines.isEmpty())
            ++changing;
        sections.append(section);
    }
    CompareDialog::listSections(ui->lWPreview, sections, true, tr("%1: nothing changes"));

    // Checks run in order: no ticked entry, then no parts, then nothing different; each of these
    // leaves changing at 0, so Apply stays disabled.
    if (ticked.isEmpty())
        ui->lSummary->setText(tr("Tick the entries that take these parts."));
    else if (!parts())
        ui->lSummary->setText(tr("Choose the parts to copy."));
    else if (changing == 0)
        ui->lSummary->setText(tr("The ticked entries already have these settings."));
    else
        // Two source texts where English has two forms; the catalogue gives
        // each of them the forms its language needs.
        ui->lSummary->setText(
            changing == 1
                ? tr("Applying changes these settings on %n entry:", nullptr, changing)
                : tr("Applying changes these settings on %n entries:", nullptr, changing));
    ui->pBApply->setEnabled(changing > 0);
}

QStringList ApplyToOthersDialog::previewLines() const
{
    QStringList lines;
    for (int row = 0; row < ui->lWPreview->count(); ++row)
        lines.append(ui->lWPreview->item(row)->text());
    return lines;
}

QString ApplyToOthersDialog::summaryText() const
{
    return ui->lSummary->text();
}

// Sorts and removes duplicates, then grows each run while the next value is one more. For example
// {4,0,5,6,7,2} becomes 0,2,4,5,6,7, giving runs 0, 2 and 4..7, shown 1-based as "1, 3, 5–8". An
// empty list gives an empty string.
QString ApplyToOthersDialog::channelRuns(const QList<int> &channels)
{
    QList<int> sorted = channels;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList runs;
    for (int i = 0; i < sorted.size();) {
        int j = i;
        while (j + 1 < sorted.size() && sorted.at(j + 1) == sorted.at(j) + 1)
            ++j;
        runs.append(j == i ? QString::number(sorted.at(i) + 1)
                           : QStringLiteral("%1–%2").arg(sorted.at(i) + 1).arg(sorted.at(j) + 1));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}
