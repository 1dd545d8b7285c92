#pragma once

#include <QWidget>

class DimmerConfig;

namespace Ui {
class CurveEditor;
}

// The "Curves" group of the Settings page: the ten curves, their plot and the user curves' points.
// Edits the configuration it is given in place; the main window hands it the
// current entry of the configuration list (or none) whenever that changes.
class CurveEditor : public QWidget
{
    Q_OBJECT

public:
    explicit CurveEditor(QWidget *parent = nullptr);
    ~CurveEditor() override;

    // The record every control of the page edits from now on, or nullptr when
    // no entry is current. Fills the page from it without writing back.
    void setConfig(DimmerConfig *config);

private:
    Ui::CurveEditor *ui;
    DimmerConfig *m_config = nullptr;
};
