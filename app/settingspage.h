#pragma once

#include <QWidget>

class DimmerConfig;

namespace Ui {
class SettingsPage;
}

// The Settings page: fan, display, network, Art-Net, passwords, no-signal action and the curves.
// Edits the configuration it is given in place; the main window hands it the
// current entry of the configuration list (or none) whenever that changes.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsPage(QWidget *parent = nullptr);
    ~SettingsPage() override;

    // The record every control of the page edits from now on, or nullptr when
    // no entry is current. Fills the page from it without writing back.
    void setConfig(DimmerConfig *config);

private:
    Ui::SettingsPage *ui;
    DimmerConfig *m_config = nullptr;
};
