/*
 * Keeps one channel's slider and spin box in step: a change in either is copied to the other with
 * that one's signals blocked, so each user change emits valueChanged exactly once. setValue blocks
 * both, so a loaded level emits nothing. The channel label's background follows the level as a
 * grey and is restyled only when it changes.
 */
#include "sliderwidget.h"

#include "ui_sliderwidget.h"

#include <QSignalBlocker>

SliderWidget::SliderWidget(int channel, QWidget *parent)
    : QWidget(parent), ui(new Ui::SliderWidget), m_channel(channel)
{
    ui->setupUi(this);
    // The label shows the channel 1-based: index 0 shows "1".
    ui->lChannel->setText(QString::number(channel + 1));
    connect(ui->vSValue, &QSlider::valueChanged, this, &SliderWidget::sliderChanged);
    connect(ui->sBValue, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SliderWidget::spinBoxChanged);
}

SliderWidget::~SliderWidget()
{
    delete ui;
}

int SliderWidget::value() const
{
    return ui->sBValue->value();
}

QString SliderWidget::labelStyle(int level)
{
    return QStringLiteral("background-color: rgb(%1,%1,%1);color: #52B1EE;").arg(level);
}

void SliderWidget::showLevel(int level)
{
    // A new style sheet restyles the label; a scene fill sets every slider,
    // mostly to the level it already shows.
    const QString style = labelStyle(level);
    if (ui->lChannel->styleSheet() != style)
        ui->lChannel->setStyleSheet(style);
}

void SliderWidget::setValue(int val)
{
    {
        const QSignalBlocker spinBlocker(ui->sBValue);
        const QSignalBlocker sliderBlocker(ui->vSValue);
        ui->sBValue->setValue(val);
        ui->vSValue->setValue(val);
    }
    // Reads the level back from the spin box, so the label shows the value after the spin box has
    // clamped it to its range.
    showLevel(ui->sBValue->value());
}

void SliderWidget::sliderChanged(int val)
{
    {
        const QSignalBlocker blocker(ui->sBValue);
        ui->sBValue->setValue(val);
    }
    showLevel(val);
    emit valueChanged(m_channel, val);
}

void SliderWidget::spinBoxChanged(int val)
{
    showLevel(val);
    {
        const QSignalBlocker blocker(ui->vSValue);
        ui->vSValue->setValue(val);
    }
    emit valueChanged(m_channel, val);
}
