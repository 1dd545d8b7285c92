#pragma once

#include "deviceinfo.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class LoginWidget;

namespace Ui {
class DevicesDialog;
}

// The choice of the dimmers to connect to after a search: one row per found
// dimmer, sorted by name, with a password field where the dimmer asks for a
// log-in. Shown again with a warning line for dimmers that refused a password.
class DevicesDialog : public QDialog
{
    Q_OBJECT

public:
    DevicesDialog(const QList<DeviceInfo> &devices, const QString &message,
                  QWidget *parent = nullptr);
    ~DevicesDialog() override;

    // Every checked row, in row order, with the password typed in it.
    QList<QPair<DeviceInfo, QString>> selectedDevices() const;

private slots:
    void setAllChecked(bool checked);
    void updateSelectedItemsNumber();
    int countSelectedItems();

private:
    QList<LoginWidget *> rows() const;

    Ui::DevicesDialog *ui;
};
