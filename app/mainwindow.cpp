#include "mainwindow.h"

#include "addressdialog.h"
#include "appsetup.h"
#include "channelspage.h"
#include "channelswidget.h"
#include "confighistory.h"
#include "connectionmanager.h"
#include "devicesdialog.h"
#include "editorpages.h"
#include "filecommands.h"
#include "graphicpreviewwidget.h"
#include "hostnetwork.h"
#include "ipv4address.h"
#include "listcommands.h"
#include "netmetatypes.h"
#include "networkdialog.h"
#include "programmingpage.h"
#include "settingspage.h"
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

#include <algorithm>

namespace {

const QHostAddress LocalHost(QHostAddress::LocalHost);

bool isLocal(const QHostAddress &address)
{
    return address == LocalHost;
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    initUiResources();
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Zq707 / Zq909"));
    m_list = new ConfigList(ui->lWDimmers, this);
    m_history = new ConfigHistory(m_list, this);
    m_history->attachActions(ui->actionUndo, ui->actionRedo, ui->actionRevert);
    m_channelsWidget = ui->graphicPreviewWidget->channelsWidget();
    m_help = new HelpCommands(this);
    m_editors = new EditorPages(m_list, m_history, ui->tabEdit, ui->channelsPage,
                                ui->programmingPage, ui->settingsPage, this);
    m_listCommands = new ListCommands(this, m_list, m_history, m_editors);
    connect(ui->actionRevert, &QAction::triggered, m_listCommands, &ListCommands::revertEntry);
    m_files = new FileCommands(this, m_list, m_history, m_editors, m_listCommands);

    registerConfigMetaTypes();
    registerNetMetaTypes();
    startConnectionManager();
    connectWindow();
    connectNetworkActions();
    connectSendActions();

    ui->lWDimmers->setMinimumWidth(230);
    ui->lWDimmers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->lWDimmers->setResizeMode(QListView::Adjust);
    ui->tabWidget->setCurrentIndex(0);
    ui->tabEdit->setCurrentIndex(0);
    m_editors->showRow(-1);
}

MainWindow::~MainWindow()
{
    // The pages outlive the configuration list by a moment (children are
    // deleted after the members); nothing they do on the way may reach it.
    m_editors->detach();
    disconnect(m_list, nullptr, this, nullptr);
    disconnect(ui->lWDimmers, nullptr, m_list, nullptr);
    disconnect(ui->lWDimmers, nullptr, this, nullptr);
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

    m_waitDialog = new WaitDialog(this);
    connect(m_manager, &ConnectionManager::hideWait, m_waitDialog.data(), &QDialog::reject);
}

void MainWindow::connectWindow()
{
    connect(ui->lWDimmers, &QListWidget::itemDoubleClicked, m_listCommands,
            &ListCommands::changeDimmerName);
    connect(ui->actionNew, &QAction::triggered, m_listCommands, &ListCommands::addNewLocalConfig);
    connect(ui->actionOpen, &QAction::triggered, m_files, &FileCommands::openConfig);
    connect(ui->actionSave, &QAction::triggered, m_files, &FileCommands::saveConfig);
    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionOpen_layout, &QAction::triggered, ui->graphicPreviewWidget,
            &GraphicPreviewWidget::readLayout);
    connect(ui->actionSave_layout, &QAction::triggered, ui->graphicPreviewWidget,
            &GraphicPreviewWidget::saveLayout);
    connect(ui->actionDiscover, &QAction::triggered, this, &MainWindow::searchDevices);
    connect(this, &MainWindow::searchDevs, m_manager, &ConnectionManager::searchDevices);
    connect(this, &MainWindow::downloadConfig, m_manager, &ConnectionManager::downloadConfig);

    connect(ui->actionEnglish, &QAction::triggered, m_help,
            [this] { m_help->changeLanguage(int(AppSetup::Language::English)); });
    connect(ui->actionPolish, &QAction::triggered, m_help,
            [this] { m_help->changeLanguage(int(AppSetup::Language::Polish)); });
    connect(ui->actionManual, &QAction::triggered, m_help, &HelpCommands::showManual);
    connect(ui->actionContact, &QAction::triggered, m_help, &HelpCommands::showContact);
    connect(ui->actionAbout, &QAction::triggered, m_help, &HelpCommands::showAbout);
    connect(ui->actionAbout_Qt, &QAction::triggered, qApp, &QApplication::aboutQt);
    connect(ui->graphicPreviewWidget, &GraphicPreviewWidget::fullScreenReleased, this,
            &MainWindow::showAsFullScreen);
    if (m_channelsWidget) {
        connect(m_channelsWidget, &ChannelsWidget::fullScreenReleased, this,
                &MainWindow::showAsFullScreen);
        connect(m_manager, &ConnectionManager::createInfoWidgets, m_channelsWidget,
                &ChannelsWidget::createDeviceWidgets);
    }

