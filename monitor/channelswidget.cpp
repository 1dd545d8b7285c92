#include "channelswidget.h"

#include <QComboBox>

ChannelsWidget::ChannelsWidget(QComboBox *filterBox, QWidget *parent)
    : QWidget(parent), m_filterBox(filterBox)
{}

ChannelsWidget::~ChannelsWidget() = default;

QList<DeviceInfo> ChannelsWidget::devices() const
{
    return m_devices;
}

void ChannelsWidget::clearDevices()
{
    m_devices.clear();
}

void ChannelsWidget::createDeviceWidgets(QList<DeviceInfo> devs)
{
    m_devices += devs;
}

void ChannelsWidget::deviceInfo(QHostAddress, StatusInfo) {}

void ChannelsWidget::informationTimeout(QHostAddress, QAbstractSocket::SocketError) {}

void ChannelsWidget::removeDevice(QHostAddress) {}
