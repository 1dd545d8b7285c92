#include "channelspage.h"

#include "dimmerconfig.h"
#include "ui_channelspage.h"

ChannelsPage::ChannelsPage(QWidget *parent) : QWidget(parent), ui(new Ui::ChannelsPage)
{
    ui->setupUi(this);
}

ChannelsPage::~ChannelsPage()
{
    delete ui;
}

void ChannelsPage::setConfig(DimmerConfig *config)
{
    m_config = config;
}
