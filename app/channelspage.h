#pragma once

#include <QWidget>

class DimmerConfig;

namespace Ui {
class ChannelsPage;
}

// The Channels page: patch, merge, curve, preheat and limits of the 24 channels.
// Edits the configuration it is given in place; the main window hands it the
// current entry of the configuration list (or none) whenever that changes.
class ChannelsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelsPage(QWidget *parent = nullptr);
    ~ChannelsPage() override;

    // The record every control of the page edits from now on, or nullptr when
    // no entry is current. Fills the page from it without writing back.
    void setConfig(DimmerConfig *config);

private:
    Ui::ChannelsPage *ui;
    DimmerConfig *m_config = nullptr;
};
