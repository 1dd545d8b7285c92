#include "showlog.h"

#include "channelswidget.h"
#include "desktopnotifier.h"
#include "historystore.h"
#include "showlogtab.h"
#include "showrecorder.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>

ShowLog::ShowLog(QMainWindow *window, QTabWidget *tabs, ConnectionManager *manager,
                 ChannelsWidget *panels, const QString &storePath)
    : QObject(window), m_window(window), m_tabs(tabs)
{
    registerHistoryMetaTypes();
    const QString path = storePath.isEmpty() ? HistoryStore::defaultPath() : storePath;

    // Built where the tab widget keeps its pages, so that putting it into
    // the tabs does not move (and restyle) the whole page a second time.
    m_tab = new ShowLogTab(tabs->count() > 0 ? tabs->widget(0)->parentWidget() : nullptr);
    m_tab->setObjectName(QStringLiteral("tabShowLog"));
    tabs->insertTab(qMin(2, tabs->count()), m_tab, m_tab->title());
    connect(m_tab, &ShowLogTab::titleChanged, this,
            [this](const QString &title) { m_tabs->setTabText(m_tabs->indexOf(m_tab), title); });
    connect(m_tab, &ShowLogTab::statusMessage, this,
            [this](const QString &text) { m_window->statusBar()->showMessage(text, 8000); });

    auto tray = std::make_unique<TrayNotifier>();
    connect(tray.get(), &TrayNotifier::activated, this, &ShowLog::bringToFront);
    m_notifier = std::move(tray);
    m_tab->setNotifier(m_notifier.get());

    m_store = new HistoryStore(this);
    connect(m_store, &HistoryStore::eventsRecorded, m_tab, &ShowLogTab::eventsRecorded);
    connect(m_store, &HistoryStore::unavailable, this, [this](const QString &reason) {
        m_window->statusBar()->showMessage(tr("Show log unavailable: %1").arg(reason));
        m_tab->storeUnavailable(reason);
    });
    // The tab reads the file once the writer has made it.
    connect(m_store, &HistoryStore::opened, m_tab,
            [this] { m_tab->setStorePath(m_store->path()); });

    m_recorder = new ShowRecorder(m_store, this);
    if (manager)
        m_recorder->attach(manager);
    if (panels) {
        connect(panels, &ChannelsWidget::errorsCleared, m_recorder,
                &ShowRecorder::recordErrorsCleared);
    }
    m_store->open(path);
}

ShowLog::~ShowLog()
{
    // What is gathered of the current round still goes to the disk.
    m_recorder->flush();
    m_store->close();
}

void ShowLog::setNotifier(DesktopNotifier *notifier)
{
    m_tab->setNotifier(notifier);
    m_notifier.reset(notifier);
}

void ShowLog::bringToFront()
{
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    m_tabs->setCurrentWidget(m_tab);
}
