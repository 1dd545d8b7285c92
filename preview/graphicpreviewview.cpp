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
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPen>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

constexpr double ZoomStep = 1.05;

} // namespace

void registerChannelKeyMetaTypes()
{
    qRegisterMetaType<QPair<QHostAddress, int>>("QPair<QHostAddress,int>");
    qRegisterMetaType<QList<QPair<QHostAddress, int>>>("QList<QPair<QHostAddress,int> >");
}

GraphicPreviewView::GraphicPreviewView(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_background(new QGraphicsRectItem)
    , m_pixmapItem(new QGraphicsPixmapItem)
    , m_labels(m_items)
    , m_files(new LayoutFileCommands(this))
{
    initUiResources();
    registerNetMetaTypes();
    registerChannelKeyMetaTypes();

    setScene(m_scene);
    connect(m_scene, &QGraphicsScene::selectionChanged, this,
            &GraphicPreviewView::slotSceneSelectionChanged);
    m_background->setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    m_background->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    m_background->setZValue(-2);
    m_background->setFlag(QGraphicsItem::ItemIsSelectable, false);
    m_pixmapItem->setZValue(-1);
    m_pixmapItem->setFlag(QGraphicsItem::ItemIsSelectable, false);
    m_pixmapItem->setTransformationMode(Qt::FastTransformation);
    m_scene->addItem(m_background);
    m_scene->addItem(m_pixmapItem);
    m_scene->setBackgroundBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    // Thousands of squares that mostly only change colour: the index would
    // be rebuilt on every move for nothing.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);

    ConnectionManager *manager = ConnectionManager::instance();
    connect(manager, &ConnectionManager::deviceStatus, this, &GraphicPreviewView::deviceInfo);
    connect(manager, &ConnectionManager::createInfoWidgets, this,
            &GraphicPreviewView::devicesFound);
    connect(manager, &ConnectionManager::removeConnection, this,
            &GraphicPreviewView::slotRemoveConnection);
    connect(manager, &ConnectionManager::connectionError, this,
            &GraphicPreviewView::slotConnectionError);

    m_navigation = new NavigationButtons(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::NoDrag);
    // Every item sets the painter up itself.
    setOptimizationFlags(QGraphicsView::DontSavePainterState |
                         QGraphicsView::DontAdjustForAntialiasing);
    setAcceptDrops(true);

    if (!m_files->readLastLayout()) {
        m_picture = QPixmap();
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

QPointF GraphicPreviewView::toLayout(const QPointF &scene) const
{
    const double z = m_zoom != 0 ? m_zoom : m_defaultZoom;
    return QPointF(scene.x() / z - m_offset.x(), scene.y() / z - m_offset.y());
}

QPointF GraphicPreviewView::toScene(const QPointF &layout) const
{
    return QPointF((layout.x() + m_offset.x()) * m_zoom, (layout.y() + m_offset.y()) * m_zoom);
}

QPointF GraphicPreviewView::layoutPosition(const ChannelItem *item) const
{
    return toLayout(item->pos());
}

QRectF GraphicPreviewView::layoutRect() const
{
    const double z = m_zoom != 0 ? m_zoom : m_defaultZoom;
    const QRectF r = m_background->rect();
    return QRectF(r.x() / z - m_offset.x(), r.y() / z - m_offset.y(), r.width() / z,
                  r.height() / z);
}

void GraphicPreviewView::setBackgroundPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_pixmapItem->setPixmap(m_picture);
    setRect(layoutRect());
}

void GraphicPreviewView::addChannelItem(QHostAddress address, int channelNo, QPointF pos,
                                        QString dimmerName)
{
    if (hasChannelItem(address, channelNo))
        return;
    const ChannelKey key(normalizedAddress(address), channelNo);
    auto *item = new ChannelItem(key);
    item->setPos(toScene(pos));
    ChannelLook::showNew(item);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    item->setFlag(QGraphicsItem::ItemIsMovable, !m_locked);
    m_labels.setLabel(item, dimmerName.isEmpty() ? ipv4Text(key.first) : dimmerName);
    item->setText(1, QString::number(channelNo + 1));
    m_items.insert(key, item);
    m_order.append(item);
    m_labels.updateHeader(item);
    item->setNoDataDetails();
    m_scene->addItem(item);
    if (!m_batchAdding)
        refreshDevices();
    emit channelAdded(key);
}

void GraphicPreviewView::removeChannelItem(QHostAddress address, int channelNo)
{
    ChannelItem *item = findItem(address, channelNo);
    if (!item)
        return;
    const ChannelKey key = item->key();
    m_scene->removeItem(item);
    m_items.remove(key);
    if (!m_order.isEmpty() && m_order.constLast() == item)
        m_order.removeLast();
    else
        m_order.removeOne(item);
    delete item;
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
    for (ChannelItem *item : qAsConst(m_order)) {
        if (item->key().first == normalized)
            showNoData(item);
    }
}

void GraphicPreviewView::deviceInfo(QHostAddress addr, StatusInfo info)
{
    const QHostAddress normalized = normalizedAddress(addr);
    const ErrorFlags &flags = info.errors;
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
    if (m_mirroringSelection)
        return;
    QList<QPair<QHostAddress, int>> keys;
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (QGraphicsItem *item : selected) {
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
    for (ChannelItem *item : qAsConst(m_order))
        item->setSelected(wanted.contains(item->key()));
    m_mirroringSelection = false;
    blockSignals(blocked);
}

void GraphicPreviewView::slotDeleteItems()
{
    if (m_locked)
        return;
    QList<ChannelKey> keys;
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        if (item->type() == ChannelItem::Type)
            keys.append(static_cast<ChannelItem *>(item)->key());
    }
    if (keys.isEmpty())
        return;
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
    if (locked == m_locked)
        return;
    m_locked = locked;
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
    const QPointF pos = toLayout(mapToScene(event->pos()));
    address = normalizedAddress(address);
    if (hasChannelItem(address, channel)) {
        const auto answer = QMessageBox::question(
            this, tr("Item exists"),
            tr("Item for given IP address and channel number already exists. Overwrite?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        removeChannelItem(address, channel);
    }
    addChannelItem(address, channel, pos);
}

// ---- keyboard, pan and zoom ---------------------------------------------------

void GraphicPreviewView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        slotUp();
        break;
    case Qt::Key_Down:
        slotDown();
        break;
    case Qt::Key_Left:
        slotLeft();
        break;
    case Qt::Key_Right:
        slotRight();
        break;
    case Qt::Key_Plus:
        slotZoomIn();
        break;
    case Qt::Key_Minus:
        slotZoomOut();
        break;
    case Qt::Key_Delete:
        slotDeleteItems();
        break;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

void GraphicPreviewView::setRect(QRectF rect)
{
    const QRectF scene(
        QPointF((rect.x() + m_offset.x()) * m_zoom, (rect.y() + m_offset.y()) * m_zoom),
        QPointF((rect.x() + rect.width() + m_offset.x()) * m_zoom,
                (rect.y() + rect.height() + m_offset.y()) * m_zoom));
    m_background->setRect(scene);
    // The picture is stretched by the item's transformation rather than
    // rescaled into a new pixmap: zooming in far would otherwise allocate a
    // pixmap of the zoomed size on every step.
    if (m_pixmapItem->pixmap().cacheKey() != m_picture.cacheKey())
        m_pixmapItem->setPixmap(m_picture);
    m_pixmapItem->setOffset(0, 0);
    m_pixmapItem->setPos(scene.topLeft());
    if (!m_picture.isNull() && int(scene.width()) > 0 && int(scene.height()) > 0) {
        m_pixmapItem->setTransform(
            QTransform::fromScale(int(scene.width()) / qreal(m_picture.width()),
                                  int(scene.height()) / qreal(m_picture.height())));
        m_pixmapItem->setVisible(true);
    } else {
        m_pixmapItem->setVisible(false);
    }
}

void GraphicPreviewView::setOffsetZoom(QPointF offset, float zoom)
{
    const QRectF rect = layoutRect();
    QList<QPointF> positions;
    positions.reserve(m_order.size());
    for (const ChannelItem *item : qAsConst(m_order))
        positions.append(layoutPosition(item));
    m_offset = offset;
    m_zoom = zoom;
    setRect(rect);
    for (int i = 0; i < m_order.size(); ++i)
        m_order.at(i)->setPos(toScene(positions.at(i)));
}

float GraphicPreviewView::getOffsetFactor()
{
    return qMin(viewport()->width(), viewport()->height()) / m_zoom * 0.05;
}

void GraphicPreviewView::slotUp()
{
    setOffsetZoom(m_offset - QPointF(0, getOffsetFactor()), m_zoom);
}

void GraphicPreviewView::slotDown()
{
    setOffsetZoom(m_offset + QPointF(0, getOffsetFactor()), m_zoom);
}

void GraphicPreviewView::slotLeft()
{
    setOffsetZoom(m_offset - QPointF(getOffsetFactor(), 0), m_zoom);
}

void GraphicPreviewView::slotRight()
{
    setOffsetZoom(m_offset + QPointF(getOffsetFactor(), 0), m_zoom);
}

void GraphicPreviewView::slotZoomIn()
{
    const QPointF c = m_background->rect().center();
    setOffsetZoom(m_offset - c * (ZoomStep - 1) / m_zoom, m_zoom * ZoomStep);
}

void GraphicPreviewView::slotZoomOut()
{
    const QPointF c = m_background->rect().center();
    setOffsetZoom(m_offset + c * (ZoomStep - 1) / m_zoom, m_zoom / ZoomStep);
}

void GraphicPreviewView::slotCenter()
{
    if (m_zoom == 0)
        setOffsetZoom(QPointF(0, 0), m_defaultZoom);
    const double wU = m_background->rect().width() / m_zoom;
    const double hU = m_background->rect().height() / m_zoom;

    const QWidget *frame = nullptr;
    if (isVisible()) {
        frame = this;
    } else {
        for (const QWidget *w = parentWidget(); w && !frame; w = w->parentWidget()) {
            if (w->isVisible())
                frame = w;
        }
    }
    if (!frame) {
        setOffsetZoom(QPointF(0, 0), m_defaultZoom);
        m_centerPending = true;
        return;
    }
    const double W = frame->width();
    const double H = frame->height();
    double fit = m_defaultZoom;
    if (wU > 0 && hU > 0)
        fit = qMin(W / wU, H / hU);
    else if (wU > 0)
        fit = qMin(W / wU, double(m_defaultZoom));
    else if (hU > 0)
        fit = qMin(H / hU, double(m_defaultZoom));
    // A frame without size gives no zoom to fit into; a zero zoom would
    // collapse the whole drawing into one point.
    if (!(fit > 0))
        fit = m_defaultZoom;
    setOffsetZoom(QPointF(0, 0), float(fit * 0.75));
    m_scene->setSceneRect(m_background->rect());
    m_centerPending = false;
}

bool GraphicPreviewView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint pos = static_cast<QHelpEvent *>(event)->pos();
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
    if (m_centerPending) {
        slotCenter();
        m_centerPending = false;
    }
    QGraphicsView::showEvent(event);
}

void GraphicPreviewView::resizeEvent(QResizeEvent *event)
{
    m_navigation->place(width());
    QGraphicsView::resizeEvent(event);
}

// ---- layout file ----------------------------------------------------------------

LayoutFile GraphicPreviewView::layout() const
{
    LayoutFile layout;
    layout.rect = layoutRect();
    layout.background = m_picture.toImage();
    for (const ChannelItem *item : qAsConst(m_order))
        layout.channels.append(
            {item->key().first, item->key().second, layoutPosition(item), item->label()});
    return layout;
}

void GraphicPreviewView::showLayout(const LayoutFile &layout)
{
    while (!m_order.isEmpty()) {
        const ChannelKey key = m_order.constLast()->key();
        removeChannelItem(key.first, key.second);
    }
    m_picture = QPixmap::fromImage(layout.background);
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
