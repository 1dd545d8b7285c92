/*
 * Lists the connected dimmers as a tree, one top-level row per dimmer and one child row per
 * channel, built from ConnectionManager signals. Rows are indexed by normalized address in
 * m_devices and by (address, channel) in m_channels, and each row stores its own key in data roles
 * so keyOf can rebuild it. After setPreviewView, each channel row's colour follows the layout
 * view's channelAdded and channelRemoved signals. Selection is mirrored both ways with the layout.
 * Connection errors are counted per dimmer until a status message resets the count.
 */
#include "dimmerschannelslistwidget.h"

#include "connectionmanager.h"
#include "graphicpreviewview.h"
#include "netmetatypes.h"

#include <QDrag>
#include <QItemSelection>
#include <QMimeData>

namespace {

// Where a row keeps its channel: the normalized address and the number
// (-1 on a device row).
constexpr int AddressRole = Qt::UserRole;
constexpr int ChannelRole = Qt::UserRole + 1;

} // namespace

const QColor DimmersChannelsListWidget::PlacedColor(67, 179, 37);
const QColor DimmersChannelsListWidget::NotPlacedColor(189, 31, 17);

DimmersChannelsListWidget::DimmersChannelsListWidget(QWidget *parent) : QTreeWidget(parent)
{
    // Registers the types the connected signals carry, including the key pair and key list of the
    // selection and channel signals.
    registerNetMetaTypes();
    registerChannelKeyMetaTypes();
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    // Rows are only dragged out, onto the layout view; the list takes no drops.
    setDragDropMode(QAbstractItemView::DragOnly);

    // The layout view connects the same manager signals, so the list and the layout each follow a
    // connection on their own.
    ConnectionManager *manager = ConnectionManager::instance();
    connect(manager, &ConnectionManager::createInfoWidgets, this,
            &DimmersChannelsListWidget::devicesFound);
    connect(manager, &ConnectionManager::removeConnection, this,
            &DimmersChannelsListWidget::slotRemoveConnection);
    connect(manager, &ConnectionManager::connectionError, this,
            &DimmersChannelsListWidget::slotConnectionError);
    connect(manager, &ConnectionManager::deviceStatus, this,
            &DimmersChannelsListWidget::deviceInfo);
    connect(this, &QTreeWidget::itemSelectionChanged, this,
            &DimmersChannelsListWidget::slotItemSelectionChanged);
}

DimmersChannelsListWidget::~DimmersChannelsListWidget() = default;

void DimmersChannelsListWidget::setPreviewView(GraphicPreviewView *view)
{
    // Until this is called, isPlaced answers false, so every channel row is red and placements are
    // not followed.
    m_view = view;
    connect(view, &GraphicPreviewView::channelAdded, this,
            &DimmersChannelsListWidget::slotChannelAdded);
    connect(view, &GraphicPreviewView::channelRemoved, this,
            &DimmersChannelsListWidget::slotChannelRemoved);
}

QTreeWidgetItem *DimmersChannelsListWidget::deviceRow(const QHostAddress &address) const
{
    // Both lookups normalize the address, as every stored key is, so another form of the same
    // address still finds the row.
    return m_devices.value(normalizedAddress(address));
}

QTreeWidgetItem *DimmersChannelsListWidget::channelRow(const QHostAddress &address,
                                                       int channelNo) const
{
    return m_channels.value(ChannelKey(normalizedAddress(address), channelNo));
}

QByteArray DimmersChannelsListWidget::channelPayload(const ChannelKey &key)
{
    // The normalized address text, one space and the zero-based channel number: the row labelled
    // Channel 4 gives "<address> 3", which the layout view's dropEvent splits again at the space.
    return QStringLiteral("%1 %2")
        .arg(normalizedAddress(key.first).toString())
        .arg(key.second)
        .toUtf8();
}

ChannelKey DimmersChannelsListWidget::keyOf(const QTreeWidgetItem *row) const
{
    // The stored address is already normalized; a device row gives channel -1.
    return ChannelKey(row->data(0, AddressRole).value<QHostAddress>(),
                      row->data(0, ChannelRole).toInt());
}

