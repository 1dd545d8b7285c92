#include "mainwindow.h"

#include "ui_mainwindow.h"
#include "uiresources.h"

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    initUiResources();
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Zq707 / Zq909"));
}

MainWindow::~MainWindow()
{
    delete ui;
}
