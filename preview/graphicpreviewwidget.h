#pragma once

#include <QWidget>

class ChannelsWidget;
class QComboBox;

// The Summary page: the channel monitor (sliders page) and the stage layout
// (graphic page), switched from a toolbar.
class GraphicPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GraphicPreviewWidget(QWidget *parent = nullptr);
    ~GraphicPreviewWidget() override;

    // The channel monitor of the sliders page; the main window asks it which
    // dimmers are connected.
    ChannelsWidget *channelsWidget() const { return m_channels; }

signals:
    void fullScreenReleased();

public slots:
    void saveLayout();
    void readLayout();
    // Replaces the current layout by the file's (used for a layout given on
    // the command line).
    void readLayoutFromFile(const QString &fileName);

private:
    QComboBox *m_deviceBox = nullptr;
    ChannelsWidget *m_channels = nullptr;
};
