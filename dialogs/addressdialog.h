#pragma once

#include <QDialog>
#include <QHostAddress>

namespace Ui {
class AddressDialog;
}

// Asks for the IPv4 address of one dimmer (Devices > Add dimmer by address...).
// The address is checked as it is typed; OK is enabled only for a valid one.
class AddressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AddressDialog(QWidget *parent = nullptr);
    ~AddressDialog() override;

    // The typed address; null while the text is not a usable address.
    QHostAddress address() const;

private slots:
    void updateField();

private:
    Ui::AddressDialog *ui;
};
