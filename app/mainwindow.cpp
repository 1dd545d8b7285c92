/*
 * Builds the main window and wires its parts together: the form and live preview, the connection
 * manager on a worker thread, the configuration list with its history and editor pages, and the
 * command objects for list, file, transfer, discovery and help actions. Most of the window's slots
 * only forward to a command object. Command objects reach the manager through lambdas that emit
 * the window's signals, and those signals are connected to the manager across threads. The setup
 * order matters because later command objects take earlier ones as arguments. The destructor cuts
 * connections and stops the worker thread before members go away.
 */
#include "mainwindow.h"

#include "appsetup.h"
#include "channelswidget.h"
#include "confighistory.h"
#include "connectionmanager.h"
#include "discoverycommands.h"
#include "editorpages.h"
#include "filecommands.h"
#include "graphicpreviewwidget.h"
#include "listcommands.h"
#include "netmetatypes.h"
#include "rigcommands.h"
#include "showlog.h"
#include "transfercommands.h"
#include "ui_mainwindow.h"
#include "uiresources.h"
#include "waitdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QTabBar>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    initUiResources();
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Zq707 / Zq909"));
    // The first screen is made in its tab, which the form has already put in
    // place: a page moved into the tabs after it was made is styled again.
    m_preview = new GraphicPreviewWidget(ui->tabSummary);
    m_preview->setObjectName(QStringLiteral("graphicPreviewWidget"));
    ui->summaryLayout->addWidget(m_preview);
    m_channelsWidget = m_preview->channelsWidget();

    // The types are registered before any connection to the manager is made, because queued
    // signals across threads copy their arguments and need the types known to the meta-type
    // system.
    registerConfigMetaTypes();
    registerNetMetaTypes();
    // The order of these calls is required. The manager comes first because later steps take
    // m_manager. The list, history and editors come before the list commands. The list commands
    // come before the file commands, which receive them. The file commands come before the
    // transfer and discovery commands, which receive m_files.
    startConnectionManager();
    buildConfigList();
    connectListCommands();
    connectFileCommands();
    connectTransferCommands();
    connectDiscovery();
    connectHelp();
    connectViews();
    // No pointer is kept to these two objects; the window does not reach them again in this file.
    new ShowLog(this, ui->tabWidget, m_manager, m_channelsWidget);
    new RigCommands(this, m_list, m_history,
                    {ui->menuFile, ui->actionExit, ui->menuDevices, ui->tabWidget, ui->tabDevices,
                     ui->tabEdit, ui->tabChannels, m_editors});

    ui->tabWidget->setCurrentIndex(0);
    ui->tabEdit->setCurrentIndex(0);
    m_editors->showRow(-1);
}

// The teardown runs in a fixed order. It first cuts the paths by which the tabs, the list and the
// list widget could call back into objects that are partly destroyed. Only then does it delete the
// form and stop the worker thread.
MainWindow::~MainWindow()
{
    // The pages outlive the configuration list by a moment (children are
    // deleted after the members); nothing they do on the way may reach it.
    m_editors->detach();
    // Tabs that go with the window must not build the pages on their way out.
    disconnect(ui->tabWidget, nullptr, m_editors, nullptr);
    disconnect(ui->tabEdit, nullptr, m_editors, nullptr);
    disconnect(m_list, nullptr, this, nullptr);
    disconnect(ui->lWDimmers, nullptr, m_list, nullptr);
    disconnect(ui->lWDimmers, nullptr, this, nullptr);
    // Setting ui to null keeps later code from reaching a form that has already been deleted.
    delete ui;
    ui = nullptr;
    // The manager may be in the middle of a download; the thread ends after
    // that exchange, and its finished() lets the manager delete itself there.
    if (m_workerThread.isRunning()) {
        m_workerThread.quit();
        m_workerThread.wait();
    }
}

void MainWindow::startConnectionManager()
{
    // The monitor built by the form has already asked for the manager, so
    // both reach the same object.
    m_manager = ConnectionManager::instance();
    connect(m_manager, &ConnectionManager::showWait, this, &MainWindow::showWait);
    connect(m_manager, &ConnectionManager::devicesFound, this, &MainWindow::devicesFound);
    connect(m_manager, &ConnectionManager::appendConfig, this, &MainWindow::appendDeviceConfig);
    connect(this, &MainWindow::connectTo, m_manager, &ConnectionManager::connectTo);
    connect(this, &MainWindow::sendDimmerConfig, m_manager, &ConnectionManager::sendConfig);

    // There is one manager per process; a second window (a test, a tool)
    // shares the one already at work on the first window's thread.
    if (m_manager->thread() == thread()) {
        m_manager->moveToThread(&m_workerThread);
        connect(&m_workerThread, &QThread::finished, m_manager, &QObject::deleteLater);
    }
    connect(m_manager, &ConnectionManager::errorOccured, this, &MainWindow::showError);
    m_workerThread.start(QThread::InheritPriority);

    // Held in a QPointer, so the checks in showWait, closeEvent and the discovery lambda see null
    // once the dialog is gone. The manager's hideWait closes the dialog through reject.
    m_waitDialog = new WaitDialog(this);
    connect(m_manager, &ConnectionManager::hideWait, m_waitDialog.data(), &QDialog::reject);
}

