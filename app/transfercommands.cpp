/*
 * Carries out the commands that move configurations between the configuration list and connected
 * dimmers: reading one, sending the current entry and sending every changed entry. Each send
 * command checks the connected devices and the record with sendProblem, then hands SendFlow items
 * to startSend. The flow sends through sendEntry, which asks for the upload through the Requests
 * callbacks and records what was sent as the entry's baseline. Entries are held by id, so after
 * each modal dialog a command can notice that its entry has gone. The compare setting is kept in
 * QSettings, passed to the manager and given to each new flow.
 */
#include "transfercommands.h"

#include "channelswidget.h"
#include "connectionmanager.h"
#include "filecommands.h"
#include "ipv4address.h"
#include "uploadcheck.h"

#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

namespace {

// A record whose address is localhost belongs to no dimmer yet; the send commands treat it apart.
const QHostAddress LocalHost(QHostAddress::LocalHost);
const char *const CompareSetting = "compareBeforeSending";

bool isLocal(const QHostAddress &address)
{
    return address == LocalHost;
}

} // namespace

TransferCommands::TransferCommands(QMainWindow *window, ConfigList *list,
                                   ConnectionManager *manager, ChannelsWidget *channels,
                                   FileCommands *files, Requests requests)
    : QObject(window)
    , m_window(window)
    , m_list(list)
    , m_manager(manager)
    , m_channels(channels)
    , m_files(files)
    , m_requests(std::move(requests))
{}

bool TransferCommands::storedCompareBeforeSending()
{
    // Defaults to on when the setting was never stored.
    return QSettings().value(QLatin1String(CompareSetting), true).toBool();
}

QList<DeviceInfo> TransferCommands::connectedDevices() const
{
    // Without a channels widget, no dimmer counts as connected.
    return m_channels ? m_channels->devices() : QList<DeviceInfo>();
}

// Fills `lines` and `addresses` in the same order, so the index of a chosen line finds its
// address. Shows a warning and returns false when nothing is connected.
bool TransferCommands::connectedDeviceLines(QStringList &lines, QList<QHostAddress> &addresses)
{
    const QList<DeviceInfo> devices = connectedDevices();
    if (devices.isEmpty()) {
        QMessageBox::warning(m_window, tr("Connection error"),
                             tr("You are not connected with any dimmer. Try to connect first"));
        return false;
    }
    for (const DeviceInfo &device : devices) {
        lines.append(device.name + QStringLiteral(" (%1)").arg(dottedIPv4(device.address)));
        addresses.append(device.address);
    }
    return true;
}

void TransferCommands::readConfig()
{
    QStringList lines;
    QList<QHostAddress> addresses;
    if (!connectedDeviceLines(lines, addresses))
        return;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        m_window, tr("Device"), tr("Select device to download config."), lines, 0, false, &ok);
    // The dialog returns text, so its position in `lines` is looked up to reach the matching
    // address.
    const int index = lines.indexOf(chosen);
    if (!ok || chosen.isEmpty() || index < 0)
        return;
    m_requests.download(addresses.at(index));
}

