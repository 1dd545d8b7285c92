/*
 * One row of the device choice, keeping a copy of its DeviceInfo. The password field and its show
 * button are visible only for dimmers that require a log-in. The check box toggle is forwarded as
 * checkboxToggled for the dialog's count.
 */
#include "loginwidget.h"

#include "ui_loginwidget.h"
#include "uiresources.h"

#include <QIcon>

LoginWidget::LoginWidget(const DeviceInfo &device, QWidget *parent)
    : QWidget(parent), ui(new Ui::LoginWidget), m_device(device)
{
    initUiResources();
    ui->setupUi(this);
    ui->lName->setText(device.name);
    ui->lIp->setText(QLatin1Char('[') + QHostAddress(device.address.toIPv4Address()).toString() +
                     QLatin1Char(']'));
    ui->lEPasswd->setVisible(device.loginRequired);
    ui->pBShowPass->setVisible(device.loginRequired);
    ui->pBShowPass->setIcon(QIcon(QStringLiteral(":/graphics/eye.png")));
    connect(ui->cBConnect, &QCheckBox::toggled, this, &LoginWidget::checkboxToggled);
    connect(ui->pBShowPass, &QPushButton::released, this, &LoginWidget::showPassword);
}

LoginWidget::~LoginWidget()
{
    delete ui;
}

bool LoginWidget::isChecked() const
{
    return ui->cBConnect->isChecked();
}

QString LoginWidget::password() const
{
    // A dimmer without log-in gives an empty password even if the hidden field holds text.
    return m_device.loginRequired ? ui->lEPasswd->text() : QString();
}

void LoginWidget::showPassword()
{
    const bool hidden = ui->lEPasswd->echoMode() == QLineEdit::Password;
    ui->lEPasswd->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    // The icon tells what a press does next: an open eye shows, a crossed one hides.
    ui->pBShowPass->setIcon(QIcon(hidden ? QStringLiteral(":/graphics/eye_closed.png")
                                         : QStringLiteral(":/graphics/eye.png")));
}

void LoginWidget::setCanconnect(bool can)
{
    ui->cBConnect->setChecked(can);
}
