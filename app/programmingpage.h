#pragma once

#include <QWidget>

class DimmerConfig;

namespace Ui {
class ProgrammingPage;
}

// The Programming page: the 128 scenes and the program of scenes.
// Edits the configuration it is given in place; the main window hands it the
// current entry of the configuration list (or none) whenever that changes.
class ProgrammingPage : public QWidget
{
    Q_OBJECT

public:
    explicit ProgrammingPage(QWidget *parent = nullptr);
    ~ProgrammingPage() override;

    // The record every control of the page edits from now on, or nullptr when
    // no entry is current. Fills the page from it without writing back.
    void setConfig(DimmerConfig *config);

private:
    Ui::ProgrammingPage *ui;
    DimmerConfig *m_config = nullptr;
};
