#include "programmingpage.h"

#include "dimmerconfig.h"
#include "ui_programmingpage.h"

ProgrammingPage::ProgrammingPage(QWidget *parent) : QWidget(parent), ui(new Ui::ProgrammingPage)
{
    ui->setupUi(this);
}

ProgrammingPage::~ProgrammingPage()
{
    delete ui;
}

void ProgrammingPage::setConfig(DimmerConfig *config)
{
    m_config = config;
}
