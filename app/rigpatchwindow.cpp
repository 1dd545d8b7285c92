/*
 * Builds a RigPatch from every entry of a ConfigList through PatchSheetOutput::rigOf and shows it
 * in a RigPatchModel behind a filtered table view, with one summary line per input. List signals
 * only mark the overview stale. While the window is visible they also restart a 50 ms single-shot
 * timer, so a burst of edits ends in one refresh, and a hidden window refreshes when it is shown.
 * Each refresh replaces the model's rig, refills the input combo box and then reapplies both
 * filters, in that order. Activated rows are passed on as openChannel, and the shown rows can be
 * exported as CSV, or the rig as PDF through PatchSheetOutput.
 */
#include "rigpatchwindow.h"

#include "configlist.h"
#include "patchsheetoutput.h"
#include "rigpatchmodel.h"
#include "ui_rigpatchwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>

namespace {

// Settings key for the folder of the last export: it is read as the save dialog's starting folder
// and rewritten after each chosen file.
const char *const FolderSetting = "savePath";
constexpr int RefreshDelayMs = 50;

// Quotes a field only when it holds a comma, a quote or a line break, and doubles any quotes
// inside it: a,"b becomes "a,""b". Any other text goes out unchanged.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

RigPatchWindow::RigPatchWindow(ConfigList *list, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui::RigPatchWindow)
    , m_list(list)
    , m_model(new RigPatchModel(this))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("rigPatchWindow"));
    ui->tVPatch->setModel(m_model);
    // Rows of one height, so that a rig of thousands of rows lays out at once.
    ui->tVPatch->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is as tall as the font plus 6 pixels of spacing.
    ui->tVPatch->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Because the timer is single-shot, each start() from listChanged pushes the refresh back
    // until 50 ms pass without another change.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(RefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &RigPatchWindow::refresh);
    connect(m_list, &ConfigList::added, this, &RigPatchWindow::listChanged);
    connect(m_list, &ConfigList::removed, this, &RigPatchWindow::listChanged);
    connect(m_list, &ConfigList::recordReplaced, this, &RigPatchWindow::listChanged);
    connect(m_list, &ConfigList::recordEdited, this, &RigPatchWindow::listChanged);

    connect(ui->cBInput, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RigPatchWindow::applyFilters);
    connect(ui->cBOnlyProblems, &QCheckBox::toggled, this, &RigPatchWindow::applyFilters);
    connect(ui->tVPatch, &QAbstractItemView::activated, this, &RigPatchWindow::rowActivated);
    connect(ui->pBExportCsv, &QPushButton::clicked, this, &RigPatchWindow::exportCsv);
    connect(ui->pBExportPdf, &QPushButton::clicked, this, &RigPatchWindow::exportPdf);
    // Building the overview here means rig() has a rig from construction on, and m_stale is false
    // before the first show.
    refresh();
}

RigPatchWindow::~RigPatchWindow()
{
    delete ui;
}

const RigPatch &RigPatchWindow::rig() const
{
    // Never null, since the constructor's refresh sets a rig before any caller can get here.
    return *m_model->rig();
}

void RigPatchWindow::showEvent(QShowEvent *event)
{
    // Changes that arrived while the window was hidden only set m_stale; they are applied here
    // before the window appears.
    if (m_stale)
        refresh();
    QWidget::showEvent(event);
}

void RigPatchWindow::listChanged()
{
    // A hidden window builds nothing until it is shown again.
    m_stale = true;
    // start() on a running timer restarts its interval, so only the last edit of a burst triggers
    // the refresh.
    if (isVisible())
        m_refreshTimer.start();
}

void RigPatchWindow::refresh()
{
    // A direct call takes over any pending timed refresh, so the rig is not built twice.
    m_refreshTimer.stop();
    m_stale = false;
    // The whole rig is rebuilt from the list each time; nothing is updated in place.
    m_model->setRig(std::make_unique<RigPatch>(PatchSheetOutput::rigOf(*m_list)));
    // fillInputs must follow setRig because it reads the new rig's inputs. It blocks the combo
    // box's signals, so applyFilters has to be called explicitly to pass the possibly reset choice
    // on to the model.
    fillInputs();
    applyFilters();
    // Columns as wide as the rig's texts need, once there are rows; later
    // refreshes leave them as they are (and as the user dragged them).
    if (!m_columnsSized && m_model->rowCount() > 0) {
        sizeColumns();
        m_columnsSized = true;
    }

    const RigPatch &patch = rig();
    QStringList lines;
    for (const QString &input : patch.inputs())
        lines.append(patch.summaryLine(input));
    // A list without entries gets its own line, so the summary does not just go blank.
    if (patch.entries().isEmpty())
        lines.append(tr("The list holds no configuration."));
    ui->lSummary->setText(lines.join(QLatin1Char('\n')));
}

