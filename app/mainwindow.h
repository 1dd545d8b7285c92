#pragma once

#include <QMainWindow>

namespace Ui {
class MainWindow;
}

// The program's one window: the Summary tab with the live preview and the
// Devices tab with the configuration list and its editors.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private:
    Ui::MainWindow *ui;
};
