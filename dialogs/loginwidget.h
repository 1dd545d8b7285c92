#pragma once

#include "deviceinfo.h"

#include <QWidget>

namespace Ui {
class LoginWidget;
}

// One found dimmer in the device selection: a check box, its name and
// address, and for a dimmer that asks for a log-in a password field with a
// button that shows or hides what was typed.
class LoginWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LoginWidget(const DeviceInfo &device, QWidget *parent = nullptr);
    ~LoginWidget() override;

    bool isChecked() const;
    DeviceInfo device() const { return m_device; }
    // The typed password; empty for a dimmer without log-in.
    QString password() const;

signals:
    void checkboxToggled();

private slots:
    void showPassword();

public slots:
    void setCanconnect(bool can);

private:
    Ui::LoginWidget *ui;
    DeviceInfo m_device;
};