// ---------------------------------------------------------------------------
// The configuration list, its histories and its editor pages

void MainWindow::buildConfigList()
{
    // Each object is built on the ones before it: the history on the list, then the editor pages
    // on both.
    m_list = new ConfigList(ui->lWDimmers, this);
    m_history = new ConfigHistory(m_list, this);
    m_history->attachActions(ui->actionUndo, ui->actionRedo, ui->actionRevert);
    m_editors = new EditorPages(m_list, m_history, ui->tabEdit, this);
    m_editors->openWith(ui->tabWidget, ui->tabDevices);
    ui->lWDimmers->setMinimumWidth(230);
    ui->lWDimmers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->lWDimmers->setResizeMode(QListView::Adjust);
}

void MainWindow::connectListCommands()
{
    m_listCommands = new ListCommands(this, m_list, m_history, m_editors);
    connect(ui->actionRevert, &QAction::triggered, m_listCommands, &ListCommands::revertEntry);
    connect(ui->lWDimmers, &QListWidget::itemDoubleClicked, m_listCommands,
            &ListCommands::changeDimmerName);
    connect(ui->actionNew, &QAction::triggered, m_listCommands, &ListCommands::addNewLocalConfig);
    connect(ui->pBCopyConfig, &QPushButton::released, m_listCommands, &ListCommands::copyConfig);
    connect(ui->pBPasteConfig, &QPushButton::released, m_listCommands, &ListCommands::pasteConfig);
}

// With the manager on the worker thread, this slot is reached through a queued connection, so the
// list is changed on the window's thread.
void MainWindow::appendDeviceConfig(DimmerConfig config)
{
    m_listCommands->appendDeviceConfig(config);
}

QString MainWindow::prepareDimmerName(QHostAddress address, QString name)
{
    return ConfigList::labelFor(address, name);
}

// ---------------------------------------------------------------------------
// Files

void MainWindow::connectFileCommands()
{
    // The file commands need m_listCommands, so connectListCommands must run first.
    m_files = new FileCommands(this, m_list, m_history, m_editors, m_listCommands);
    connect(ui->actionOpen, &QAction::triggered, m_files, &FileCommands::openConfig);
    connect(ui->actionSave, &QAction::triggered, m_files, &FileCommands::saveConfig);
    connect(ui->pBLoadConfig, &QPushButton::released, m_files, &FileCommands::loadConfig);
    connect(ui->pBSaveConfig, &QPushButton::released, m_files, &FileCommands::saveConfig);
    connect(ui->actionSaveAll, &QAction::triggered, m_files, &FileCommands::saveAll);
    connect(ui->actionOpenFolder, &QAction::triggered, m_files, &FileCommands::openFolder);
}

bool MainWindow::openConfigFile(const QString &fileName)
{
    return m_files->openConfigFile(fileName);
}

// ---------------------------------------------------------------------------
// The window: the live views, full screen, closing

void MainWindow::connectViews()
{
    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionOpen_layout, &QAction::triggered, m_preview,
            &GraphicPreviewWidget::readLayout);
    connect(ui->actionSave_layout, &QAction::triggered, m_preview,
            &GraphicPreviewWidget::saveLayout);
    connect(m_preview, &GraphicPreviewWidget::fullScreenReleased, this,
            &MainWindow::showAsFullScreen);
    // The preview may return no channels widget. In that case its full-screen button and the
    // manager's device widgets are not wired.
    if (m_channelsWidget) {
        connect(m_channelsWidget, &ChannelsWidget::fullScreenReleased, this,
                &MainWindow::showAsFullScreen);
        connect(m_manager, &ConnectionManager::createInfoWidgets, m_channelsWidget,
                &ChannelsWidget::createDeviceWidgets);
    }
}

// Every entry on the list is offered for saving. Cancel, or a Save all that did not save, leaves
// the window open.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // Edits that are neither saved nor sent would go with the window.
    if (!m_files->askToKeepChanges(m_list->ids())) {
        event->ignore();
        return;
    }
    // An open wait box would keep the application alive after the window
    // has gone; the work it covers finishes on the worker thread anyway.
    if (m_waitDialog && m_waitDialog->isVisible())
        m_waitDialog->reject();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Messages and the wait box

void MainWindow::showError(QString error)
{
    QMessageBox::critical(this, tr("Error"), error, QMessageBox::Ok);
}

// The manager may ask for the wait box after the dialog is gone; the QPointer turns that request
// into nothing.
void MainWindow::showWait(QString _text, int _mstimeout)
{
    if (m_waitDialog)
        m_waitDialog->showWait(_text, _mstimeout);
}

// The same call switches into and out of full screen. Hiding the menu bar and the tab widget's own
// tab bar leaves only the current page. The tab bar is looked up among direct children only, so
// the tab bars of nested tab widgets are left as they are.
void MainWindow::showAsFullScreen()
{
    auto *tabBar = ui->tabWidget->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!isFullScreen()) {
        showFullScreen();
        menuBar()->hide();
        if (tabBar)
            tabBar->hide();
    } else {
        showNormal();
        menuBar()->show();
        if (tabBar)
            tabBar->show();
    }
}

