#pragma once

#include "configrecords.h"

#include <QGroupBox>
#include <QVariant>

class DimmerConfig;

namespace Ui {
class CurveEditor;
}

// The "Curves" group of the Settings page: the ten curves, their plot and the user curves' points.
// Edits the configuration it is given in place; the main window hands it the
// current entry of the configuration list (or none) whenever that changes.
class CurveEditor : public QGroupBox
{
    Q_OBJECT

public:
    // Number of editing handles a curve carries; the last repeats the 12th at x 255.
    static constexpr int SetPointCount = 13;
    // Handles the user can move ("Point 1" .. "Point 12").
    static constexpr int EditablePointCount = 12;
    // Rows of the curve list from this one on are the user curves.
    static constexpr int FirstUserCurve = 5;

    explicit CurveEditor(QWidget *parent = nullptr);
    ~CurveEditor() override;

    // The record every control of the page edits from now on, or nullptr when
    // no entry is current. Fills the page from it without writing back.
    void setConfig(DimmerConfig *config);

    // Moves set point `index` (0..11) of `curve` to `point` and recomputes the
    // output values between the points, straight lines from point to point.
    // Points must rise from left to right: the first point that does not ends
    // the curve, which stays flat from the last rising point to the right end.
    static void setPoint(CurveConfig &curve, int index, const CurvePoint &point);

    // How many leading set points shape the curve (the rising run that
    // setPoint follows), 1..12.
    static int usedPointCount(const QList<CurvePoint> &setpoints);

signals:
    // A user curve was changed in the record; `step` names the change for
    // the undo history, which `control` (when not null) may join with the
    // next quick changes of the same control to the same `target` (the row
    // of the curve).
    void edited(const QString &step, const QObject *control, const QVariant &target);

public slots:
    // Shows the record's Linear curve with point 1 selected (the record may
    // have been replaced in place).
    void fillCurves();

    void curveTypeChanged(int _index);
    void currentPointChanged(int _index);
    void setUserPoint();
    void copyCurve();
    void pasteCurve();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The list row of the shown curve when it indexes the record's curves, else -1.
    int currentCurveRow() const;
    void setPointControlsEnabled(bool enabled);
    void selectFirstPoint();

    Ui::CurveEditor *ui;
    DimmerConfig *m_config = nullptr;
    CurveConfig m_clipboard;
    bool m_curveCopied = false;
};