QString TransferCommands::sendProblem(const DimmerConfig &config, const QHostAddress &target) const
{
    // A dimmer takes an upload block by block; a value it refuses would
    // leave it with half of the new configuration.
    const QString problem = uploadProblem(config, target);
    if (!problem.isEmpty())
        return problem;
    // Two dimmers on one address answer for each other, and neither can be
    // reached for certain until one is readdressed at its own panel.
    const QList<DeviceInfo> devices = connectedDevices();
    for (const DeviceInfo &device : devices) {
        if (sameIPv4(device.address, target) || !sameIPv4(device.address, config.ip))
            continue;
        QString targetName;
        // The target's name is used only in the message, and stays empty if the target is not
        // among the devices.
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

void TransferCommands::sendEntry(EntryId id, const QHostAddress &target, bool takeOwnAddress)
{
    // The upload gets the record as it is, before the address move below.
    DimmerConfig sent = m_list->record(id);
    m_requests.upload(target, sent);
    if (takeOwnAddress) {
        // From now on the entry is the dimmer's at the address it was given.
        sent.address = sent.ip;
        m_list->editableRecord(id)->address = sent.ip;
        m_list->setLabelSource(id, ConfigList::LabelSource::Address);
    }
    m_list->setBaseline(id, sent);
}

void TransferCommands::sendConfig()
{
    QStringList lines;
    QList<QHostAddress> addresses;
    if (!connectedDeviceLines(lines, addresses))
        return;
    const EntryId id = m_list->currentId();
    if (id == ConfigList::NoEntry)
        return;
    const DimmerConfig config = m_list->record(id);

    // An entry that already has a dimmer's address goes to that dimmer without asking which one.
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
        // Item: this entry, its own address, take the address, no entries replaced, not made
        // current.
        startSend({{id, config.address, true, {}, false}}, false);
        return;
    }

    // The dialogs below run event loops in which downloads may change the
    // list; the command stays with the entry it started on.
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        m_window, tr("Device"), tr("Select device to upload config."), lines, 0, false, &ok);
    const int index = lines.indexOf(chosen);
    // The list may have lost the entry while the dialog was open.
    if (!ok || chosen.isEmpty() || index < 0 || !m_list->contains(id))
        return;
    const QHostAddress target = addresses.at(index);
    QString problem = sendProblem(m_list->record(id), target);
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    // When the dimmer's address already equals the configuration's IP, the send goes ahead without
    // the question, with takeOwnAddress false.
    if (sameIPv4(target, m_list->record(id).ip)) {
        startSend({{id, target, false, {}, false}}, false);
        return;
    }
    QMessageBox question(QMessageBox::Warning, tr("Different IP"),
                         tr("Device IP and config's IP are different. Continue?"),
                         QMessageBox::Yes | QMessageBox::No, m_window);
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
    // The user may save or keep the stale entries' changes; declining stops the command.
    if (!m_files->askToKeepChanges(stale) || !m_list->contains(id))
        return;
    // The dimmer may have gone while the questions were open; the manager
    // would drop the request without a word.
    const QList<DeviceInfo> devices = connectedDevices();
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
    // The stale entries are replaced, and the sent entry becomes current.
    startSend({{id, target, true, stale, true}}, false);
}

void TransferCommands::setCompareBeforeSending(bool on)
{
    m_compare = on;
    QSettings().setValue(QLatin1String(CompareSetting), on);
    // Queued like every request, so it reaches the manager before any send
    // asked for after it.
    QMetaObject::invokeMethod(m_manager, "setCheckUploads", Qt::QueuedConnection, Q_ARG(bool, on));
}

void TransferCommands::startSend(const QList<SendFlow::Item> &items, bool many,
                                 const QStringList &leftAlone)
{
    // No pointer to the flow is kept here; the callback routes each send back through sendEntry.
    auto *flow = new SendFlow(
        m_window, m_list, m_manager,
        [this](EntryId id, const QHostAddress &target, bool takeOwnAddress) {
            sendEntry(id, target, takeOwnAddress);
        },
        m_compare, many);
    flow->start(items, leftAlone);
}

void TransferCommands::sendAllChanged()
{
    const QList<DeviceInfo> devices = connectedDevices();
    if (devices.isEmpty()) {
        QMessageBox::warning(m_window, tr("Connection error"),
                             tr("You are not connected with any dimmer. Try to connect first"));
        return;
    }
    const QList<EntryId> changed = m_list->changedIds();
    if (changed.isEmpty()) {
        QMessageBox::information(m_window, SendFlow::sendAllTitle(),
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
        // Looks for an earlier item aimed at the same dimmer.
        const auto same = std::find_if(items.begin(), items.end(), [&](const SendFlow::Item &i) {
            return sameIPv4(i.target, config.address);
        });
        // A third or later changed entry for a dimmer already set aside joins the others without
        // being sent.
        if (twice.contains(config.address.toIPv4Address())) {
            leftAlone.append(tr("%1: another changed entry is for the same dimmer").arg(label));
            continue;
        }
        // On the second entry for a dimmer, both entries are left alone and the first is taken
        // back out. For example, with A, B and C for one dimmer, A is queued, B removes A and
        // lists both, and C is listed through `twice`.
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
    // Runs even when every entry was left alone, so the flow can report the reasons.
    startSend(items, true, leftAlone);
}