bool DimmersChannelsListWidget::isPlaced(const QHostAddress &address, int channelNo) const
{
    return m_view && m_view->hasChannelItem(address, channelNo);
}

// A batch of newly connected dimmers joins those already listed (a second
// log-in round, or a dimmer back at a new address); a dimmer listed again
// gets its rows anew in its place.
void DimmersChannelsListWidget::devicesFound(QList<DeviceInfo> _devs)
{
    // The tree's own signals, itemSelectionChanged among them, stay silent while rows are deleted
    // and rebuilt, so no half-built selection reaches the layout; the earlier blocking state is
    // put back after.
    const bool blocked = blockSignals(true);
    for (const DeviceInfo &device : qAsConst(_devs)) {
        const QHostAddress address = normalizedAddress(device.address);
        QTreeWidgetItem *deviceItem = m_devices.value(address);
        // A dimmer already listed keeps its top-level row and its place; only its channel rows are
        // dropped, so a changed channel count shows.
        if (deviceItem) {
            forgetChannelRows(deviceItem);
        } else {
            deviceItem = new QTreeWidgetItem;
            m_devices.insert(address, deviceItem);
            addTopLevelItem(deviceItem);
        }
        fillDeviceRow(deviceItem, device);
    }
    blockSignals(blocked);
}

void DimmersChannelsListWidget::forgetChannelRows(QTreeWidgetItem *deviceItem)
{
    // Keys are read and taken out of m_channels before the rows are deleted, so the hash never
    // points at a deleted row.
    const QList<QTreeWidgetItem *> rows = deviceItem->takeChildren();
    for (const QTreeWidgetItem *row : rows)
        m_channels.remove(keyOf(row));
    qDeleteAll(rows);
}

void DimmersChannelsListWidget::fillDeviceRow(QTreeWidgetItem *deviceItem, const DeviceInfo &device)
{
    const QHostAddress address = normalizedAddress(device.address);
    deviceItem->setText(0, tr("%1 [%2]").arg(device.name, ipv4Text(device.address)));
    deviceItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    deviceItem->setData(0, AddressRole, QVariant::fromValue(address));
    // -1 marks a device row, which startDrag refuses.
    deviceItem->setData(0, ChannelRole, -1);
    for (int c = 0; c < device.channelCount; ++c) {
        auto *channelItem = new QTreeWidgetItem(deviceItem);
        // Shown one-based, stored zero-based: the row reading Channel 2 holds 1.
        channelItem->setText(0, tr("Channel %1").arg(c + 1));
        channelItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
        channelItem->setData(0, AddressRole, QVariant::fromValue(address));
        channelItem->setData(0, ChannelRole, c);
        // The colour is read from the view once here; later changes come through slotChannelAdded
        // and slotChannelRemoved.
        channelItem->setForeground(0, isPlaced(device.address, c) ? PlacedColor : NotPlacedColor);
        m_channels.insert(ChannelKey(address, c), channelItem);
    }
}

void DimmersChannelsListWidget::clearDevices()
{
    // Blocked so that deleting selected rows emits no selection change; the hashes are emptied
    // after clear() has deleted every row they point to.
    const bool blocked = blockSignals(true);
    clear();
    blockSignals(blocked);
    m_channels.clear();
    m_devices.clear();
    m_errorCounts.clear();
}

void DimmersChannelsListWidget::slotChannelAdded(QPair<QHostAddress, int> key)
{
    if (QTreeWidgetItem *row = channelRow(key.first, key.second))
        row->setForeground(0, PlacedColor);
}

void DimmersChannelsListWidget::slotChannelRemoved(QPair<QHostAddress, int> key)
{
    if (QTreeWidgetItem *row = channelRow(key.first, key.second))
        row->setForeground(0, NotPlacedColor);
}