void RigPatchWindow::sizeColumns()
{
    // From the texts themselves rather than from the cells, which would be
    // measured row by row for thousands of rows.
    const QFontMetrics metrics(ui->tVPatch->font());
    QHeaderView *header = ui->tVPatch->horizontalHeader();
    const auto widest = [&metrics](const QStringList &texts) {
        int width = 0;
        for (const QString &text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return width;
    };
    QStringList inputs;
    for (const QString &input : rig().inputs())
        inputs << RigPatch::inputText(input);
    QStringList labels;
    for (const RigPatch::Entry &entry : rig().entries())
        labels << entry.label;
    // One list of sample texts per column, in Column order. Fixed samples stand for the widest
    // address, dotted IP and channel number. The problem column's list stays empty because the
    // loop below never sizes that column.
    const QStringList texts[RigPatchModel::ColumnCount] = {inputs,
                                                           {QStringLiteral("00000")},
                                                           labels,
                                                           {QStringLiteral("000.000.000.000")},
                                                           {QStringLiteral("000")},
                                                           {}};
    // Each sized column gets three digit widths of space beyond its widest text.
    const int padding = 3 * metrics.horizontalAdvance(QLatin1Char('0'));
    // The loop stops before ProblemColumn, so that column keeps its default width. Every other
    // column is at least as wide as its header's hint, so the title still fits.
    for (int column = 0; column < RigPatchModel::ProblemColumn; ++column)
        header->resizeSection(
            column, std::max(widest(texts[column]) + padding, header->sectionSizeHint(column)));
}

void RigPatchWindow::fillInputs()
{
    // The chosen input is remembered by its value, not its index, because indexes shift when
    // inputs come or go.
    const QString chosen = ui->cBInput->currentData().toString();
    // Without the blocker, clear and each addItem would fire currentIndexChanged and call
    // applyFilters with passing choices, each one resetting the model.
    const QSignalBlocker blocker(ui->cBInput);
    ui->cBInput->clear();
    // Empty data stands for every input, matching the model's empty filter.
    ui->cBInput->addItem(tr("All inputs"), QString());
    for (const QString &input : rig().inputs())
        ui->cBInput->addItem(RigPatch::inputText(input), input);
    // The input chosen before stays chosen while the rig still has it.
    const int index = ui->cBInput->findData(chosen);
    // findData returns -1 when the rig no longer has the old input, and the choice then falls back
    // to "All inputs".
    ui->cBInput->setCurrentIndex(index < 0 ? 0 : index);
    // The style sheet's padding is not in the combo box's own measure.
    ui->cBInput->setMinimumWidth(ui->cBInput->sizeHint().width() +
                                 2 * fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

void RigPatchWindow::applyFilters()
{
    // Each setter returns early when its value is unchanged, so this call costs at most two model
    // resets and none when nothing changed.
    m_model->setInputFilter(ui->cBInput->currentData().toString());
    m_model->setProblemsOnly(ui->cBOnlyProblems->isChecked());
}

QStringList RigPatchWindow::summaryLines() const
{
    // Reads the label's own text back, so the result is exactly the lines shown; SkipEmptyParts
    // drops the empty entry an empty label would give.
    return ui->lSummary->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void RigPatchWindow::rowActivated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const RigPatch::Row &row = m_model->rigRow(index.row());
    // A negative entryId marks a row that belongs to no entry, and nothing is emitted for it; the
    // cast to quint64 happens only after this sign check.
    if (row.entryId >= 0)
        emit openChannel(quint64(row.entryId), row.channel);
}

// Only m_model's shown rows are written, so the input and problem filters shape the file.
bool RigPatchWindow::writeCsv(const QString &fileName, QString *error) const
{
    // Numbers go out bare and text fields through csvField; the problem column holds problemWord,
    // not the display text.
    QString text = QStringLiteral("input,address,dimmer,ip,channel,problem\n");
    for (const RigPatch::Row &row : m_model->shownRows()) {
        text += QStringList({csvField(row.input), QString::number(row.address),
                             csvField(row.dimmer), csvField(row.ip), QString::number(row.channel),
                             csvField(RigPatch::problemWord(row.problem))})
                    .join(QLatin1Char(','));
        text += QLatin1Char('\n');
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(fileName);
    // Text mode turns each newline into the platform's line ending on write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void RigPatchWindow::exportCsv()
{
    // The home folder is used until an export has stored a folder.
    const QString folder =
        QSettings().value(QLatin1String(FolderSetting), QDir::homePath()).toString();
    QString fileName = QFileDialog::getSaveFileName(this, tr("Export rig patch as CSV"),
                                                    QDir(folder).filePath(tr("rig-patch.csv")),
                                                    tr("CSV files (*.csv)"));
    if (fileName.isEmpty())
        return;
    // The suffix is added when it is missing: "patch" becomes "patch.csv", while "patch.CSV" is
    // kept as it is.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        fileName += QLatin1String(".csv");
    // The folder is stored before writing, so it is remembered even when the write then fails.
    QSettings().setValue(QLatin1String(FolderSetting), QFileInfo(fileName).absolutePath());
    QString error;
    if (!writeCsv(fileName, &error))
        QMessageBox::critical(this, tr("Error"),
                              tr("The rig patch could not be written to %1: %2")
                                  .arg(QDir::toNativeSeparators(fileName), error));
}

void RigPatchWindow::exportPdf()
{
    // The whole rig is passed, so the table's filters do not apply to the PDF.
    PatchSheetOutput::exportPdf(this, rig());
}
