/*
 * Shows the stage layout and keeps each placed channel's ChannelItem both in m_items, keyed by
 * normalized address and channel, and in m_order, in placement order; adding and removing keep the
 * two in step and emit channelAdded or channelRemoved for the channel list. ConnectionManager
 * signals drive the live look: status messages recolour squares through ChannelLook, errors turn a
 * dimmer's squares to No data, and dimmer lists go to m_labels, refreshed over m_order. Positions
 * pass through m_panZoom between layout units and scene coordinates, so layout() and showLayout()
 * work in layout units only. Selection is mirrored with the channel list, drops of its payload
 * place squares, and the lock stops moving, deleting and dropping.
 */
#include "graphicpreviewview.h"

#include "channelitem.h"
#include "channellabels.h"
#include "channellook.h"
#include "connectionmanager.h"
#include "layoutfile.h"
#include "layoutfilecommands.h"
#include "navigationbuttons.h"
#include "netmetatypes.h"
#include "uiresources.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QResizeEvent>
#include <QShowEvent>

// Registered under the names the selection and channel signals use, so Qt can carry these pair and
// list arguments by name.
void registerChannelKeyMetaTypes()
{
    qRegisterMetaType<QPair<QHostAddress, int>>("QPair<QHostAddress,int>");
    qRegisterMetaType<QList<QPair<QHostAddress, int>>>("QList<QPair<QHostAddress,int> >");
}

