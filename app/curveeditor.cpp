#include "curveeditor.h"

#include "dimmerconfig.h"
#include "ui_curveeditor.h"

CurveEditor::CurveEditor(QWidget *parent) : QWidget(parent), ui(new Ui::CurveEditor)
{
    ui->setupUi(this);
}

CurveEditor::~CurveEditor()
{
    delete ui;
}

void CurveEditor::setConfig(DimmerConfig *config)
{
    m_config = config;
}
