/*
 * Chooses where discovery searches. The constructor fills a table of the host's IPv4 interfaces,
 * each ticked according to the given scope, and a list of extra addresses or subnets from that
 * scope. scope() rebuilds a DiscoveryScope from the unticked rows and the list texts. m_original
 * keeps interfaces excluded earlier but absent now, and m_shownInterfaces records which names the
 * table covers. storedScope and storeScope read and write both lists in QSettings under the two
 * header keys.
 */
#include "networkdialog.h"

#include "connectionmanager.h"
#include "fieldmark.h"
#include "ui_networkdialog.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QSettings>
#include <QTableWidgetItem>

namespace {

constexpr int NameColumn = 0;
constexpr int AddressColumn = 1;
constexpr int MaskColumn = 2;
// Text colour for stored entries that no longer parse.
const QColor InvalidColour(0xe0, 0x40, 0x3a);

} // namespace

NetworkDialog::NetworkDialog(const DiscoveryScope &scope, const HostNetwork &network,
                             QWidget *parent)
    : QDialog(parent), ui(new Ui::NetworkDialog), m_original(scope)
{
    ui->setupUi(this);
    ui->tWInterfaces->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->tWInterfaces->horizontalHeader()->setStretchLastSection(true);
    // An interface with several addresses shows them one per line.
    ui->tWInterfaces->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    fillInterfaces(network.interfaces());
    for (const QString &text : scope.extraEntries())
        appendEntry(text);
    showOverride();
    updateAddressField();

    connect(ui->lEAddress, &QLineEdit::textChanged, this, &NetworkDialog::updateAddressField);
    connect(ui->lEAddress, &QLineEdit::returnPressed, this, &NetworkDialog::addAddress);
    connect(ui->pBAddAddress, &QPushButton::released, this, &NetworkDialog::addAddress);
    connect(ui->pBRemoveAddress, &QPushButton::released, this, &NetworkDialog::removeAddress);
    connect(ui->lWAddresses, &QListWidget::currentRowChanged, this,
            [this](int row) { ui->pBRemoveAddress->setEnabled(row >= 0); });
    ui->pBRemoveAddress->setEnabled(false);
    connect(ui->pBCancel, &QPushButton::released, this, &QDialog::reject);
    connect(ui->pBOk, &QPushButton::released, this, &QDialog::accept);
    // Return in the address field adds the entry; it must not close the dialog.
    ui->pBOk->setAutoDefault(false);
    ui->pBOk->setDefault(false);
    ui->pBCancel->setAutoDefault(false);
    ui->pBAddAddress->setAutoDefault(false);
    ui->pBRemoveAddress->setAutoDefault(false);
}

NetworkDialog::~NetworkDialog()
{
    delete ui;
}

void NetworkDialog::fillInterfaces(const QList<HostInterface> &interfaces)
{
    // Only the interfaces ipv4Interfaces keeps get rows, so a row index matches shown, not the
    // input list.
    const QList<HostInterface> shown = DiscoveryScope::ipv4Interfaces(interfaces);
    ui->tWInterfaces->setRowCount(shown.size());
    for (int row = 0; row < shown.size(); ++row) {
        const HostInterface &iface = shown.at(row);
        QStringList addresses;
        QStringList masks;
        for (const QNetworkAddressEntry &entry : iface.addressEntries) {
            // Each IPv4 address goes on its own line, with its mask at the same position in the
            // next column.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            addresses.append(entry.ip().toString());
            masks.append(entry.netmask().toString());
        }
        auto *name = new QTableWidgetItem(iface.name);
        name->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // Ticked unless the given scope leaves this interface out.
        name->setCheckState(m_original.isSearched(iface.name) ? Qt::Checked : Qt::Unchecked);
        // Loopback and point-to-point links have no broadcast address: a
        // broadcast search never reaches anything through them.
        if (!DiscoveryScope::hasBroadcast(iface) && interfaces.size() > 1) {
            // Dropping ItemIsEnabled greys the row and stops the user from toggling it; its check
            // state stays as set above.
            name->setFlags(Qt::ItemIsUserCheckable);
            name->setToolTip(tr("No broadcast address: Discover can not search this interface. "
                                "Add the addresses of its dimmers below."));
        }
        ui->tWInterfaces->setItem(row, NameColumn, name);
        ui->tWInterfaces->setItem(row, AddressColumn,
                                  new QTableWidgetItem(addresses.join(QLatin1Char('\n'))));
        ui->tWInterfaces->setItem(row, MaskColumn,
                                  new QTableWidgetItem(masks.join(QLatin1Char('\n'))));
        // Recorded so scope() can tell which previously excluded names are now decided by their
        // tick box.
        m_shownInterfaces.append(iface.name);
    }
}

