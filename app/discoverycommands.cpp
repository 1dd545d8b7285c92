/*
 * Handles the user's side of finding dimmers. It asks the questions, opens the dialogs over the
 * window and passes the actual work to the Requests callbacks. searchDevices may first drop the
 * downloaded entries, then starts a search. Its answers come back through devicesFound or
 * addressSearched. Both close the wait box and let the user choose devices before connectTo runs.
 * The discovery scope is stored through NetworkDialog and sent to the manager by a queued call, so
 * only later searches use it.
 */
#include "discoverycommands.h"

#include "addressdialog.h"
#include "channelswidget.h"
#include "connectionmanager.h"
#include "devicesdialog.h"
#include "filecommands.h"
#include "graphicpreviewwidget.h"
#include "hostnetwork.h"
#include "ipv4address.h"
#include "networkdialog.h"

#include <QMessageBox>

#include <algorithm>

namespace {

// Entries whose address equals this loopback address count as local and survive the clearing that
// precedes a search.
const QHostAddress LocalHost(QHostAddress::LocalHost);

bool isLocal(const QHostAddress &address)
{
    return address == LocalHost;
}

} // namespace

DiscoveryCommands::DiscoveryCommands(QWidget *window, ConfigList *list, ConnectionManager *manager,
                                     ChannelsWidget *channels, GraphicPreviewWidget *preview,
                                     FileCommands *files, Requests requests)
    : QObject(window)
    , m_window(window)
    , m_list(list)
    , m_manager(manager)
    , m_channels(channels)
    , m_preview(preview)
    , m_files(files)
    , m_requests(std::move(requests))
{}

void DiscoveryCommands::searchDevices()
{
    // The question and the clearing happen only when the channels view shows devices; with no view
    // or no devices the search starts at once.
    if (m_channels && !m_channels->devices().isEmpty()) {
        const auto answer = QMessageBox::question(
            m_window, tr("Clear connections"),
            tr("This operation will clear all current connections and downloaded configs. Are "
               "you sure?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        // Every entry not at the loopback address counts as downloaded; Cancel in the
        // unsaved-changes question stops the whole search before anything is removed.
        QList<EntryId> downloaded;
        for (const EntryId id : m_list->ids()) {
            if (!isLocal(m_list->record(id).address))
                downloaded.append(id);
        }
        if (!m_files->askToKeepChanges(downloaded))
            return;
        // Every view forgets the dimmers whose connections the search closes.
        m_preview->forgetDevices();
        for (const EntryId id : qAsConst(downloaded))
            m_list->remove(id);
        // Makes the first remaining row current after the removals.
        m_list->setCurrent(m_list->idAt(0));
    }
    m_requests.search();
}

void DiscoveryCommands::devicesFound(const QList<DeviceInfo> &_devs, bool wrongPasswds)
{
    // The search (or the log-in) is over; its wait box must not cover the choice.
    m_requests.closeWaitBox();
    if (_devs.isEmpty()) {
        QMessageBox::information(m_window, tr("No devices"), tr("No devices found"));
        return;
    }
    // An empty message leaves the dialog without the wrong-password note.
    const QString message =
        wrongPasswds
            ? tr("You inserted wrong passwords to those devices. Try another one or cancel.")
            : QString();
    QList<QPair<DeviceInfo, QString>> selected;
    {
        // The dialog is destroyed at the end of this block, before any later box is shown.
        DevicesDialog dialog(_devs, message, m_window);
        if (dialog.exec() != QDialog::Accepted)
            return;
        selected = dialog.selectedDevices();
    }
    if (selected.isEmpty()) {
        QMessageBox::warning(m_window, tr("No devices"), tr("No selected devices."));
        return;
    }
    const auto answer = QMessageBox::question(m_window, tr("Get configs"),
                                              tr("Would you like to get configs from devices?"),
                                              QMessageBox::Yes | QMessageBox::No);
    // Answering No still logs in to the chosen dimmers; the flag only decides whether their
    // configurations are downloaded too.
    m_requests.connectTo(selected, answer == QMessageBox::Yes);
}

void DiscoveryCommands::applyDiscoveryScope()
{
    // Queued like every request: it reaches the manager on its own thread
    // before any search asked for after it.
    const DiscoveryScope scope = NetworkDialog::storedScope();
    // The lambda captures the manager pointer and the scope by value, so it does not depend on
    // this object when it runs on the manager's thread.
    ConnectionManager *manager = m_manager;
    QMetaObject::invokeMethod(
        manager, [manager, scope] { manager->setDiscoveryScope(scope); }, Qt::QueuedConnection);
}

void DiscoveryCommands::showNetworkDialog()
{
    NetworkDialog dialog(NetworkDialog::storedScope(), HostNetwork::system(), m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    NetworkDialog::storeScope(dialog.scope());
    applyDiscoveryScope();
}

void DiscoveryCommands::addDimmerByAddress()
{
    QHostAddress address;
    {
        AddressDialog dialog(m_window);
        if (dialog.exec() != QDialog::Accepted)
            return;
        address = dialog.address();
    }
    // A null address sends no request.
    if (address.isNull())
        return;
    m_requests.searchAddress(address);
}

void DiscoveryCommands::addressSearched(const QHostAddress &addr, const QList<DeviceInfo> &_devs)
{
    m_requests.closeWaitBox();
    // This dotted text is used both in the messages and as the extra entry that may be stored.
    const QString address = dottedIPv4(addr);
    if (_devs.isEmpty()) {
        QMessageBox::critical(
            m_window, tr("No answer"),
            tr("No dimmer answered at %1. Check that the dimmer is switched on and connected, "
               "that the address is right, and that this PC can reach that network (cable, "
               "router, firewall letting UDP port 6667 through).")
                .arg(address));
        return;
    }

    // Found once, found by every Discover from now on, if the user wants it.
    DiscoveryScope scope = NetworkDialog::storedScope();
    // Only an address outside the stored scope for the host's networks is offered; on Yes the
    // scope is stored and sent to the manager at once.
    if (!scope.covers(addr, HostNetwork::system())) {
        const auto answer = QMessageBox::question(
            m_window, tr("Extra addresses"),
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
    const QList<DeviceInfo> shown = m_channels ? m_channels->devices() : QList<DeviceInfo>();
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
        QMessageBox::information(m_window, tr("Already connected"),
                                 tr("The dimmer at %1 is already connected.").arg(address));
        return;
    }
    // The remaining dimmers go through the same choice as a Discover, without the wrong-password
    // note.
    devicesFound(fresh, false);
}
