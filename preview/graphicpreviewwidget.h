#pragma once

#include <QWidget>

class ChannelsWidget;
class DimmersChannelsListWidget;
class GraphicPreviewView;
class QAction;
class QComboBox;
class QStackedWidget;
class QToolBar;

// The Summary page: the channel monitor (sliders page) and the stage layout
// with its channel list (graphic page), switched from a toolbar that also
// carries the layout file commands, the background picture, the lock and the
// full-screen switch.
class GraphicPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GraphicPreviewWidget(QWidget *parent = nullptr);
    ~GraphicPreviewWidget() override;

    // The channel monitor of the sliders page; the main window asks it which
    // dimmers are connected.
    ChannelsWidget *channelsWidget() const { return m_channels; }
    GraphicPreviewView *previewView() const { return m_view; }
    DimmersChannelsListWidget *channelList() const { return m_list; }

    // Every view of the page forgets the dimmers (their connections were all
    // closed): no panel, no channel rows, every square in the No-data state.
    void forgetDevices();

signals:
    void fullScreenReleased();

public slots:
    void saveLayout();
    void readLayout();
    // Replaces the current layout by the file's (used for a layout given on
    // the command line).
    void readLayoutFromFile(const QString &fileName);

protected slots:
    void slotSize();
    void switchToSliders();
    void switchToGraphicView();

private:
    QAction *addToolAction(const QString &text, const char *icon, bool checkable,
                           const char *objectName);
    void lockChanged(bool locked);
    void showGraphicActions(bool graphic);

    QToolBar *m_toolBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QComboBox *m_deviceBox = nullptr;
    ChannelsWidget *m_channels = nullptr;
    GraphicPreviewView *m_view = nullptr;
    DimmersChannelsListWidget *m_list = nullptr;
    QAction *m_sliders = nullptr;
    QAction *m_graphic = nullptr;
    QAction *m_deviceBoxAction = nullptr;
    QAction *m_open = nullptr;
    QAction *m_save = nullptr;
    QAction *m_background = nullptr;
    QAction *m_lock = nullptr;
    QAction *m_fullScreen = nullptr;
};
