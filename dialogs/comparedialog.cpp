/*
 * Previews a send. setSections counts the sections that have difference lines and collects
 * address-change notices. It then fills the list through listSections and picks the summary and
 * buttons from whether anything differs. ApplyToOthersDialog also uses the static listSections, so
 * both previews format sections alike. The getters read back the shown texts and return empty
 * strings for hidden labels.
 */
#include "comparedialog.h"

#include "ui_comparedialog.h"

#include <QFont>
#include <QListWidgetItem>

CompareDialog::CompareDialog(QWidget *parent) : QDialog(parent), ui(new Ui::CompareDialog)
{
    ui->setupUi(this);
    // Both labels start hidden; setSections and setLeftAlone show them only when they have
    // content.
    ui->lAddressNotice->hide();
    ui->lLeftAlone->hide();
    connect(ui->pBSend, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pBClose, &QPushButton::clicked, this, &QDialog::reject);
}

CompareDialog::~CompareDialog()
{
    delete ui;
}

void CompareDialog::setSections(const QList<Section> &sections)
{
    ui->lWDifferences->clear();
    QStringList moves;
    int differing = 0;
    for (const Section &section : sections) {
        if (!section.lines.isEmpty())
            ++differing;
        // With one section the notice names the current and new address; with several it names
        // each dimmer by its heading.
        if (!section.newAddress.isEmpty())
            moves.append(sections.size() == 1
                             ? tr("Dimmer address: %1\nConfiguration IP: %2, mask %3")
                                   .arg(section.address, section.newAddress, section.newNetmask)
                             : tr("%1 takes the IP %2, mask %3")
                                   .arg(section.heading, section.newAddress, section.newNetmask));
    }
    m_offersSend = differing > 0;

    // A single dimmer needs no headings; several are told apart by theirs.
    const bool headings = sections.size() > 1;
    listSections(ui->lWDifferences, sections, headings, tr("%1: already holds this configuration"));

    if (!moves.isEmpty()) {
        ui->lAddressNotice->setText(tr("Device IP and config's IP are different.") +
                                    QLatin1Char('\n') + moves.join(QLatin1Char('\n')));
        ui->lAddressNotice->show();
    }
    // Nothing differs, so only Close is shown; with one dimmer the list is hidden too, since
    // without headings or lines it would be empty.
    if (!m_offersSend) {
        ui->lSummary->setText(sections.size() == 1
                                  ? tr("The dimmer already holds this configuration.")
                                  : tr("The dimmers already hold these configurations."));
        ui->lWDifferences->setVisible(headings);
    } else if (sections.size() == 1) {
        ui->lSummary->setText(tr("Sending changes these settings on the dimmer:"));
    } else {
        ui->lSummary->setText(
            tr("Sending changes these settings on %n dimmer(s):", nullptr, differing));
    }
    ui->pBSend->setVisible(m_offersSend);
    ui->pBCancel->setVisible(m_offersSend);
    ui->pBClose->setVisible(!m_offersSend);
    (m_offersSend ? ui->pBCancel : ui->pBClose)->setDefault(true);
}

void CompareDialog::setLeftAlone(const QStringList &lines)
{
    ui->lLeftAlone->setVisible(!lines.isEmpty());
    // The text is set even for an empty list; leftAloneText returns empty while the label is
    // hidden.
    ui->lLeftAlone->setText(tr("Not sent:") + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

void CompareDialog::listSections(QListWidget *list, const QList<Section> &sections, bool headings,
                                 const QString &unchanged)
{
    list->clear();
    for (const Section &section : sections) {
        if (headings) {
            auto *heading = new QListWidgetItem(
                section.lines.isEmpty() ? unchanged.arg(section.heading) : section.heading, list);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
        }
        for (const QString &line : section.lines)
            new QListWidgetItem((headings ? QStringLiteral("    ") : QString()) + line, list);
    }
}

QString CompareDialog::summaryText() const
{
    return ui->lSummary->text();
}

QString CompareDialog::addressNotice() const
{
    return ui->lAddressNotice->isHidden() ? QString() : ui->lAddressNotice->text();
}

QStringList CompareDialog::listedLines() const
{
    QStringList lines;
    for (int i = 0; i < ui->lWDifferences->count(); ++i)
        lines.append(ui->lWDifferences->item(i)->text());
    return lines;
}

QString CompareDialog::leftAloneText() const
{
    return ui->lLeftAlone->isHidden() ? QString() : ui->lLeftAlone->text();
}
