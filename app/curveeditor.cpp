#include "curveeditor.h"

#include "dimmerconfig.h"
#include "ui_curveeditor.h"

#include <QSignalBlocker>

CurveEditor::CurveEditor(QWidget *parent) : QGroupBox(parent), ui(new Ui::CurveEditor)
{
    ui->setupUi(this);
    // Set after the form: a button's text replaces its shortcut with its mnemonic.
    ui->pBCopyCurve->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    ui->pBPasteCurve->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    for (int k = 0; k < EditablePointCount; ++k)
        ui->cBPoint->addItem(tr("Point %1").arg(k + 1));

    connect(ui->lWCurveType, &QListWidget::currentRowChanged, this, &CurveEditor::curveTypeChanged);
    connect(ui->pBCopyCurve, &QPushButton::released, this, &CurveEditor::copyCurve);
    connect(ui->pBPasteCurve, &QPushButton::released, this, &CurveEditor::pasteCurve);
    connect(ui->cBPoint, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CurveEditor::currentPointChanged);
    connect(ui->pBSetPoint, &QPushButton::released, this, &CurveEditor::setUserPoint);

    fillCurves();
}

CurveEditor::~CurveEditor()
{
    delete ui;
}

void CurveEditor::showEvent(QShowEvent *event)
{
    // All ten curves stay in sight; the row height is known once the style is applied.
    QListWidget *list = ui->lWCurveType;
    list->setMinimumHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
    QGroupBox::showEvent(event);
}

void CurveEditor::setConfig(DimmerConfig *config)
{
    m_config = config;
    fillCurves();
}

void CurveEditor::fillCurves()
{
    const QSignalBlocker listBlocker(ui->lWCurveType);
    const QSignalBlocker pointBlocker(ui->cBPoint);
    ui->lWCurveType->setCurrentRow(ChannelConfig::CurveLinear);
    setPointControlsEnabled(false);
    if (m_config && ChannelConfig::CurveLinear < m_config->curves.size()) {
        const CurveConfig &linear = m_config->curves.at(ChannelConfig::CurveLinear);
        ui->wPlot->setCurve(linear.values, linear.setpoints);
    } else {
        const CurveConfig linear = DimmerConfig::defaultCurve(ChannelConfig::CurveLinear);
        ui->wPlot->setCurve(linear.values, linear.setpoints);
    }
    ui->cBPoint->setCurrentIndex(0);
    currentPointChanged(0);
}

int CurveEditor::currentCurveRow() const
{
    const int row = ui->lWCurveType->currentRow();
    if (!m_config || row < 0 || row >= m_config->curves.size())
        return -1;
    return row;
}

void CurveEditor::setPointControlsEnabled(bool enabled)
{
    ui->pBPasteCurve->setEnabled(enabled);
    ui->cBPoint->setEnabled(enabled);
    ui->sBPointX->setEnabled(enabled);
    ui->sBPointY->setEnabled(enabled);
    ui->pBSetPoint->setEnabled(enabled);
}

void CurveEditor::selectFirstPoint()
{
    if (ui->cBPoint->currentIndex() != 0)
        ui->cBPoint->setCurrentIndex(0); // runs currentPointChanged(0)
    else
        currentPointChanged(0);
}

void CurveEditor::curveTypeChanged(int _index)
{
    setPointControlsEnabled(_index >= FirstUserCurve);
    selectFirstPoint();
}

void CurveEditor::currentPointChanged(int _index)
{
    // Point 1 always starts the curve at its own input level.
    ui->sBPointX->setEnabled(_index != 0 && ui->cBPoint->isEnabled());

    const int row = currentCurveRow();
    if (row < 0)
        return;
    const CurveConfig &curve = m_config->curves.at(row);
    {
        const QSignalBlocker xBlocker(ui->sBPointX);
        const QSignalBlocker yBlocker(ui->sBPointY);
        if (_index >= 0 && _index < curve.setpoints.size()) {
            ui->sBPointX->setValue(curve.setpoints.at(_index).x);
            ui->sBPointY->setValue(curve.setpoints.at(_index).y);
        }
    }
    ui->wPlot->setCurve(curve.values, curve.setpoints);
}

void CurveEditor::setUserPoint()
{
    const int row = currentCurveRow();
    // The fixed curves are the device's own; only the user curves change.
    if (row < FirstUserCurve)
        return;
    const int index = ui->cBPoint->currentIndex();
    CurveConfig curve = m_config->curves.at(row);
    setPoint(curve, index,
             CurvePoint{quint16(ui->sBPointX->value()), quint16(ui->sBPointY->value())});
    m_config->curves[row] = curve;
    currentPointChanged(index);
    emit edited(tr("set curve point"), nullptr, row);
}

void CurveEditor::copyCurve()
{
    const int row = currentCurveRow();
    if (row < 0)
        return;
    m_clipboard = m_config->curves.at(row);
    m_curveCopied = true;
}

void CurveEditor::pasteCurve()
{
    const int row = currentCurveRow();
    if (row < FirstUserCurve || !m_curveCopied)
        return;
    m_config->curves[row] = m_clipboard;
    selectFirstPoint();
    emit edited(tr("paste curve"), nullptr, row);
}

int CurveEditor::usedPointCount(const QList<CurvePoint> &setpoints)
{
    const int count = qMin<int>(setpoints.size(), EditablePointCount);
    if (count == 0)
        return 0;
    for (int i = 0; i + 1 < count; ++i) {
        if (qMin<int>(setpoints.at(i).x, 255) >= qMin<int>(setpoints.at(i + 1).x, 255))
            return i + 1;
    }
    return count;
}

void CurveEditor::setPoint(CurveConfig &curve, int index, const CurvePoint &point)
{
    if (index < 0 || index >= EditablePointCount)
        return;

    // A record always carries full lists; keep the arithmetic below in bounds
    // even for one that does not.
    while (curve.values.size() < CurveConfig::ValueCount)
        curve.values.append(0);
    if (curve.setpoints.isEmpty())
        curve.setpoints.append(CurvePoint{});
    while (curve.setpoints.size() < SetPointCount)
        curve.setpoints.append(curve.setpoints.last());

    curve.setpoints[index] = CurvePoint{qMin<quint16>(point.x, 255), qMin<quint16>(point.y, 100)};
    curve.setpoints[SetPointCount - 1] =
        CurvePoint{255, curve.setpoints.at(EditablePointCount - 1).y};

    // Input levels above 255 and outputs above 100% (possible in a record read
    // from elsewhere) would run past the value table.
    int X[EditablePointCount];
    int Y[EditablePointCount];
    for (int i = 0; i < EditablePointCount; ++i) {
        X[i] = qMin<int>(curve.setpoints.at(i).x, 255);
        Y[i] = qMin<int>(curve.setpoints.at(i).y, 100);
    }

    int segments = EditablePointCount - 1;
    for (int m = 1; m < EditablePointCount; ++m) {
        if (X[m] <= X[m - 1]) {
            // The curve stays flat from the last rising point to the right end.
            segments = m;
            X[m] = 255;
            Y[m] = Y[m - 1];
            break;
        }
    }

    for (int s = 0; s < segments; ++s) {
        const int x0 = X[s];
        const int x1 = X[s + 1];
        for (int j = x0; j <= x1; ++j) {
            // A point moved to 255 before the last one leaves a segment of no
            // width at 255: it holds that point's level.
            const int value =
                x1 == x0 ? Y[s] * 10 : ((Y[s + 1] - Y[s]) * (j - x0) * 10) / (x1 - x0) + Y[s] * 10;
            curve.values[j] = quint16(value);
        }
    }
}
