/*
 * Dialog for a single dimmer's address. Every edit is parsed by DiscoveryScope::parseEntry, and
 * the field is flagged when it is wrong. OK is enabled only for a valid address that is not a
 * subnet. address() parses the text again, so it always matches the field.
 */
#include "addressdialog.h"

#include "discoveryscope.h"
#include "fieldmark.h"
#include "ui_addressdialog.h"

AddressDialog::AddressDialog(QWidget *parent) : QDialog(parent), ui(new Ui::AddressDialog)
{
    ui->setupUi(this);
    connect(ui->lEAddress, &QLineEdit::textChanged, this, &AddressDialog::updateField);
    connect(ui->pBCancel, &QPushButton::released, this, &QDialog::reject);
    connect(ui->pBOk, &QPushButton::released, this, &QDialog::accept);
    // Runs once before any typing, so the empty field starts with OK disabled.
    updateField();
}

AddressDialog::~AddressDialog()
{
    delete ui;
}

QHostAddress AddressDialog::address() const
{
    const DiscoveryScope::Entry entry = DiscoveryScope::parseEntry(ui->lEAddress->text());
    return entry.valid && !entry.subnet ? entry.destination : QHostAddress();
}

void AddressDialog::updateField()
{
    const QString text = ui->lEAddress->text();
    const DiscoveryScope::Entry entry = DiscoveryScope::parseEntry(text);
    QString problem = entry.problem;
    // A subnet parses as valid but names many hosts, so it gets its own problem text and is
    // refused like an invalid entry.
    if (entry.valid && entry.subnet)
        problem = tr("One dimmer's address, not a subnet: subnets are searched by Discover "
                     "(Devices > Network…)");
    const bool usable = entry.valid && !entry.subnet;
    markAddressField(ui->lEAddress, !usable && !text.trimmed().isEmpty(), problem,
                     tr("Four numbers 0..255 separated by dots"));
    ui->pBOk->setEnabled(usable);
}