// Members are built in declaration order, which this list follows: the background needs the scene
// and the labels the item hash, both declared before them.
GraphicPreviewView::GraphicPreviewView(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_background(m_scene)
    , m_panZoom(this)
    , m_labels(m_items)
    , m_files(new LayoutFileCommands(this))
{
    initUiResources();
    registerNetMetaTypes();
    registerChannelKeyMetaTypes();

    setScene(m_scene);
    connect(m_scene, &QGraphicsScene::selectionChanged, this,
            &GraphicPreviewView::slotSceneSelectionChanged);
    m_scene->setBackgroundBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    // Thousands of squares that mostly only change colour: the index would
    // be rebuilt on every move for nothing.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);

    ConnectionManager *manager = ConnectionManager::instance();
    // The channel list connects the same manager signals on its own.
    connect(manager, &ConnectionManager::deviceStatus, this, &GraphicPreviewView::deviceInfo);
    connect(manager, &ConnectionManager::createInfoWidgets, this,
            &GraphicPreviewView::devicesFound);
    connect(manager, &ConnectionManager::removeConnection, this,
            &GraphicPreviewView::slotRemoveConnection);
    connect(manager, &ConnectionManager::connectionError, this,
            &GraphicPreviewView::slotConnectionError);

    m_navigation = new NavigationButtons(this);
    // No scroll bars: panning goes through the navigation buttons and keys.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::NoDrag);
    // Every item sets the painter up itself.
    setOptimizationFlags(QGraphicsView::DontSavePainterState |
                         QGraphicsView::DontAdjustForAntialiasing);
    setAcceptDrops(true);

    // When no last layout is read, the view starts empty: no picture and a 1 by 1 unit rectangle,
    // centred.
    if (!m_files->readLastLayout()) {
        m_background.setPicture(QPixmap());
        setRect(QRectF(0, 0, 1, 1));
        slotCenter();
    }
}

GraphicPreviewView::~GraphicPreviewView()
{
    // The scene outlives this part of the view while the widget tears its
    // children down; its last selection change must not come back here.
    disconnect(m_scene, nullptr, this, nullptr);
}

// ---- items ----------------------------------------------------------------

ChannelItem *GraphicPreviewView::findItem(const QHostAddress &address, int channelNo) const
{
    // The address is tried as given, normalized, and as a plain IPv4 address built from its IPv4
    // value; the first form with an item wins.
    for (const QHostAddress &form :
         {address, normalizedAddress(address), QHostAddress(address.toIPv4Address())}) {
        if (ChannelItem *item = m_items.value(ChannelKey(form, channelNo)))
            return item;
    }
    return nullptr;
}

bool GraphicPreviewView::hasChannelItem(const QHostAddress &address, int channelNo) const
{
    return findItem(address, channelNo) != nullptr;
}

ChannelItem *GraphicPreviewView::channelItem(const QHostAddress &address, int channelNo) const
{
    return findItem(address, channelNo);
}

QList<ChannelKey> GraphicPreviewView::channelKeys() const
{
    QList<ChannelKey> keys;
    keys.reserve(m_order.size());
    for (const ChannelItem *item : m_order)
        keys.append(item->key());
    return keys;
}

QPointF GraphicPreviewView::layoutPosition(const ChannelItem *item) const
{
    return m_panZoom.toLayout(item->pos());
}

QRectF GraphicPreviewView::layoutRect() const
{
    return m_panZoom.toLayout(m_background.frame()->rect());
}

void GraphicPreviewView::setBackgroundPicture(const QPixmap &picture)
{
    m_background.setPicture(picture);
    setRect(layoutRect());
}

void GraphicPreviewView::addChannelItem(QHostAddress address, int channelNo, QPointF pos,
                                        QString dimmerName)
{
    // A channel already placed, in any address form, is left as it is; dropEvent asks before
    // replacing one.
    if (hasChannelItem(address, channelNo))
        return;
    // Stored normalized, so the list and the status messages find the square.
    const ChannelKey key(normalizedAddress(address), channelNo);
    auto *item = new ChannelItem(key);
    // pos is in layout units and becomes a scene position through the current pan and zoom.
    item->setPos(m_panZoom.toScene(pos));
    ChannelLook::showNew(item);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    item->setFlag(QGraphicsItem::ItemIsMovable, !m_locked);
    // Without a dimmer name, the square is labelled with the address text.
    m_labels.setLabel(item, dimmerName.isEmpty() ? ipv4Text(key.first) : dimmerName);
    // Column 1 shows the channel one-based: channel 0 reads 1.
    item->setText(1, QString::number(channelNo + 1));
    m_items.insert(key, item);
    m_order.append(item);
    m_labels.updateHeader(item);
    item->setNoDataDetails();
    m_scene->addItem(item);
    // During showLayout the refresh waits for the end of the batch.
    if (!m_batchAdding)
        refreshDevices();
    emit channelAdded(key);
}

void GraphicPreviewView::removeChannelItem(QHostAddress address, int channelNo)
{
    ChannelItem *item = findItem(address, channelNo);
    if (!item)
        return;
    // The item's own key is used, so a removal asked with another form of the address still takes
    // out the stored entry and sends the stored key.
    const ChannelKey key = item->key();
    m_scene->removeItem(item);
    m_items.remove(key);
    // Taking from the end needs no search; showLayout removes squares last first, so clearing a
    // large layout stays cheap.
    if (!m_order.isEmpty() && m_order.constLast() == item)
        m_order.removeLast();
    else
        m_order.removeOne(item);
    delete item;
    // The key was copied before the delete, so the signal still carries it.
    emit channelRemoved(key);
}

// ---- live data ------------------------------------------------------------

void GraphicPreviewView::showNoData(ChannelItem *item)
{
    ChannelLook::showNoData(item);
}

void GraphicPreviewView::refreshDevices()
{
    m_labels.refresh(m_order);
}

void GraphicPreviewView::devicesFound(QList<DeviceInfo> _devs)
{
    // The dimmer set changes, then every square is refreshed against it.
    m_labels.dimmers().add(_devs);
    refreshDevices();
}

void GraphicPreviewView::clearDevices()
{
    m_labels.dimmers().clear();
    refreshDevices();
}

void GraphicPreviewView::slotRemoveConnection(QHostAddress addr)
{
    m_labels.dimmers().remove(addr);
    refreshDevices();
}

void GraphicPreviewView::slotConnectionError(QHostAddress addr, QAbstractSocket::SocketError)
{
    const QHostAddress normalized = normalizedAddress(addr);
    // Every kind of error, a refused login included, turns all squares of that dimmer to No data.
    for (ChannelItem *item : qAsConst(m_order)) {
        if (item->key().first == normalized)
            showNoData(item);
    }
}

void GraphicPreviewView::deviceInfo(QHostAddress addr, StatusInfo info)
{
    const QHostAddress normalized = normalizedAddress(addr);
    const ErrorFlags &flags = info.errors;
    // Entry i of the status belongs to the square for channel i of that dimmer; channels with no
    // square are skipped, and squares past the status's channel count keep their look. The error
    // flags are the whole dimmer's and go with each channel.
    for (int i = 0; i < info.channels.size(); ++i) {
        ChannelItem *item = m_items.value(ChannelKey(normalized, i));
        if (!item)
            continue;
        ChannelLook::showStatus(item, info.channels.at(i), flags, i);
    }
}

// ---- selection, delete, lock ----------------------------------------------

void GraphicPreviewView::slotSceneSelectionChanged()
{
    // Set while the list's selection is being mirrored, so it is not sent back.
    if (m_mirroringSelection)
        return;
    QList<QPair<QHostAddress, int>> keys;
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        // Only channel squares count; any other selected scene item is left out.
        if (item->type() == ChannelItem::Type)
            keys.append(static_cast<ChannelItem *>(item)->key());
    }
    emit selectionChanged(keys);
}

