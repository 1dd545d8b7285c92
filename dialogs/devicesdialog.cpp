/*
 * Lists found dimmers as LoginWidget rows in a scroll area, sorted by name. Rows are found again
 * through findChildren on the scroll contents, so no separate list needs keeping in step. Each
 * row's toggle refreshes the "Selected: [n/m]" count, and the all box pushes its state to every
 * row.
 */
#include "devicesdialog.h"

#include "loginwidget.h"
#include "ui_devicesdialog.h"

#include <QSpacerItem>

#include <algorithm>

DevicesDialog::DevicesDialog(const QList<DeviceInfo> &devices, const QString &message,
                             QWidget *parent)
    : QDialog(parent), ui(new Ui::DevicesDialog)
{
    ui->setupUi(this);
    // Application modal blocks input to every window, not only the parent.
    setWindowModality(Qt::ApplicationModal);
    ui->label->setText(message);
    ui->label->setVisible(!message.isEmpty());

    // Names compare code unit by code unit, so "Alpha" comes before "alpha".
    QList<DeviceInfo> sorted = devices;
    // Stable sort keeps the discovery order of dimmers that share a name.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DeviceInfo &a, const DeviceInfo &b) { return a.name < b.name; });
    for (const DeviceInfo &device : qAsConst(sorted)) {
        auto *row = new LoginWidget(device, ui->scrollAreaWidgetContents);
        ui->devicesLayout->addWidget(row);
        connect(row, &LoginWidget::checkboxToggled, this,
                &DevicesDialog::updateSelectedItemsNumber);
    }
    updateSelectedItemsNumber();
    // Added after the rows, so the spacer pushes them to the top of the scroll area.
    ui->devicesLayout->addItem(
        new QSpacerItem(20, 40, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding));

    connect(ui->chBoxAll, &QCheckBox::toggled, this, &DevicesDialog::setAllChecked);
    connect(ui->pBCancel, &QPushButton::released, this, &QDialog::reject);
    connect(ui->pBOk, &QPushButton::released, this, &QDialog::accept);
}

DevicesDialog::~DevicesDialog()
{
    delete ui;
}

QList<LoginWidget *> DevicesDialog::rows() const
{
    // Direct children only, so widgets inside a row are not matched; the order follows child
    // creation, which is the sorted row order.
    return ui->scrollAreaWidgetContents->findChildren<LoginWidget *>(QString(),
                                                                     Qt::FindDirectChildrenOnly);
}

QList<QPair<DeviceInfo, QString>> DevicesDialog::selectedDevices() const
{
    QList<QPair<DeviceInfo, QString>> selected;
    for (const LoginWidget *row : rows()) {
        if (row->isChecked())
            selected.append(qMakePair(row->device(), row->password()));
    }
    return selected;
}

void DevicesDialog::setAllChecked(bool checked)
{
    for (LoginWidget *row : rows())
        row->setCanconnect(checked);
}

void DevicesDialog::updateSelectedItemsNumber()
{
    ui->lSelectedItemNumber->setText(
        tr("Selected:") + QStringLiteral(" [%1/%2]").arg(countSelectedItems()).arg(rows().size()));
}

int DevicesDialog::countSelectedItems()
{
    const QList<LoginWidget *> all = rows();
    return int(std::count_if(all.cbegin(), all.cend(),
                             [](const LoginWidget *row) { return row->isChecked(); }));
}
