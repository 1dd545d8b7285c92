#pragma once

#include "deviceinfo.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QWidget>

class QComboBox;

// The live view of every connected dimmer: one device panel per dimmer with a
// level gauge per channel, filtered by a device combo box owned by the caller.
class ChannelsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelsWidget(QComboBox *filterBox, QWidget *parent = nullptr);
    ~ChannelsWidget() override;

    // The monitored dimmers, rebuilt from the panels, in table order.
    QList<DeviceInfo> devices() const;
    // Forgets every dimmer: no panel, the filter box back to "All devices".
    void clearDevices();

signals:
    void fullScreenReleased();

public slots:
    void createDeviceWidgets(QList<DeviceInfo> devs);
    void deviceInfo(QHostAddress addr, StatusInfo info);
    void informationTimeout(QHostAddress addr, QAbstractSocket::SocketError error);
    void removeDevice(QHostAddress addr);

private:
    QComboBox *m_filterBox;
    QList<DeviceInfo> m_devices;
};
