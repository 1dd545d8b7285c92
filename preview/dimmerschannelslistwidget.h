#pragma once

#include "channelkey.h"
#include "deviceinfo.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTreeWidget>

class GraphicPreviewView;

// The connected dimmers with one row per channel, beside the layout view: a
// channel row is green when the channel has a square on the layout and red
// when not, and is dragged onto the layout to place it.
class DimmersChannelsListWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // Connection errors in a row that a dimmer survives in the list.
    static constexpr int MaxErrorsKept = 10;
    static const QColor PlacedColor;
    static const QColor NotPlacedColor;

    explicit DimmersChannelsListWidget(QWidget *parent = nullptr);
    ~DimmersChannelsListWidget() override;

    // Follows the items of `view` and asks it which channels are placed.
    void setPreviewView(GraphicPreviewView *view);

    QTreeWidgetItem *deviceRow(const QHostAddress &address) const;
    QTreeWidgetItem *channelRow(const QHostAddress &address, int channelNo) const;
    // The drag payload of a channel.
    static QByteArray channelPayload(const ChannelKey &key);

    // Forgets every dimmer (their connections were all closed).
    void clearDevices();

signals:
    void selectionChanged(QList<QPair<QHostAddress, int>> selected);

public slots:
    void slotSelectionChanged(QList<QPair<QHostAddress, int>> selectedChennels);

protected slots:
    void devicesFound(QList<DeviceInfo> _devs);
    void slotItemSelectionChanged();
    void slotChannelAdded(QPair<QHostAddress, int> key);
    void slotChannelRemoved(QPair<QHostAddress, int> key);
    void slotRemoveConnection(QHostAddress addr);
    void slotConnectionError(QHostAddress addr, QAbstractSocket::SocketError error);
    void deviceInfo(QHostAddress addr, StatusInfo info);

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    ChannelKey keyOf(const QTreeWidgetItem *row) const;
    bool isPlaced(const QHostAddress &address, int channelNo) const;
    // Fills `deviceItem` with the rows of `device`, replacing what it held.
    void fillDeviceRow(QTreeWidgetItem *deviceItem, const DeviceInfo &device);
    void forgetChannelRows(QTreeWidgetItem *deviceItem);

    GraphicPreviewView *m_view = nullptr;
    QHash<ChannelKey, QTreeWidgetItem *> m_channels;
    QHash<QHostAddress, QTreeWidgetItem *> m_devices;
    QHash<QHostAddress, int> m_errorCounts;
};
