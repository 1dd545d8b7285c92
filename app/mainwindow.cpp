#include "mainwindow.h"

#include "addressdialog.h"
#include "appsetup.h"
#include "channelspage.h"
#include "channelswidget.h"
#include "configfolder.h"
#include "confighistory.h"
#include "connectionmanager.h"
#include "contactdialog.h"
#include "devicesdialog.h"
#include "graphicpreviewwidget.h"
#include "hostnetwork.h"
#include "ipv4address.h"
#include "netmetatypes.h"
#include "networkdialog.h"
#include "programmingpage.h"
#include "rigcommands.h"
#include "settingspage.h"
#include "ui_mainwindow.h"
#include "uiresources.h"
#include "uploadcheck.h"
#include "urlopener.h"
#include "waitdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QUrl>

#include <algorithm>

namespace {

const QHostAddress LocalHost(QHostAddress::LocalHost);
constexpr int MaxNameLength = 32;
const char *const FileFilter = "*.cfg707";
const char *const FileExtension = ".cfg707";

bool isLocal(const QHostAddress &address)
{
    return address == LocalHost;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_urlOpener(new UrlOpener)
{
    initUiResources();
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Zq707 / Zq909"));
    m_list = new ConfigList(ui->lWDimmers, this);
    m_history = new ConfigHistory(m_list, this);
    m_history->attachActions(ui->actionUndo, ui->actionRedo, ui->actionRevert);
    connect(ui->actionRevert, &QAction::triggered, this, &MainWindow::revertEntry);
    m_channelsWidget = ui->graphicPreviewWidget->channelsWidget();

    registerConfigMetaTypes();
    registerNetMetaTypes();
    startConnectionManager();
    connectWindow();
    connectNetworkActions();
    connectSendActions();
    new RigCommands(this, m_list, m_history,
                    {ui->menuFile, ui->actionExit, ui->menuDevices, ui->tabWidget, ui->tabDevices,
                     ui->tabEdit, ui->tabChannels, ui->channelsPage, ui->settingsPage});

    ui->lWDimmers->setMinimumWidth(230);
    ui->lWDimmers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->lWDimmers->setResizeMode(QListView::Adjust);
    ui->tabWidget->setCurrentIndex(0);
    ui->tabEdit->setCurrentIndex(0);
    currentDimmerChanged(-1);
}

MainWindow::~MainWindow()
{
    // The pages outlive the configuration list by a moment (children are
    // deleted after the members); nothing they do on the way may reach it.
    detachEditors();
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
    connect(ui->lWDimmers, &QListWidget::itemDoubleClicked, this, &MainWindow::changeDimmerName);
    connect(ui->actionNew, &QAction::triggered, this, &MainWindow::addNewLocalConfig);
    connect(ui->actionOpen, &QAction::triggered, this, &MainWindow::openConfig);
    connect(ui->actionSave, &QAction::triggered, this, &MainWindow::saveConfig);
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

    connect(ui->actionEnglish, &QAction::triggered, &m_languageMapper,
            QOverload<>::of(&QSignalMapper::map));
    connect(ui->actionPolish, &QAction::triggered, &m_languageMapper,
            QOverload<>::of(&QSignalMapper::map));
    m_languageMapper.setMapping(ui->actionEnglish, int(AppSetup::Language::English));
    m_languageMapper.setMapping(ui->actionPolish, int(AppSetup::Language::Polish));
    connect(&m_languageMapper, &QSignalMapper::mappedInt, this, &MainWindow::changeLanguage);

    connect(ui->actionManual, &QAction::triggered, this, &MainWindow::showManual);
    connect(ui->actionContact, &QAction::triggered, this, &MainWindow::showContact);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAbout);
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
    connect(ui->pBLoadConfig, &QPushButton::released, this, &MainWindow::loadConfig);
    connect(ui->pBSaveConfig, &QPushButton::released, this, &MainWindow::saveConfig);
    connect(ui->pBCopyConfig, &QPushButton::released, this, &MainWindow::copyConfig);
    connect(ui->pBPasteConfig, &QPushButton::released, this, &MainWindow::pasteConfig);
    connectEditors();
}

void MainWindow::setUrlOpener(UrlOpener *opener)
{
    m_urlOpener.reset(opener);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Edits that are neither saved nor sent would go with the window.
    if (!askToKeepChanges(m_list->ids())) {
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

QString MainWindow::prepareDimmerName(QHostAddress address, QString name)
{
    return ConfigList::labelFor(address, name);
}

void MainWindow::connectEditors()
{
    // Each page reports its writes into the record it was given; the list
    // then knows whether that entry differs from what was last stored, and
    // the entry's history takes the change as a step.
    const auto edited = [this](const QString &step, const QObject *control) {
        if (m_editedId == ConfigList::NoEntry)
            return;
        m_history->describeNextEdit(step, control);
        m_list->noteEdited(m_editedId);
    };
    connect(ui->channelsPage, &ChannelsPage::edited, this, edited);
    connect(ui->programmingPage, &ProgrammingPage::edited, this, edited);
    connect(ui->settingsPage, &SettingsPage::edited, this, edited);
    connect(ui->settingsPage, &SettingsPage::ipChanged, this,
            [this] { m_list->relabel(m_editedId); });

    connect(m_list, &ConfigList::currentChanged, this,
            [this](quint64 id) { currentDimmerChanged(m_list->rowOf(id)); });
    connect(m_list, &ConfigList::recordReplaced, this, [this](quint64 id) {
        if (id == m_list->currentId())
            refreshEditors();
    });
    connect(m_list, &ConfigList::aboutToRemove, this, [this](quint64 id) {
        if (id == m_editedId)
            detachEditors();
    });
}

void MainWindow::detachEditors()
{
    m_editedId = ConfigList::NoEntry;
    ui->channelsPage->setConfig(nullptr);
    ui->programmingPage->setConfig(nullptr);
    ui->settingsPage->setConfig(nullptr);
}

void MainWindow::refreshEditors()
{
    currentDimmerChanged(m_list->rowOf(m_list->currentId()));
}

void MainWindow::currentDimmerChanged(int _index)
{
    const EntryId id = m_list->idAt(_index);
    DimmerConfig *config = m_list->editableRecord(id);
    if (!config) {
        detachEditors();
        ui->tabEdit->setEnabled(false);
        return;
    }
    ui->tabEdit->setEnabled(true);
    m_editedId = id;
    // Every page fills itself from the record (settings and curves, the
    // current scene and the program list) without writing back.
    ui->channelsPage->setConfig(config);
    ui->channelsPage->resetChannelSelection();
    ui->settingsPage->setConfig(config);
    ui->programmingPage->setConfig(config);
}

bool MainWindow::askOverwrite(EntryId id, const DimmerConfig &config)
{
    const auto answer = QMessageBox::question(
        this, tr("Config"), tr("Configuration %1 exists on list. Overwrite?").arg(config.name),
        QMessageBox::Yes | QMessageBox::No);
    // The entry asked about may have gone while the question was open.
    if (answer != QMessageBox::Yes || !m_list->contains(id))
        return false;
    m_list->replaceFromSource(id, config);
    return true;
}

void MainWindow::appendDeviceConfig(DimmerConfig config)
{
    const EntryId same = m_list->findSame(config);
    if (same != ConfigList::NoEntry) {
        askOverwrite(same, config);
    } else {
        const EntryId id = m_list->append(config);
        m_list->setCurrent(id);
        m_list->sortByName();
    }
    ui->channelsPage->resetChannelSelection();
}

void MainWindow::addNewLocalConfig()
{
    m_list->setCurrent(m_list->append(DimmerConfig()));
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
        if (!askToKeepChanges(downloaded))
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
    if (!askToKeepChanges(stale) || !m_list->contains(id))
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

void MainWindow::copyConfig()
{
    const EntryId id = m_list->currentId();
    if (id != ConfigList::NoEntry)
        m_configClipboard = m_list->record(id);
}

void MainWindow::pasteConfig()
{
    const EntryId id = m_list->currentId();
    if (id == ConfigList::NoEntry)
        return;
    const auto answer = QMessageBox::question(
        this, tr("Network settings"), tr("Change network settings from copied configuration?"),
        QMessageBox::Yes | QMessageBox::No);
    // Downloads may have changed the list while the question was open; the
    // paste goes to the entry it was asked for, or nowhere.
    if (!m_list->contains(id))
        return;
    const DimmerConfig &own = m_list->record(id);
    DimmerConfig pasted = m_configClipboard;
    // The entry stays the one of its own dimmer: with the copied address,
    // "Send configuration" would go to the dimmer the copy came from.
    pasted.address = own.address;
    pasted.name = own.name;
    if (answer != QMessageBox::Yes) {
        pasted.ip = own.ip;
        pasted.netmask = own.netmask;
        pasted.gateway = own.gateway;
    }
    m_history->describeNextEdit(tr("paste configuration"));
    m_list->replaceEdited(id, pasted);
    m_list->relabel(id);
    refreshEditors();
}

void MainWindow::revertEntry()
{
    const EntryId id = m_list->currentId();
    if (!m_list->isChanged(id))
        return;
    QMessageBox question(
        QMessageBox::Question, tr("Revert"),
        tr("Put %1 back as it was last saved, opened, downloaded or sent?").arg(m_list->label(id)),
        QMessageBox::Yes | QMessageBox::No, this);
    question.setInformativeText(tr("Edit → Undo brings the changes back."));
    question.setDefaultButton(QMessageBox::No);
    // The entry may have been replaced or removed while the question was open.
    if (question.exec() == QMessageBox::Yes)
        m_history->revert(id);
}

void MainWindow::changeDimmerName(QListWidgetItem *item)
{
    const EntryId id = m_list->idAt(ui->lWDimmers->row(item));
    if (id == ConfigList::NoEntry)
        return;
    bool ok = false;
    QString text = QInputDialog::getText(this, tr("Change name"), tr("Set new name"),
                                         QLineEdit::Normal, m_list->record(id).name, &ok);
    while (ok && !text.isEmpty() && text.size() > MaxNameLength) {
        QMessageBox::information(this, tr("To long name"), tr("You can set only 32 characters"));
        text = QInputDialog::getText(this, tr("Change name"), tr("Set new name"), QLineEdit::Normal,
                                     text.left(MaxNameLength), &ok);
    }
    if (!ok || text.isEmpty())
        return;
    for (const QChar c : qAsConst(text)) {
        if (c.unicode() > 127) {
            QMessageBox::information(this, tr("Wrong character"),
                                     tr("You can only use ASCII characters in name."));
            return;
        }
    }
    // Downloads may have changed the list while the dialogs were open.
    DimmerConfig *config = m_list->editableRecord(id);
    if (!config)
        return;
    config->name = text;
    m_list->relabel(id);
    m_history->describeNextEdit(tr("rename"), nullptr, true);
    m_list->noteEdited(id);
    m_list->sortByName();
}

bool MainWindow::askToKeepChanges(const QList<EntryId> &ids)
{
    QList<EntryId> changed;
    for (const EntryId id : ids) {
        if (m_list->isChanged(id))
            changed.append(id);
    }
    if (changed.isEmpty())
        return true;
    QMessageBox question(QMessageBox::Warning, tr("Unsaved changes"),
                         tr("Some configurations have changes that are not saved or sent."),
                         QMessageBox::SaveAll | QMessageBox::Discard | QMessageBox::Cancel, this);
    question.button(QMessageBox::SaveAll)->setText(tr("Save all…"));
    question.button(QMessageBox::Discard)->setText(tr("Discard"));
    question.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    question.setDefaultButton(QMessageBox::SaveAll);
    question.setEscapeButton(QMessageBox::Cancel);
    const int answer = question.exec();
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::SaveAll)
        return false;
    for (const EntryId id : qAsConst(changed)) {
        // An entry that went meanwhile has nothing left to save.
        if (m_list->contains(id) && !saveEntry(id, tr("Save %1 as...").arg(m_list->label(id))))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Files

void MainWindow::rememberFolder(const QString &fileName)
{
    QSettings().setValue(QStringLiteral("savePath"), QFileInfo(fileName).absolutePath());
}

QString MainWindow::askOpenFileName()
{
    const QString start =
        QSettings().value(QStringLiteral("savePath"), QDir::homePath()).toString();
    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Open file"), start, QString::fromLatin1(FileFilter));
    if (!fileName.isEmpty())
        rememberFolder(fileName);
    return fileName;
}

bool MainWindow::openConfigFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(this, tr("Error"), tr("There was an error while opening file."));
        return false;
    }
    DimmerConfig config;
    QString error;
    if (!config.fromJson(file.readAll(), error)) {
        QMessageBox::critical(this, tr("Error"), error);
        return false;
    }
    const EntryId same = m_list->findSame(config);
    if (same != ConfigList::NoEntry)
        return askOverwrite(same, config);
    m_list->setCurrent(m_list->append(config));
    return true;
}

void MainWindow::openConfig()
{
    const QString fileName = askOpenFileName();
    if (!fileName.isEmpty())
        openConfigFile(fileName);
}

bool MainWindow::loadInto(EntryId id, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(this, tr("Error"), tr("There was an error while opening file."));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!m_list->contains(id))
        return false;
    // fromJson leaves the record as it was when the file is refused.
    DimmerConfig loaded = m_list->record(id);
    QString error;
    if (!loaded.fromJson(bytes, error)) {
        QMessageBox::critical(this, tr("Error"), error);
        return false;
    }
    // Labelled from the IP it would take on a dimmer; the label source is
    // set first so that the step of the history holds it.
    m_list->setLabelSource(id, ConfigList::LabelSource::Ip);
    m_history->describeNextEdit(tr("load from file"));
    m_list->replaceEdited(id, loaded);
    m_list->relabel(id);
    refreshEditors();
    QMessageBox::information(this, tr("Success"), tr("Configuration successfuly loaded."));
    return true;
}

void MainWindow::loadConfig()
{
    // The file goes into the entry that was current when the user asked.
    const EntryId id = m_list->currentId();
    const QString fileName = askOpenFileName();
    if (!fileName.isEmpty())
        loadInto(id, fileName);
}

bool MainWindow::writeConfigFile(const QString &fileName, const DimmerConfig &config)
{
    // Written beside the target and renamed over it at the end, so a failed
    // write never leaves a half-written configuration in place of the old one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        QMessageBox::critical(this, tr("Error"), tr("Error while opening file."));
        return false;
    }
    const QByteArray bytes = config.toJson();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        QMessageBox::critical(this, tr("Error"),
                              tr("Error while writing file %1: %2")
                                  .arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return false;
    }
    // A record can hold values that the file format refuses (a dimmer that
    // sends a program step 0 decodes to 255). The file is kept, since it may be
    // the only copy, but the user hears of it now and not when the backup is
    // needed.
    DimmerConfig probe;
    QString problem;
    if (!probe.fromJson(bytes, problem)) {
        QMessageBox::warning(this, tr("Save"),
                             tr("The file %1 was saved, but it cannot be opened again: %2. "
                                "Correct that value and save again.")
                                 .arg(QDir::toNativeSeparators(fileName), problem));
    }
    return true;
}

bool MainWindow::saveEntry(EntryId id, const QString &title)
{
    if (!m_list->contains(id))
        return false;
    // The entry as it was when the user asked; the dialog runs an event loop.
    const DimmerConfig config = m_list->record(id);
    const QString start =
        QSettings().value(QStringLiteral("savePath"), QDir::homePath()).toString();
    QString fileName =
        QFileDialog::getSaveFileName(this, title, start, QString::fromLatin1(FileFilter));
    if (fileName.isEmpty())
        return false;
    if (!fileName.contains(QLatin1String(FileExtension), Qt::CaseSensitive))
        fileName += QLatin1String(FileExtension);
    rememberFolder(fileName);
    if (!writeConfigFile(fileName, config))
        return false;
    m_list->setBaseline(id, config);
    return true;
}

void MainWindow::saveConfig()
{
    const EntryId id = m_list->currentId();
    if (id != ConfigList::NoEntry)
        saveEntry(id, tr("Save As..."));
}

// ---------------------------------------------------------------------------
// Language, manual, about, contact

void MainWindow::changeLanguage(int _language)
{
    QSettings settings;
    if (settings.value(QStringLiteral("Language"), 0).toInt() == _language)
        return;
    settings.setValue(QStringLiteral("Language"), _language);
    QMessageBox::information(
        this, tr("Program's language"),
        tr("You have to restart the application so that this change takes effect."));
}

QStringList MainWindow::manualFolders()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList folders;
    folders << programDir + QStringLiteral("/manuals")
            << QDir::cleanPath(programDir + QStringLiteral("/../share/zq707/manuals"));
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        folders << dir + QStringLiteral("/manuals");
    for (const QString &dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << dir + QStringLiteral("/zq707/manuals");
    folders.removeDuplicates();
    return folders;
}

void MainWindow::showManual()
{
    const bool polish =
        AppSetup::languageFromSetting(AppSetup::storedLanguage()) == AppSetup::Language::Polish;
    const QString name =
        polish ? QStringLiteral("ZQ707_M_pl.pdf") : QStringLiteral("ZQ707_M_en.pdf");
    const QStringList folders = manualFolders();
    for (const QString &folder : folders) {
        const QFileInfo manual(QDir(folder), name);
        if (!manual.isFile())
            continue;
        if (!m_urlOpener->openUrl(QUrl::fromLocalFile(manual.absoluteFilePath())))
            QMessageBox::warning(this, tr("Manual"),
                                 tr("No program to show %1 was found.")
                                     .arg(QDir::toNativeSeparators(manual.absoluteFilePath())));
        return;
    }
    QStringList shown;
    for (const QString &folder : folders)
        shown << QDir::toNativeSeparators(folder);
    QMessageBox::warning(
        this, tr("Manual"),
        tr("The manual %1 was not found. Looked in:\n%2").arg(name, shown.join(QLatin1Char('\n'))));
}

void MainWindow::showAbout()
{
    QMessageBox box(
        QMessageBox::NoIcon, QCoreApplication::applicationName() + QStringLiteral("-About"),
        tr("Program name: %1\nProgram version: %2\n")
            .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()),
        QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::showContact()
{
    ContactWindow contact;
    contact.exec();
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
    connect(ui->actionSaveAll, &QAction::triggered, this, [this] {
        ConfigFolder::saveAll(this, m_list, [this](const QString &path, const DimmerConfig &c) {
            return writeConfigFile(path, c);
        });
    });
    connect(ui->actionOpenFolder, &QAction::triggered, this,
            [this] { ConfigFolder::openFolder(this, m_list); });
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