void DimmersChannelsListWidget::slotRemoveConnection(QHostAddress addr)
{
    const QHostAddress address = normalizedAddress(addr);
    QTreeWidgetItem *row = m_devices.value(address);
    if (!row)
        return;
    const int index = indexOfTopLevelItem(row);
    if (index < 0)
        return;
    // Channel keys leave m_channels while the children still exist; deleting the row deletes them
    // with it.
    takeTopLevelItem(index);
    for (int i = 0; i < row->childCount(); ++i)
        m_channels.remove(keyOf(row->child(i)));
    m_devices.remove(address);
    delete row;
}

void DimmersChannelsListWidget::slotConnectionError(QHostAddress addr,
                                                    QAbstractSocket::SocketError error)
{
    // A dimmer that refuses the password is there and answers; it stays
    // until the user removes it or it logs in again.
    if (error == ConnectionManager::LoginRefusedError)
        return;
    // The first ten errors with no status between them raise the count from 0 to 10; the eleventh
    // finds it at MaxErrorsKept and removes the dimmer.
    const QHostAddress address = normalizedAddress(addr);
    const int count = m_errorCounts.value(address, 0);
    if (count >= MaxErrorsKept)
        slotRemoveConnection(address);
    else
        m_errorCounts.insert(address, count + 1);
}

void DimmersChannelsListWidget::deviceInfo(QHostAddress addr, StatusInfo)
{
    // Any status message resets the count.
    m_errorCounts.remove(normalizedAddress(addr));
}

void DimmersChannelsListWidget::slotItemSelectionChanged()
{
    // Keys go out in tree order: every channel of each selected device row first, then each
    // selected channel row, with seen keeping a channel selected both ways to one entry; device
    // rows never appear.
    QList<QPair<QHostAddress, int>> keys;
    QSet<ChannelKey> seen;
    auto add = [&](const ChannelKey &key) {
        if (!seen.contains(key)) {
            seen.insert(key);
            keys.append(key);
        }
    };
    for (int d = 0; d < topLevelItemCount(); ++d) {
        QTreeWidgetItem *device = topLevelItem(d);
        if (!device->isSelected())
            continue;
        for (int c = 0; c < device->childCount(); ++c)
            add(keyOf(device->child(c)));
    }
    for (int d = 0; d < topLevelItemCount(); ++d) {
        QTreeWidgetItem *device = topLevelItem(d);
        for (int c = 0; c < device->childCount(); ++c) {
            if (device->child(c)->isSelected())
                add(keyOf(device->child(c)));
        }
    }
    emit selectionChanged(keys);
}

void DimmersChannelsListWidget::slotSelectionChanged(
    QList<QPair<QHostAddress, int>> selectedChennels)
{
    // Keys are normalized like the stored ones; only channel rows are matched, so device rows end
    // unselected and an empty list clears the selection.
    QSet<ChannelKey> wanted;
    for (const auto &key : qAsConst(selectedChennels))
        wanted.insert(ChannelKey(normalizedAddress(key.first), key.second));
    // One selection change for the whole tree instead of one per row.
    QItemSelection selection;
    for (int d = 0; d < topLevelItemCount(); ++d) {
        QTreeWidgetItem *device = topLevelItem(d);
        for (int c = 0; c < device->childCount(); ++c) {
            QTreeWidgetItem *row = device->child(c);
            if (wanted.contains(keyOf(row))) {
                const QModelIndex index = indexFromItem(row);
                selection.select(index, index);
            }
        }
    }
    // ClearAndSelect replaces the whole selection; with the widget's signals blocked,
    // itemSelectionChanged does not send the mirrored selection back to the layout.
    const bool blocked = blockSignals(true);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    blockSignals(blocked);
}

void DimmersChannelsListWidget::startDrag(Qt::DropActions supportedActions)
{
    const QList<QTreeWidgetItem *> rows = selectedItems();
    // Only a single channel row is dragged; a device row or several rows start no drag.
    if (rows.size() != 1 || rows.first()->data(0, ChannelRole).toInt() < 0)
        return;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(GraphicPreviewView::ChannelMimeType),
                  channelPayload(keyOf(rows.first())));
    // The drag takes the mime data; exec returns once the drop is done or cancelled.
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(supportedActions);
}
