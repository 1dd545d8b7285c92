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
#include "ui_mainwindow.h"
#include "uiresources.h"
#include "uploadcheck.h"
#include "waitdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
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
    connect(ui->actionReadConfig, &QAction::triggered, this, &MainWindow::readConfig);
    connect(ui->actionSendConfig, &QAction::triggered, this, &MainWindow::sendConfig);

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

    connect(ui->pBReadConfig, &QPushButton::released, this, &MainWindow::readConfig);
    connect(ui->pBSendConfig, &QPushButton::released, this, &MainWindow::sendConfig);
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

bool MainWindow::connectedDeviceLines(QStringList &lines, QList<QHostAddress> &addresses)
{
    const QList<DeviceInfo> devices =
        m_channelsWidget ? m_channelsWidget->devices() : QList<DeviceInfo>();
    if (devices.isEmpty()) {
        QMessageBox::warning(this, tr("Connection error"),
                             tr("You are not connected with any dimmer. Try to connect first"));
        return false;
    }
    for (const DeviceInfo &device : devices) {
        lines.append(device.name + QStringLiteral(" (%1)").arg(dottedIPv4(device.address)));
        addresses.append(device.address);
    }
    return true;
}

void MainWindow::readConfig()
{
    QStringList lines;
    QList<QHostAddress> addresses;
    if (!connectedDeviceLines(lines, addresses))
        return;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        this, tr("Device"), tr("Select device to download config."), lines, 0, false, &ok);
    const int index = lines.indexOf(chosen);
    if (!ok || chosen.isEmpty() || index < 0)
        return;
    emit downloadConfig(addresses.at(index));
}

QString MainWindow::sendProblem(const DimmerConfig &config, const QHostAddress &target) const
{
    // A dimmer takes an upload block by block; a value it refuses would
    // leave it with half of the new configuration.
    const QString problem = uploadProblem(config, target);
    if (!problem.isEmpty())
        return problem;
    // Two dimmers on one address answer for each other, and neither can be
    // reached for certain until one is readdressed at its own panel.
    const QList<DeviceInfo> devices =
        m_channelsWidget ? m_channelsWidget->devices() : QList<DeviceInfo>();
    for (const DeviceInfo &device : devices) {
        if (sameIPv4(device.address, target) || !sameIPv4(device.address, config.ip))
            continue;
        QString targetName;
        for (const DeviceInfo &d : devices) {
            if (sameIPv4(d.address, target))
                targetName = d.name;
        }
        return tr("The configuration would give %1 (%2) the IP %3, which %4 (%5) already uses. "
                  "Change the IP on the Settings page first.")
            .arg(targetName, dottedIPv4(target), dottedIPv4(config.ip), device.name,
                 dottedIPv4(device.address));
    }
    return QString();
}

void MainWindow::sendEntry(EntryId id, const QHostAddress &target, bool takeOwnAddress)
{
    DimmerConfig sent = m_list->record(id);
    emit sendDimmerConfig(target, sent);
    if (takeOwnAddress) {
        // From now on the entry is the dimmer's at the address it was given.
        sent.address = sent.ip;
        m_list->editableRecord(id)->address = sent.ip;
        m_list->setLabelSource(id, ConfigList::LabelSource::Address);
    }
    m_list->setBaseline(id, sent);
}

void MainWindow::sendConfig()
{
    QStringList lines;
    QList<QHostAddress> addresses;
    if (!connectedDeviceLines(lines, addresses))
        return;
    const EntryId id = m_list->currentId();
    if (id == ConfigList::NoEntry)
        return;
    const DimmerConfig config = m_list->record(id);

    if (!isLocal(config.address)) {
        // The manager drops a request for a dimmer it is not connected to.
        const bool connected =
            std::any_of(addresses.cbegin(), addresses.cend(),
                        [&config](const QHostAddress &a) { return sameIPv4(a, config.address); });
        if (!connected) {
            showError(tr("%1 is not connected. Connect to it with Discover first.")
                          .arg(m_list->label(id)));
            return;
        }
        const QString problem = sendProblem(config, config.address);
        if (!problem.isEmpty()) {
            showError(problem);
            return;
        }
        startSend({{id, config.address, true, {}, false}}, false);
        return;
    }

    // The dialogs below run event loops in which downloads may change the
    // list; the command stays with the entry it started on.
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        this, tr("Device"), tr("Select device to upload config."), lines, 0, false, &ok);
    const int index = lines.indexOf(chosen);
    if (!ok || chosen.isEmpty() || index < 0 || !m_list->contains(id))
        return;
    const QHostAddress target = addresses.at(index);
    QString problem = sendProblem(m_list->record(id), target);
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    if (sameIPv4(target, m_list->record(id).ip)) {
        startSend({{id, target, false, {}, false}}, false);
        return;
    }
    QMessageBox question(QMessageBox::Warning, tr("Different IP"),
                         tr("Device IP and config's IP are different. Continue?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setInformativeText(tr("Dimmer address: %1\nConfiguration IP: %2, mask %3")
                                    .arg(dottedIPv4(target), dottedIPv4(m_list->record(id).ip),
                                         dottedIPv4(m_list->record(id).netmask)));
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes || !m_list->contains(id))
        return;

    // Older entries of the dimmer that will hold this configuration are out
    // of date once it is sent.
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]+)\\]$"));
    QList<EntryId> stale;
    for (const EntryId other : m_list->ids()) {
        const QRegularExpressionMatch match = bracketed.match(m_list->label(other));
        QHostAddress labelled;
        if (other != id && match.hasMatch() && labelled.setAddress(match.captured(1)) &&
            sameIPv4(labelled, target))
            stale.append(other);
    }
    if (!m_files->askToKeepChanges(stale) || !m_list->contains(id))
        return;
    // The dimmer may have gone while the questions were open; the manager
    // would drop the request without a word.
    const QList<DeviceInfo> devices =
        m_channelsWidget ? m_channelsWidget->devices() : QList<DeviceInfo>();
    if (std::none_of(devices.cbegin(), devices.cend(),
                     [&target](const DeviceInfo &d) { return sameIPv4(d.address, target); })) {
        showError(tr("%1 is not connected. Connect to it with Discover first.").arg(chosen));
        return;
    }
    // The record may have been replaced while the questions were open.
    problem = sendProblem(m_list->record(id), target);
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    startSend({{id, target, true, stale, true}}, false);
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

