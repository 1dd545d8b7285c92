#pragma once

#include <QDialog>

namespace Ui {
class ContactWindow;
}

// The Contact box of the Help menu: the project's logo and how to reach it.
class ContactWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ContactWindow(QWidget *parent = nullptr);
    ~ContactWindow() override;

private slots:
    void on_okButton_clicked();

private:
    Ui::ContactWindow *ui;
};
