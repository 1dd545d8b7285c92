#include "settingspage.h"

#include "dimmerconfig.h"
#include "ui_settingspage.h"

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent), ui(new Ui::SettingsPage)
{
    ui->setupUi(this);
}

SettingsPage::~SettingsPage()
{
    delete ui;
}

void SettingsPage::setConfig(DimmerConfig *config)
{
    m_config = config;
}
