#pragma once

#include <QWidget>

namespace Ui {
class SliderWidget;
}

// The level control of one scene channel: the channel number on a label whose
// background shows the level as a grey, a vertical slider and a spin box that
// follow each other.
class SliderWidget : public QWidget
{
    Q_OBJECT

public:
    // `channel` is the 0-based channel index (0..23).
    explicit SliderWidget(int channel, QWidget *parent = nullptr);
    ~SliderWidget() override;

    int channel() const { return m_channel; }
    int value() const;

    // The label's style for a level: its background is that level as a grey.
    static QString labelStyle(int level);

signals:
    // The user changed the level of `channel`.
    void valueChanged(int channel, int value);

public slots:
    // Shows `val` without emitting valueChanged (used when a scene is loaded).
    void setValue(int val);

private slots:
    void sliderChanged(int val);
    void spinBoxChanged(int val);

private:
    void showLevel(int level);
    Ui::SliderWidget *ui;
    int m_channel;
};
