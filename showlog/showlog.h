#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ChannelsWidget;
class ConnectionManager;
class DesktopNotifier;
class HistoryStore;
class QMainWindow;
class QTabWidget;
class ShowLogTab;
class ShowRecorder;

// The show log of the window: the history store, the recorder that feeds it
// from the connection manager's signals, and the Show log tab beside Summary
// and Devices. Built by the window with one call; everything else is wired
// here. When the store cannot be written, the window says so once in its
// status bar and goes on monitoring.
class ShowLog : public QObject
{
    Q_OBJECT

public:
    // The tab goes into `tabs` after Summary and Devices; `panels` (may be
    // null) are the monitor's dimmer panels, whose "clear errors" is kept.
    // `storePath` empty: the store in the user's application data folder.
    ShowLog(QMainWindow *window, QTabWidget *tabs, ConnectionManager *manager,
            ChannelsWidget *panels, const QString &storePath = QString());
    ~ShowLog() override;

    ShowLogTab *tab() const { return m_tab; }
    HistoryStore *store() const { return m_store; }
    ShowRecorder *recorder() const { return m_recorder; }
    // Replaces the desktop notifier (the show log takes ownership); for tests.
    void setNotifier(DesktopNotifier *notifier);

private:
    void bringToFront();

    QMainWindow *m_window;
    QTabWidget *m_tabs;
    HistoryStore *m_store = nullptr;
    ShowRecorder *m_recorder = nullptr;
    ShowLogTab *m_tab = nullptr;
    std::unique_ptr<DesktopNotifier> m_notifier;
};