void NetworkDialog::appendEntry(const QString &text)
{
    const DiscoveryScope::Entry entry = DiscoveryScope::parseEntry(text);
    auto *item = new QListWidgetItem(entry.text, ui->lWAddresses);
    if (!entry.valid) {
        // Kept (it came from the settings store) so that it can be mended or
        // removed; Discover leaves it out.
        item->setForeground(QBrush(InvalidColour));
        item->setToolTip(entry.problem);
        // Marks the row as invalid in its UserRole data.
        item->setData(Qt::UserRole, true);
    } else if (entry.subnet) {
        // For a subnet the tooltip shows the parsed destination, the address broadcasts go to.
        item->setToolTip(tr("Broadcast address %1").arg(entry.destination.toString()));
    }
}

void NetworkDialog::showOverride()
{
    const char *variable = ConnectionManager::DiscoveryAddressesVariable;
    const bool set = qEnvironmentVariableIsSet(variable);
    ui->lOverride->setVisible(set);
    if (!set)
        return;
    const QString value = qEnvironmentVariable(variable);
    ui->lOverride->setText(
        tr("The environment variable %1 is set to \"%2\". It overrides these choices: Discover "
           "asks only the addresses it holds.")
            .arg(QLatin1String(variable), value));
}

void NetworkDialog::updateAddressField()
{
    const QString text = ui->lEAddress->text();
    const DiscoveryScope::Entry entry = DiscoveryScope::parseEntry(text);
    // An empty field is no mistake, only nothing to add yet.
    const bool invalid = !text.trimmed().isEmpty() && !entry.valid;
    markAddressField(ui->lEAddress, invalid, entry.problem,
                     tr("The address of one dimmer, or a subnet such as 192.168.10.0/24"));
    ui->pBAddAddress->setEnabled(entry.valid);
}

void NetworkDialog::addAddress()
{
    const DiscoveryScope::Entry entry = DiscoveryScope::parseEntry(ui->lEAddress->text());
    if (!entry.valid)
        return;
    // Matched on the parsed entry.text, not the typed text; an existing match is selected instead
    // of added twice.
    const QList<QListWidgetItem *> same = ui->lWAddresses->findItems(entry.text, Qt::MatchExactly);
    if (same.isEmpty())
        appendEntry(entry.text);
    // A new row is last, because appendEntry always appends.
    ui->lWAddresses->setCurrentItem(
        same.isEmpty() ? ui->lWAddresses->item(ui->lWAddresses->count() - 1) : same.first());
    // Clearing fires textChanged, so the field mark and Add button update for the empty text.
    ui->lEAddress->clear();
}

void NetworkDialog::removeAddress()
{
    // Deleting a QListWidgetItem removes it from the list; with no current item this deletes null,
    // which does nothing.
    delete ui->lWAddresses->currentItem();
}

DiscoveryScope NetworkDialog::scope() const
{
    QStringList excluded;
    // Excluded names with no row now are carried over; names that have a row are decided by their
    // tick below.
    for (const QString &name : m_original.excludedInterfaces()) {
        if (!m_shownInterfaces.contains(name))
            excluded.append(name);
    }
    for (int row = 0; row < ui->tWInterfaces->rowCount(); ++row) {
        const QTableWidgetItem *name = ui->tWInterfaces->item(row, NameColumn);
        // A greyed row keeps its stored tick, so it is excluded exactly when it was before.
        if (name->checkState() != Qt::Checked)
            excluded.append(name->text());
    }
    QStringList entries;
    // Entries are kept as listed, invalid ones included, so they stay stored until removed.
    for (int row = 0; row < ui->lWAddresses->count(); ++row)
        entries.append(ui->lWAddresses->item(row)->text());

    DiscoveryScope result;
    result.setExcludedInterfaces(excluded);
    result.setExtraEntries(entries);
    return result;
}

DiscoveryScope NetworkDialog::storedScope()
{
    // A default-constructed QSettings uses the application's organisation and name; a missing key
    // yields an empty list.
    const QSettings settings;
    DiscoveryScope scope;
    scope.setExcludedInterfaces(
        settings.value(QLatin1String(ExcludedInterfacesKey)).toStringList());
    scope.setExtraEntries(settings.value(QLatin1String(ExtraAddressesKey)).toStringList());
    return scope;
}

void NetworkDialog::storeScope(const DiscoveryScope &scope)
{
    QSettings settings;
    settings.setValue(QLatin1String(ExcludedInterfacesKey), scope.excludedInterfaces());
    settings.setValue(QLatin1String(ExtraAddressesKey), scope.extraEntries());
}
