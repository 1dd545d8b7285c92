/*
 * Builds the Contact dialog from its form after loading the UI resources, and accepts it on OK.
 */
#include "contactdialog.h"

#include "ui_contactdialog.h"
#include "uiresources.h"

ContactWindow::ContactWindow(QWidget *parent) : QDialog(parent), ui(new Ui::ContactWindow)
{
    initUiResources();
    ui->setupUi(this);
}

ContactWindow::~ContactWindow()
{
    delete ui;
}

void ContactWindow::on_okButton_clicked()
{
    accept();
}
