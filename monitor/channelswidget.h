#pragma once

#include "deviceinfo.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QWidget>

#include <memory>

class DeviceWidget;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace Ui {
class ChannelsWidget;
}

// The live view of every connected dimmer: one device panel per dimmer with a
// level gauge per channel, filtered by a device combo box owned by the caller.
class ChannelsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelsWidget(QComboBox *filterBox, QWidget *parent = nullptr);
    ~ChannelsWidget() override;

    // The monitored dimmers, rebuilt from the panels, in the order the panels
    // were made.
    QList<DeviceInfo> devices() const;
    // Forgets every dimmer: no panel, the filter box back to "All devices".
    void clearDevices();

    // The panel of the dimmer at `addr`, or null.
    DeviceWidget *deviceWidget(const QHostAddress &addr) const;
    // The filter box text of a panel: its label and its address.
    static QString entryText(const QString &name, const QHostAddress &addr);

signals:
    void fullScreenReleased();
    // The technician cleared a dimmer's errors from its panel.
    void errorsCleared(QHostAddress addr);

public slots:
    void createDeviceWidgets(QList<DeviceInfo> devs);
    void deviceInfo(QHostAddress addr, StatusInfo info);
    void informationTimeout(QHostAddress addr, QAbstractSocket::SocketError error);
    void removeDevice(QHostAddress addr);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void fullScreen();
    void showOnly(int devindex);
    void catchUpPanels();

private:
    static QHostAddress key(const QHostAddress &addr);
    int filterEntryOf(const QHostAddress &addr) const;
    void forgetPanel(DeviceWidget *panel);
    // Shows how to begin while no dimmer is monitored.
    void updateEmptyHint();

    std::unique_ptr<Ui::ChannelsWidget> ui;
    QVBoxLayout *m_panelLayout = nullptr;
    // Panels by IPv4 address, and the same panels in the order they were made.
    QHash<QHostAddress, DeviceWidget *> m_panels;
    QList<DeviceWidget *> m_panelOrder;
    QComboBox *m_filterBox = nullptr;
    QLabel *m_emptyHint = nullptr;
    // Filter entry index last found per address (a hint, checked before use).
    mutable QHash<QHostAddress, int> m_entryHints;
};