    connect(ui->pBLoadConfig, &QPushButton::released, m_files, &FileCommands::loadConfig);
    connect(ui->pBSaveConfig, &QPushButton::released, m_files, &FileCommands::saveConfig);
    connect(ui->pBCopyConfig, &QPushButton::released, m_listCommands, &ListCommands::copyConfig);
    connect(ui->pBPasteConfig, &QPushButton::released, m_listCommands, &ListCommands::pasteConfig);
}

void MainWindow::setUrlOpener(UrlOpener *opener)
{
    m_help->setUrlOpener(opener);
}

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

void MainWindow::showWait(QString _text, int _mstimeout)
{
    if (!m_waitDialog)
        return;
    m_waitDialog->prepareWait(_text, _mstimeout);
    // A further request while the box is open only changes its text and timer.
    if (m_waitDialog->isVisible())
        return;
    m_waitDialog->exec();
}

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
// The configuration list

void MainWindow::appendDeviceConfig(DimmerConfig config)
{
    m_listCommands->appendDeviceConfig(config);
}

bool MainWindow::openConfigFile(const QString &fileName)
{
    return m_files->openConfigFile(fileName);
}

QString MainWindow::prepareDimmerName(QHostAddress address, QString name)
{
    return ConfigList::labelFor(address, name);
}