// ---------------------------------------------------------------------------
// Discover, where it asks, and a dimmer added by its address

void MainWindow::connectDiscovery()
{
    // Each lambda emits one of the window's signals, so DiscoveryCommands never touches the
    // manager's thread directly. The wait box is closed here only when it is visible.
    DiscoveryCommands::Requests requests;
    requests.search = [this] { emit searchDevs(); };
    requests.connectTo = [this](const QList<QPair<DeviceInfo, QString>> &devices, bool get) {
        emit connectTo(devices, get);
    };
    requests.searchAddress = [this](const QHostAddress &address) { emit searchAddress(address); };
    requests.closeWaitBox = [this] {
        if (m_waitDialog && m_waitDialog->isVisible())
            m_waitDialog->reject();
    };
    m_discovery = new DiscoveryCommands(this, m_list, m_manager, m_channelsWidget, m_preview,
                                        m_files, std::move(requests));
    connect(ui->actionDiscover, &QAction::triggered, m_discovery,
            &DiscoveryCommands::searchDevices);
    connect(this, &MainWindow::searchDevs, m_manager, &ConnectionManager::searchDevices);
    connect(ui->actionNetwork, &QAction::triggered, m_discovery,
            &DiscoveryCommands::showNetworkDialog);
    connect(ui->actionAddByAddress, &QAction::triggered, m_discovery,
            &DiscoveryCommands::addDimmerByAddress);
    connect(this, &MainWindow::searchAddress, m_manager, &ConnectionManager::searchAddress);
    connect(m_manager, &ConnectionManager::addressSearched, this, &MainWindow::addressSearched);
    // Called after the connections exist, so anything it sets off can already reach the manager.
    m_discovery->applyDiscoveryScope();
}

void MainWindow::devicesFound(QList<DeviceInfo> _devs, bool wrongPasswds)
{
    m_discovery->devicesFound(_devs, wrongPasswds);
}

void MainWindow::addressSearched(QHostAddress addr, QList<DeviceInfo> _devs)
{
    m_discovery->addressSearched(addr, _devs);
}

// ---------------------------------------------------------------------------
// Reading from and sending to the dimmers

void MainWindow::connectTransferCommands()
{
    TransferCommands::Requests requests;
    requests.download = [this](const QHostAddress &address) { emit downloadConfig(address); };
    requests.upload = [this](const QHostAddress &address, const DimmerConfig &config) {
        emit sendDimmerConfig(address, config);
    };
    requests.showError = [this](const QString &error) { showError(error); };
    m_transfers = new TransferCommands(this, m_list, m_manager, m_channelsWidget, m_files,
                                       std::move(requests));
    connect(this, &MainWindow::downloadConfig, m_manager, &ConnectionManager::downloadConfig);
    connect(ui->actionReadConfig, &QAction::triggered, m_transfers, &TransferCommands::readConfig);
    connect(ui->actionSendConfig, &QAction::triggered, m_transfers, &TransferCommands::sendConfig);
    connect(ui->pBReadConfig, &QPushButton::released, m_transfers, &TransferCommands::readConfig);
    connect(ui->pBSendConfig, &QPushButton::released, m_transfers, &TransferCommands::sendConfig);

    // The check box is set from the stored value before its toggled signal is connected, so this
    // setChecked does not call the setter. The setter is then called once by hand to pass the
    // starting value.
    ui->actionCompareBeforeSending->setChecked(TransferCommands::storedCompareBeforeSending());
    m_transfers->setCompareBeforeSending(ui->actionCompareBeforeSending->isChecked());
    connect(ui->actionCompareBeforeSending, &QAction::toggled, m_transfers,
            &TransferCommands::setCompareBeforeSending);
    connect(ui->actionSendAllChanged, &QAction::triggered, m_transfers,
            &TransferCommands::sendAllChanged);
}

// ---------------------------------------------------------------------------
// Language and help

void MainWindow::connectHelp()
{
    // Each language lambda uses m_help as its context object, so the connection ends if the help
    // object is deleted first.
    m_help = new HelpCommands(this);
    connect(ui->actionEnglish, &QAction::triggered, m_help,
            [this] { m_help->changeLanguage(int(AppSetup::Language::English)); });
    connect(ui->actionPolish, &QAction::triggered, m_help,
            [this] { m_help->changeLanguage(int(AppSetup::Language::Polish)); });
    connect(ui->actionManual, &QAction::triggered, m_help, &HelpCommands::showManual);
    connect(ui->actionContact, &QAction::triggered, m_help, &HelpCommands::showContact);
    connect(ui->actionAbout, &QAction::triggered, m_help, &HelpCommands::showAbout);
    connect(ui->actionAbout_Qt, &QAction::triggered, qApp, &QApplication::aboutQt);
}

// This only works once the constructor has created m_help.
void MainWindow::setUrlOpener(UrlOpener *opener)
{
    m_help->setUrlOpener(opener);
}