namespace {
const char *const CompareSetting = "compareBeforeSending";
}

void MainWindow::connectSendActions()
{
    ui->actionCompareBeforeSending->setChecked(
        QSettings().value(QLatin1String(CompareSetting), true).toBool());
    setCompareBeforeSending(ui->actionCompareBeforeSending->isChecked());
    connect(ui->actionCompareBeforeSending, &QAction::toggled, this,
            &MainWindow::setCompareBeforeSending);
    connect(ui->actionSendAllChanged, &QAction::triggered, this, &MainWindow::sendAllChanged);
    connect(ui->actionSaveAll, &QAction::triggered, m_files, &FileCommands::saveAll);
    connect(ui->actionOpenFolder, &QAction::triggered, m_files, &FileCommands::openFolder);
}

void MainWindow::setCompareBeforeSending(bool on)
{
    QSettings().setValue(QLatin1String(CompareSetting), on);
    // Queued like every request, so it reaches the manager before any send
    // asked for after it.
    QMetaObject::invokeMethod(m_manager, "setCheckUploads", Qt::QueuedConnection, Q_ARG(bool, on));
}

void MainWindow::startSend(const QList<SendFlow::Item> &items, bool many,
                           const QStringList &leftAlone)
{
    auto *flow = new SendFlow(
        this, m_list, m_manager,
        [this](EntryId id, const QHostAddress &target, bool takeOwnAddress) {
            sendEntry(id, target, takeOwnAddress);
        },
        ui->actionCompareBeforeSending->isChecked(), many);
    flow->start(items, leftAlone);
}

void MainWindow::sendAllChanged()
{
    const QList<DeviceInfo> devices =
        m_channelsWidget ? m_channelsWidget->devices() : QList<DeviceInfo>();
    if (devices.isEmpty()) {
        QMessageBox::warning(this, tr("Connection error"),
                             tr("You are not connected with any dimmer. Try to connect first"));
        return;
    }
    const QList<EntryId> changed = m_list->changedIds();
    if (changed.isEmpty()) {
        QMessageBox::information(this, SendFlow::sendAllTitle(),
                                 tr("No configuration has changed since it was read, opened, "
                                    "saved or sent."));
        return;
    }
    QList<SendFlow::Item> items;
    QStringList leftAlone;
    QList<quint32> twice; // dimmers with more than one changed entry
    for (const EntryId id : changed) {
        const DimmerConfig &config = m_list->record(id);
        const QString label = m_list->label(id);
        if (isLocal(config.address)) {
            leftAlone.append(
                tr("%1: belongs to no dimmer yet; send it with Send configuration").arg(label));
            continue;
        }
        const bool connected =
            std::any_of(devices.cbegin(), devices.cend(), [&config](const DeviceInfo &d) {
                return sameIPv4(d.address, config.address);
            });
        if (!connected) {
            leftAlone.append(tr("%1: not connected").arg(label));
            continue;
        }
        const QString problem = sendProblem(config, config.address);
        if (!problem.isEmpty()) {
            leftAlone.append(QStringLiteral("%1: %2").arg(label, problem));
            continue;
        }
        const auto same = std::find_if(items.begin(), items.end(), [&](const SendFlow::Item &i) {
            return sameIPv4(i.target, config.address);
        });
        if (twice.contains(config.address.toIPv4Address())) {
            leftAlone.append(tr("%1: another changed entry is for the same dimmer").arg(label));
            continue;
        }
        if (same != items.end()) {
            twice.append(config.address.toIPv4Address());
            // Which of the two the dimmer should hold is the user's choice.
            leftAlone.append(tr("%1: another changed entry is for the same dimmer").arg(label));
            leftAlone.append(tr("%1: another changed entry is for the same dimmer")
                                 .arg(m_list->label(same->id)));
            items.erase(same);
            continue;
        }
        items.append({id, config.address, true, {}, false});
    }
    startSend(items, true, leftAlone);
}