void GraphicPreviewView::slotSelectionChanged(QList<QPair<QHostAddress, int>> selectedChennels)
{
    QSet<ChannelKey> wanted;
    for (const auto &key : qAsConst(selectedChennels))
        wanted.insert(ChannelKey(normalizedAddress(key.first), key.second));
    const bool blocked = blockSignals(true);
    // One scene signal per item would rebuild the selection list thousands
    // of times; nothing is emitted while mirroring anyway.
    m_mirroringSelection = true;
    // Every square is set, so a square not in the list is deselected, and an empty list clears the
    // layout's selection.
    for (ChannelItem *item : qAsConst(m_order))
        item->setSelected(wanted.contains(item->key()));
    m_mirroringSelection = false;
    blockSignals(blocked);
}

void GraphicPreviewView::slotDeleteItems()
{
    if (m_locked)
        return;
    // Keys are gathered before anything is removed, since removing squares changes the scene's
    // selection.
    QList<ChannelKey> keys;
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        if (item->type() == ChannelItem::Type)
            keys.append(static_cast<ChannelItem *>(item)->key());
    }
    if (keys.isEmpty())
        return;
    // No is the default button, so Enter keeps the squares.
    const auto answer =
        QMessageBox::question(this, tr("Delete items"), tr("Do you want to delete selected items?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    for (const ChannelKey &key : qAsConst(keys))
        removeChannelItem(key.first, key.second);
}

void GraphicPreviewView::setLocked(bool locked)
{
    // An unchanged state emits nothing.
    if (locked == m_locked)
        return;
    m_locked = locked;
    // New squares get the same flag in addChannelItem.
    for (ChannelItem *item : qAsConst(m_order))
        item->setFlag(QGraphicsItem::ItemIsMovable, !m_locked);
    emit lockedChanged(m_locked);
}

// ---- drag and drop ----------------------------------------------------------

bool GraphicPreviewView::acceptsChannelDrag(const QMimeData *mime) const
{
    return mime && mime->hasFormat(QLatin1String(ChannelMimeType)) && !m_locked;
}

void GraphicPreviewView::dragEnterEvent(QDragEnterEvent *event)
{
    // Other formats, and any drag while locked, go to the base class.
    if (acceptsChannelDrag(event->mimeData()))
        event->accept();
    else
        QGraphicsView::dragEnterEvent(event);
}

void GraphicPreviewView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsChannelDrag(event->mimeData()))
        event->accept();
    else
        QGraphicsView::dragMoveEvent(event);
}

void GraphicPreviewView::dropEvent(QDropEvent *event)
{
    if (!acceptsChannelDrag(event->mimeData())) {
        QGraphicsView::dropEvent(event);
        return;
    }
    // Only a payload of the channel list places a square: an address, one
    // space and a channel number a dimmer has.
    const QString payload =
        QString::fromUtf8(event->mimeData()->data(QLatin1String(ChannelMimeType)));
    // KeepEmptyParts makes a doubled space give three parts, which is refused; "<address> 3" gives
    // two parts and channel 3, kept when it lies in 0 to ChannelsPerDimmer - 1.
    const QStringList parts = payload.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    QHostAddress address;
    bool numberOk = false;
    const int channel = parts.value(1).toInt(&numberOk, 10);
    if (parts.size() != 2 || !address.setAddress(parts.at(0)) || !numberOk || channel < 0 ||
        channel >= LayoutFile::ChannelsPerDimmer) {
        event->ignore();
        return;
    }
    event->accept();
    // The drop point goes from view to scene to layout units, the units addChannelItem expects.
    const QPointF pos = m_panZoom.toLayout(mapToScene(event->pos()));
    address = normalizedAddress(address);
    if (hasChannelItem(address, channel)) {
        const auto answer = QMessageBox::question(
            this, tr("Item exists"),
            tr("Item for given IP address and channel number already exists. Overwrite?"),
            QMessageBox::Yes | QMessageBox::No);
        // On No the existing square stays where it was, though the drop was accepted.
        if (answer != QMessageBox::Yes)
            return;
        removeChannelItem(address, channel);
    }
    addChannelItem(address, channel, pos);
}