void MainWindow::searchDevices()
{
    if (m_channelsWidget && !m_channelsWidget->devices().isEmpty()) {
        const auto answer = QMessageBox::question(
            this, tr("Clear connections"),
            tr("This operation will clear all current connections and downloaded configs. Are "
               "you sure?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        QList<EntryId> downloaded;
        for (const EntryId id : m_list->ids()) {
            if (!isLocal(m_list->record(id).address))
                downloaded.append(id);
        }
        if (!m_files->askToKeepChanges(downloaded))
            return;
        // Every view forgets the dimmers whose connections the search closes.
        ui->graphicPreviewWidget->forgetDevices();
        for (const EntryId id : qAsConst(downloaded))
            m_list->remove(id);
        m_list->setCurrent(m_list->idAt(0));
    }
    emit searchDevs();
}

void MainWindow::devicesFound(QList<DeviceInfo> _devs, bool wrongPasswds)
{
    // The search (or the log-in) is over; its wait box must not cover the choice.
    if (m_waitDialog && m_waitDialog->isVisible())
        m_waitDialog->reject();
    if (_devs.isEmpty()) {
        QMessageBox::information(this, tr("No devices"), tr("No devices found"));
        return;
    }
    const QString message =
        wrongPasswds
            ? tr("You inserted wrong passwords to those devices. Try another one or cancel.")
            : QString();
    QList<QPair<DeviceInfo, QString>> selected;
    {
        DevicesDialog dialog(_devs, message, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        selected = dialog.selectedDevices();
    }
    if (selected.isEmpty()) {
        QMessageBox::warning(this, tr("No devices"), tr("No selected devices."));
        return;
    }
    const auto answer = QMessageBox::question(this, tr("Get configs"),
                                              tr("Would you like to get configs from devices?"),
                                              QMessageBox::Yes | QMessageBox::No);
    emit connectTo(selected, answer == QMessageBox::Yes);
}

// ---------------------------------------------------------------------------
// Where Discover asks, and a dimmer added by its address

void MainWindow::connectNetworkActions()
{
    connect(ui->actionNetwork, &QAction::triggered, this, &MainWindow::showNetworkDialog);
    connect(ui->actionAddByAddress, &QAction::triggered, this, &MainWindow::addDimmerByAddress);
    connect(this, &MainWindow::searchAddress, m_manager, &ConnectionManager::searchAddress);
    connect(m_manager, &ConnectionManager::addressSearched, this, &MainWindow::addressSearched);
    applyDiscoveryScope();
}

void MainWindow::applyDiscoveryScope()
{
    // Queued like every request: it reaches the manager on its own thread
    // before any search asked for after it.
    const DiscoveryScope scope = NetworkDialog::storedScope();
    ConnectionManager *manager = m_manager;
    QMetaObject::invokeMethod(
        manager, [manager, scope] { manager->setDiscoveryScope(scope); }, Qt::QueuedConnection);
}

void MainWindow::showNetworkDialog()
{
    NetworkDialog dialog(NetworkDialog::storedScope(), HostNetwork::system(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    NetworkDialog::storeScope(dialog.scope());
    applyDiscoveryScope();
}

void MainWindow::addDimmerByAddress()
{
    QHostAddress address;
    {
        AddressDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        address = dialog.address();
    }
    if (address.isNull())
        return;
    emit searchAddress(address);
}

void MainWindow::addressSearched(QHostAddress addr, QList<DeviceInfo> _devs)
{
    if (m_waitDialog && m_waitDialog->isVisible())
        m_waitDialog->reject();
    const QString address = dottedIPv4(addr);
    if (_devs.isEmpty()) {
        QMessageBox::critical(
            this, tr("No answer"),
            tr("No dimmer answered at %1. Check that the dimmer is switched on and connected, "
               "that the address is right, and that this PC can reach that network (cable, "
               "router, firewall letting UDP port 6667 through).")
                .arg(address));
        return;
    }

    // Found once, found by every Discover from now on, if the user wants it.
    DiscoveryScope scope = NetworkDialog::storedScope();
    if (!scope.covers(addr, HostNetwork::system())) {
        const auto answer = QMessageBox::question(
            this, tr("Extra addresses"),
            tr("The dimmer at %1 answered. Add this address to the extra addresses that every "
               "Discover asks?")
                .arg(address),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            scope.setExtraEntries(scope.extraEntries() << address);
            NetworkDialog::storeScope(scope);
            applyDiscoveryScope();
        }
    }

    // A second connection to a dimmer already monitored would only compete
    // with the first.
    const QList<DeviceInfo> shown =
        m_channelsWidget ? m_channelsWidget->devices() : QList<DeviceInfo>();
    QList<DeviceInfo> fresh;
    for (const DeviceInfo &device : qAsConst(_devs)) {
        const bool connected =
            std::any_of(shown.cbegin(), shown.cend(), [&device](const DeviceInfo &other) {
                return sameIPv4(other.address, device.address);
            });
        if (!connected)
            fresh.append(device);
    }
    if (fresh.isEmpty()) {
        QMessageBox::information(this, tr("Already connected"),
                                 tr("The dimmer at %1 is already connected.").arg(address));
        return;
    }
    devicesFound(fresh, false);
}

// ---------------------------------------------------------------------------
// Sending with the comparison and the check, several at once, whole folders

void MainWindow::connectSendActions()
{
    TransferCommands::Requests requests;
    requests.download = [this](const QHostAddress &address) { emit downloadConfig(address); };
    requests.upload = [this](const QHostAddress &address, const DimmerConfig &config) {
        emit sendDimmerConfig(address, config);
    };
    requests.showError = [this](const QString &error) { showError(error); };
    m_transfers = new TransferCommands(this, m_list, m_manager, m_channelsWidget, m_files,
                                       std::move(requests));
    connect(ui->actionReadConfig, &QAction::triggered, m_transfers, &TransferCommands::readConfig);
    connect(ui->actionSendConfig, &QAction::triggered, m_transfers, &TransferCommands::sendConfig);
    connect(ui->pBReadConfig, &QPushButton::released, m_transfers, &TransferCommands::readConfig);
    connect(ui->pBSendConfig, &QPushButton::released, m_transfers, &TransferCommands::sendConfig);

    ui->actionCompareBeforeSending->setChecked(TransferCommands::storedCompareBeforeSending());
    m_transfers->setCompareBeforeSending(ui->actionCompareBeforeSending->isChecked());
    connect(ui->actionCompareBeforeSending, &QAction::toggled, m_transfers,
            &TransferCommands::setCompareBeforeSending);
    connect(ui->actionSendAllChanged, &QAction::triggered, m_transfers,
            &TransferCommands::sendAllChanged);
    connect(ui->actionSaveAll, &QAction::triggered, m_files, &FileCommands::saveAll);
    connect(ui->actionOpenFolder, &QAction::triggered, m_files, &FileCommands::openFolder);
}
