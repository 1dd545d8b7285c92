#pragma once

#include "channelkey.h"
#include "channellabels.h"
#include "deviceinfo.h"
#include "layoutbackground.h"
#include "layoutfile.h"
#include "panzoom.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QFont>
#include <QGraphicsView>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

class ChannelItem;
class LayoutFileCommands;
class LayoutFileDialogs;
class QGraphicsRectItem;
class QMimeData;
class NavigationButtons;

// The stage layout: a background picture in a framed rectangle and one square
// per placed dimmer channel, coloured by the channel's live state. Positions
// are kept in layout units (scene = (unit + offset) x zoom), so pan and zoom
// never change a saved layout.
class GraphicPreviewView : public QGraphicsView
{
    Q_OBJECT
    // The pan and zoom buttons call the view's protected slots.
    friend class NavigationButtons;
    // Pan and zoom move the view through setOffsetZoom.
    friend class PanZoom;

public:
    static constexpr float DefaultZoom = PanZoom::DefaultZoom;
    // The drag format of a channel taken from the channel list.
    static constexpr const char *ChannelMimeType = "DimmerChannelData";

    explicit GraphicPreviewView(QWidget *parent = nullptr);
    ~GraphicPreviewView() override;

    // True when an item exists for the channel, the address given in any form.
    bool hasChannelItem(const QHostAddress &address, int channelNo) const;
    ChannelItem *channelItem(const QHostAddress &address, int channelNo) const;
    QList<ChannelKey> channelKeys() const;
    // An item's centre in layout units.
    QPointF layoutPosition(const ChannelItem *item) const;
    // The background rectangle in layout units.
    QRectF layoutRect() const;
    QGraphicsRectItem *backgroundItem() const { return m_background.frame(); }
    QPixmap backgroundPicture() const { return m_background.picture(); }
    void setBackgroundPicture(const QPixmap &picture);

    bool isLocked() const { return m_locked; }
    QPointF offset() const { return m_panZoom.offset(); }
    float zoom() const { return m_panZoom.zoom(); }
    bool isCenterPending() const { return m_panZoom.isCenterPending(); }

    // Forgets every dimmer (their connections were all closed): every square
    // shows No data and keeps its label.
    void clearDevices();

    // The dialogs the file commands ask with; nullptr restores the desktop's.
    void setFileDialogs(LayoutFileDialogs *dialogs);
    LayoutFileDialogs *fileDialogs() const;

    // The shown layout, as its file holds it.
    LayoutFile layout() const;
    // Replaces the shown layout by `layout`, locked and centred.
    void showLayout(const LayoutFile &layout);

signals:
    void lockedChanged(bool locked);
    void selectionChanged(QList<QPair<QHostAddress, int>> selected);
    void channelAdded(QPair<QHostAddress, int> key);
    void channelRemoved(QPair<QHostAddress, int> key);

public slots:
    void saveLayout();
    void readLayout();
    void setRect(QRectF rect);
    void addChannelItem(QHostAddress address, int channelNo, QPointF pos,
                        QString dimmerName = QString());
    void removeChannelItem(QHostAddress address, int channelNo);
    void setLocked(bool locked);
    void slotSelectionChanged(QList<QPair<QHostAddress, int>> selectedChennels);
    void slotDeleteItems();
    // Replaces the current layout by the file's; a file that cannot be read
    // leaves the layout as it was.
    void readLayoutFromFile(QString fileName);
    void slotCenter() { m_panZoom.center(); }

protected slots:
    void slotSceneSelectionChanged();
    void setOffsetZoom(QPointF offset, float zoom);
    float getOffsetFactor() { return m_panZoom.panStep(); }
    void slotUp() { m_panZoom.up(); }
    void slotDown() { m_panZoom.down(); }
    void slotLeft() { m_panZoom.left(); }
    void slotRight() { m_panZoom.right(); }
    void slotZoomIn() { m_panZoom.zoomIn(); }
    void slotZoomOut() { m_panZoom.zoomOut(); }
    void devicesFound(QList<DeviceInfo> _devs);
    void slotRemoveConnection(QHostAddress addr);
    void deviceInfo(QHostAddress addr, StatusInfo info);
    void slotConnectionError(QHostAddress addr, QAbstractSocket::SocketError error);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool acceptsChannelDrag(const QMimeData *mime) const;
    ChannelItem *findItem(const QHostAddress &address, int channelNo) const;
    void showNoData(ChannelItem *item);
    void refreshDevices();

    QGraphicsScene *m_scene;
    QHash<ChannelKey, ChannelItem *> m_items;
    QList<ChannelItem *> m_order;  // items in the order they were placed
    LayoutBackground m_background; // the frame and the stage picture
    bool m_locked = false;
    PanZoom m_panZoom; // where the layout stands in the view
    bool m_mirroringSelection = false;
    bool m_batchAdding = false;
    ChannelLabels m_labels; // the squares' names and the dimmers they show
    LayoutFileCommands *m_files;
    NavigationButtons *m_navigation;
};