// ---- keys, background, view events -----------------------------------------

void GraphicPreviewView::keyPressEvent(QKeyEvent *event)
{
    // Delete removes the selection after asking; any other key goes to pan and zoom, and the base
    // class sees every key.
    if (event->key() == Qt::Key_Delete)
        slotDeleteItems();
    else
        m_panZoom.handleKey(event->key());
    QGraphicsView::keyPressEvent(event);
}

void GraphicPreviewView::setRect(QRectF rect)
{
    m_background.setRect(m_panZoom.toScene(rect));
}

// Pan and zoom change only where the layout stands in the view: the
// background and every square keep their layout units.
void GraphicPreviewView::setOffsetZoom(QPointF offset, float zoom)
{
    // Rectangle and positions are read in layout units under the old mapping and written back
    // under the new one; read after setMapping, the squares would stay put on screen while their
    // layout units changed.
    const QRectF rect = layoutRect();
    QList<QPointF> positions;
    positions.reserve(m_order.size());
    for (const ChannelItem *item : qAsConst(m_order))
        positions.append(layoutPosition(item));
    m_panZoom.setMapping(offset, zoom);
    setRect(rect);
    for (int i = 0; i < m_order.size(); ++i)
        m_order.at(i)->setPos(m_panZoom.toScene(positions.at(i)));
}

bool GraphicPreviewView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint pos = static_cast<QHelpEvent *>(event)->pos();
        // From the topmost item under the pointer up through its parents, the first channel square
        // gets its tooltip text built now, just before the base class shows it.
        for (QGraphicsItem *item = itemAt(pos); item; item = item->parentItem()) {
            if (item->type() == ChannelItem::Type) {
                auto *channel = static_cast<ChannelItem *>(item);
                channel->setToolTip(channel->toolTipText());
                break;
            }
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void GraphicPreviewView::showEvent(QShowEvent *event)
{
    m_panZoom.centerIfPending();
    QGraphicsView::showEvent(event);
}

void GraphicPreviewView::resizeEvent(QResizeEvent *event)
{
    // The navigation buttons are placed from the new width.
    m_navigation->place(width());
    QGraphicsView::resizeEvent(event);
}

// ---- layout file ----------------------------------------------------------------

LayoutFile GraphicPreviewView::layout() const
{
    // Everything is in layout units, so the saved file does not depend on the current pan and
    // zoom; squares keep their placement order.
    LayoutFile layout;
    layout.rect = layoutRect();
    layout.background = m_background.picture().toImage();
    for (const ChannelItem *item : qAsConst(m_order))
        layout.channels.append(
            {item->key().first, item->key().second, layoutPosition(item), item->label()});
    return layout;
}

void GraphicPreviewView::showLayout(const LayoutFile &layout)
{
    // Squares go last first, the cheap end of m_order; each removal sends channelRemoved to the
    // list.
    while (!m_order.isEmpty()) {
        const ChannelKey key = m_order.constLast()->key();
        removeChannelItem(key.first, key.second);
    }
    m_background.setPicture(QPixmap::fromImage(layout.background));
    setRect(layout.rect);
    // The device refresh after each square would make a large layout
    // quadratic; one refresh at the end gives every square the same look.
    m_batchAdding = true;
    for (const LayoutFile::Channel &c : qAsConst(layout.channels))
        addChannelItem(c.address, c.channel, c.pos, c.dimmerLabel);
    m_batchAdding = false;
    refreshDevices();
    setLocked(true);
    slotCenter();
}

void GraphicPreviewView::setFileDialogs(LayoutFileDialogs *dialogs)
{
    // File work is done by m_files; these methods only pass it on.
    m_files->setDialogs(dialogs);
}

LayoutFileDialogs *GraphicPreviewView::fileDialogs() const
{
    return m_files->dialogs();
}

void GraphicPreviewView::saveLayout()
{
    m_files->save();
}

void GraphicPreviewView::readLayout()
{
    m_files->read();
}

void GraphicPreviewView::readLayoutFromFile(QString fileName)
{
    m_files->readFromFile(fileName);
}
