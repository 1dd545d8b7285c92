#include "graphicpreviewwidget.h"

#include "channelswidget.h"

#include <QComboBox>
#include <QVBoxLayout>

GraphicPreviewWidget::GraphicPreviewWidget(QWidget *parent)
    : QWidget(parent), m_deviceBox(new QComboBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_channels = new ChannelsWidget(m_deviceBox, this);
    layout->addWidget(m_deviceBox);
    layout->addWidget(m_channels);
}

GraphicPreviewWidget::~GraphicPreviewWidget() = default;

void GraphicPreviewWidget::saveLayout() {}

void GraphicPreviewWidget::readLayout() {}

void GraphicPreviewWidget::readLayoutFromFile(const QString &) {}
