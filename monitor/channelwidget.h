#pragma once

#include "statusinfo.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ChannelWidget;
}

// One channel gauge of a device panel: a vertical level bar with the channel
// number under it, coloured by the channel's state, with the channel's details
// as tooltip.
class ChannelWidget : public QWidget
{
    Q_OBJECT

public:
    // The input source that keeps a channel at full whatever its inputs.
    static constexpr quint8 AlwaysOnSource = 6;
    static constexpr int GaugeWidth = 31;
    static constexpr int GaugeHeight = 160;

    explicit ChannelWidget(int channelIndex, QWidget *parent = nullptr);
    ~ChannelWidget() override;

    int channelIndex() const { return m_channelIndex; }
    // 0 normal, 1 warning, 2 error.
    quint8 errorLevel() const { return m_errorLevel; }
    // The text of the last setChannelInfo, as the tooltip shows it.
    QString toolTipText() const { return m_toolTip; }

    // The channel's detail text (output, input value, fuse, merge mode,
    // override and the value of every input), one line per entry, each ending
    // with a new line. The layout view shows the same text in its tooltips.
    static QString detailText(const ChannelInfo &info);
    // Forgets the translated pieces of detailText; the gauges and the monitor
    // call it when the language changes.
    static void languageChanged();

public slots:
    void setChannelInfo(ChannelInfo info);
    void setErrorLevel(uchar lvl);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void showToolTip();

private:
    struct DetailTexts;
    static const DetailTexts &detailTexts();
    static std::unique_ptr<DetailTexts> s_detailTexts;

    void setBarStyle(const QString &style);
    void setBarValue(int value);
    // The alarm colour of `level` over the whole bar, or only over its chunk
    // while the bar still shows a level.
    QString alarmStyle(quint8 level) const;
    void updateToolTip();

    std::unique_ptr<Ui::ChannelWidget> ui;
    int m_channelIndex = 0;
    quint8 m_errorLevel = 0;
    QString m_toolTip;
    QString m_barStyle;
    // The record the tooltip was built from; a poll that brings the same
    // record again leaves the tooltip as it is.
    ChannelInfo m_info;
    bool m_toolTipValid = false;
};
