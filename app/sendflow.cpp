/*
 * Drives one send of one or more configuration list entries to their dimmers, then deletes itself.
 * start skips entries that are gone from the list or whose dimmer a sibling SendFlow is busy with.
 * Without comparison it sends at once; with comparison it fetches every dimmer's configuration,
 * waits until no entry is Fetching, shows one CompareDialog of all differences and sends the
 * changed entries if the user agrees. Each sent entry then waits for the ConnectionManager's
 * read-back check, and once no entry is left in Sent the results are reported, per entry or in one
 * summary box, and finish runs. Manager signals reach an entry only through its target address and
 * its current state.
 */
#include "sendflow.h"

#include "comparedialog.h"
#include "configcomparison.h"
#include "connectionmanager.h"
#include "ipv4address.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

// Status bar messages stay for 15 s.
constexpr int StatusMessageMs = 15000;
// Longer than the slowest send and check (a restart on a new address takes
// up to 30 s): a dimmer whose result never comes is then given up, so that
// it can be sent to again.
constexpr int CheckGiveUpMs = 120000;

} // namespace

SendFlow::SendFlow(QMainWindow *window, ConfigList *list, ConnectionManager *manager, Sender sender,
                   bool compare, bool many)
    : QObject(window)
    , m_window(window)
    , m_list(list)
    , m_manager(manager)
    , m_sender(std::move(sender))
    , m_compare(compare)
    , m_many(many)
{
    connect(this, &SendFlow::fetchConfig, manager, &ConnectionManager::fetchConfig);
    connect(manager, &ConnectionManager::configFetched, this, &SendFlow::configFetched);
    connect(manager, &ConnectionManager::fetchFailed, this, &SendFlow::fetchFailed);
    connect(manager, &ConnectionManager::uploadChecked, this, &SendFlow::uploadChecked);
    connect(manager, &ConnectionManager::uploadCheckFailed, this, &SendFlow::uploadCheckFailed);
    // The step's int argument is dropped; only the address and the step name are used.
    connect(manager, &ConnectionManager::uploadFailed, this,
            [this](QHostAddress addr, QString step, int) { uploadFailed(addr, step); });
}

QString SendFlow::sendAllTitle()
{
    return tr("Send all changed configurations");
}

bool SendFlow::involves(const QHostAddress &address) const
{
    // A finished flow waits only for its deletion and claims no dimmer.
    if (m_finished)
        return false;
    for (const Entry &entry : m_entries) {
        // A dimmer counts as busy while its fetch is outstanding, while the comparison is pending
        // or while its check is awaited. A Sent entry also claims the address its configuration
        // sets, which differs when the send moves the dimmer.
        if ((entry.state == State::Fetching || entry.state == State::Fetched ||
             entry.state == State::Sent) &&
            (sameIPv4(entry.item.target, address) ||
             (entry.state == State::Sent && sameIPv4(entry.compared.ip, address))))
            return true;
    }
    return false;
}

void SendFlow::start(const QList<Item> &items, const QStringList &leftAlone)
{
    m_leftAlone = leftAlone;
    // A dimmer that another send is still busy with would mix two results.
    const QList<SendFlow *> others =
        parent()->findChildren<SendFlow *>(QString(), Qt::FindDirectChildrenOnly);
    for (const Item &item : items) {
        if (!m_list->contains(item.id))
            continue;
        const QString label = m_list->label(item.id);
        // Sibling flows are found as direct children of the same parent, which the constructor
        // sets to the window.
        const bool busy = std::any_of(others.cbegin(), others.cend(), [&](SendFlow *other) {
            return other != this && other->involves(item.target);
        });
        if (busy) {
            const QString reason =
                tr("%1: a send to this dimmer is still running; wait until it is over.").arg(label);
            // A single send warns at once; a send of many collects the reason for the closing
            // summary.
            if (!m_many && m_window)
                QMessageBox::warning(m_window, tr("Send configuration"), reason);
            m_leftAlone.append(reason);
            continue;
        }
        Entry entry;
        entry.item = item;
        // The heading, built from the record's name and the target address, starts every line this
        // flow reports about the entry.
        entry.heading =
            QStringLiteral("%1 (%2)").arg(m_list->record(item.id).name, dottedIPv4(item.target));
        m_entries.append(entry);
    }
    // Entries closed before start are skipped without a reason, so this box appears only when some
    // entry was refused as busy or the caller passed reasons.
    if (m_entries.isEmpty()) {
        if (m_many && !m_leftAlone.isEmpty() && m_window)
            QMessageBox::information(m_window, sendAllTitle(),
                                     tr("Nothing was sent.") + QLatin1Char('\n') +
                                         m_leftAlone.join(QLatin1Char('\n')));
        return finish();
    }
    // Without comparison, sendOne marks each entry Done and no check is awaited, so the flow ends
    // right after sending.
    if (!m_compare) {
        sendAll();
        if (m_many && !m_leftAlone.isEmpty() && m_window)
            QMessageBox::information(m_window, sendAllTitle(),
                                     tr("Not sent:") + QLatin1Char('\n') +
                                         m_leftAlone.join(QLatin1Char('\n')));
        return finish();
    }
    // Every dimmer at once; the comparison waits for the last answer.
    for (const Entry &entry : qAsConst(m_entries))
        emit fetchConfig(entry.item.target);
}

// Returns the first entry at that address in the given state. A signal for an entry in any other
// state is ignored, so a second configFetched for a dimmer already Fetched is dropped.
SendFlow::Entry *SendFlow::waitingFor(const QHostAddress &address, State state)
{
    for (Entry &entry : m_entries) {
        if (entry.state == state && sameIPv4(entry.item.target, address))
            return &entry;
    }
    return nullptr;
}

void SendFlow::configFetched(QHostAddress addr, DimmerConfig config)
{
    Entry *entry = waitingFor(addr, State::Fetching);
    if (!entry)
        return;
    entry->onDimmer = config;
    entry->state = State::Fetched;
    fetchesEnded();
}

void SendFlow::fetchFailed(QHostAddress addr)
{
    Entry *entry = waitingFor(addr, State::Fetching);
    if (!entry)
        return;
    // The manager has said why in its error box.
    entry->state = State::NotRead;
    // The reason is kept for the entry's line in the left-alone list.
    entry->reason = tr("its configuration could not be read");
    fetchesEnded();
}

void SendFlow::fetchesEnded()
{
    // The comparison starts only after the last answer, whether success or failure. It is queued
    // with zero delay so that the dialog's exec does not run inside the manager's signal delivery.
    for (const Entry &entry : qAsConst(m_entries)) {
        if (entry.state == State::Fetching)
            return;
    }
    // Out of the signal's delivery: the wait box closes first.
    QTimer::singleShot(0, this, &SendFlow::compareAndAsk);
}

void SendFlow::compareAndAsk()
{
    QList<CompareDialog::Section> sections;
    QList<int> shown;
    for (int i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        // Unread dimmers appear only in the left-alone list, never in the dialog.
        if (entry.state == State::NotRead) {
            m_leftAlone.append(QStringLiteral("%1: %2").arg(entry.heading, entry.reason));
            continue;
        }
        // An entry closed while its fetch ran is marked Gone and is never sent.
        if (!m_list->contains(entry.item.id)) {
            entry.state = State::Gone;
            m_leftAlone.append(tr("%1: the entry was closed meanwhile").arg(entry.heading));
            continue;
        }
        // This snapshot of the record is what the user sees. sendOne later refuses to send if the
        // list's record no longer equals it.
        entry.compared = m_list->record(entry.item.id);
        // AllFields is used here, while the check after sending compares only WireFields.
        entry.lines =
            ConfigComparison(entry.onDimmer, entry.compared, ConfigComparison::AllFields).lines();
        CompareDialog::Section section;
        section.heading = entry.heading;
        section.address = dottedIPv4(entry.item.target);
        section.lines = entry.lines;
        // The new address and netmask are filled in only when the record moves the dimmer away
        // from the address it is reached at.
        if (!sameIPv4(entry.compared.ip, entry.item.target)) {
            section.newAddress = dottedIPv4(entry.compared.ip);
            section.newNetmask = dottedIPv4(entry.compared.netmask);
        }
        sections.append(section);
        shown.append(i);
    }
    // Without a window no dialog can be shown, and the flow ends without sending.
    if (sections.isEmpty() || !m_window) {
        if (m_many && m_window && !m_leftAlone.isEmpty())
            QMessageBox::information(m_window, sendAllTitle(),
                                     tr("Nothing was sent.") + QLatin1Char('\n') +
                                         m_leftAlone.join(QLatin1Char('\n')));
        return finish();
    }

    bool send = false;
    bool offered = false;
    {
        // The dialog lives in its own scope, so it is destroyed before anything is sent or
        // reported.
        CompareDialog dialog(m_window);
        dialog.setSections(sections);
        dialog.setLeftAlone(m_leftAlone);
        offered = dialog.offersSend();
        // Sending needs both acceptance and a dialog that offered sending; Accepted alone is not
        // enough.
        send = dialog.exec() == QDialog::Accepted && offered;
    }
    for (const int i : qAsConst(shown)) {
        Entry &entry = m_entries[i];
        if (!entry.lines.isEmpty())
            continue;
        // Entries without differences become Unchanged whether or not the user sent. The baseline
        // is set only when the record still equals the snapshot, so an edit made while the dialog
        // was open still counts as a change.
        entry.state = State::Unchanged;
        // The dimmer holds what the entry holds: nothing is left to send.
        if (m_list->contains(entry.item.id) && m_list->record(entry.item.id) == entry.compared)
            m_list->setBaseline(entry.item.id, entry.compared);
    }
    if (!send)
        return finish();
    sendAll();
    // Armed after sendAll: any entry still Sent after 120 s becomes CheckFailed and the report
    // runs. The timer is bound to this object, so it never fires after the flow has been deleted.
    QTimer::singleShot(CheckGiveUpMs, this, [this] {
        for (Entry &entry : m_entries) {
            if (entry.state == State::Sent) {
                entry.state = State::CheckFailed;
                entry.reason = tr("no result came");
            }
        }
        checksEnded();
    });
    // This direct call ends the flow at once when no entry reached Sent, for example when all were
    // refused or gone.
    checksEnded();
}

void SendFlow::sendAll()
{
    for (Entry &entry : m_entries) {
        // With comparison, only Fetched entries that have differences go out; Unchanged, NotRead
        // and Gone entries are skipped. Without comparison every entry is sent.
        if (m_compare && entry.state != State::Fetched)
            continue;
        if (m_compare && entry.lines.isEmpty())
            continue;
        sendOne(entry);
    }
}

void SendFlow::sendOne(Entry &entry)
{
    const ConfigList::Id id = entry.item.id;
    if (!m_list->contains(id)) {
        entry.state = State::Gone;
        return;
    }
    // With comparison, a record that no longer equals the snapshot taken before the dialog is not
    // sent.
    if (m_compare && !(m_list->record(id) == entry.compared)) {
        // Replaced (a download answered with Yes) while the comparison was
        // open: what would go out is not what the user saw.
        entry.state = State::SendFailed;
        entry.reason = tr("the entry changed while the comparison was open; send it again");
        return;
    }
    // The updated snapshot gives the name used in reports and the new address that involves
    // claims.
    entry.compared = m_list->record(id);
    m_sender(id, entry.item.target, entry.item.takeOwnAddress);
    // Replaced entries are removed and the current entry set only after m_sender has been called
    // for this entry.
    for (const ConfigList::Id other : qAsConst(entry.item.replaces))
        m_list->remove(other);
    if (entry.item.makeCurrent)
        m_list->setCurrent(id);
    // Only a comparing flow waits for the read-back check.
    entry.state = m_compare ? State::Sent : State::Done;
}

void SendFlow::uploadChecked(QHostAddress addr, DimmerConfig sent, DimmerConfig readBack)
{
    Entry *entry = waitingFor(addr, State::Sent);
    if (!entry)
        return;
    const ConfigComparison comparison(sent, readBack, ConfigComparison::WireFields);
    entry->lines = comparison.lines();
    // An empty WireFields comparison means the dimmer holds everything that was sent.
    entry->state = comparison.isEmpty() ? State::Checked : State::Mismatch;
    checksEnded();
}

void SendFlow::uploadCheckFailed(QHostAddress addr, QString reason)
{
    Entry *entry = waitingFor(addr, State::Sent);
    if (!entry)
        return;
    entry->state = State::CheckFailed;
    entry->reason = reason;
    checksEnded();
}

void SendFlow::uploadFailed(QHostAddress addr, QString step)
{
    Entry *entry = waitingFor(addr, State::Sent);
    if (!entry)
        return;
    // The manager's error box says that the send failed.
    entry->state = State::SendFailed;
    // reported stops reportOne from showing a second box; reportMany still lists the entry.
    entry->reported = true;
    entry->reason = tr("sending stopped at %1").arg(step);
    checksEnded();
}

void SendFlow::checksEnded()
{
    for (const Entry &entry : qAsConst(m_entries)) {
        if (entry.state == State::Sent)
            return;
    }
    // A later call, such as from the give-up timer or a late signal before deletion, reports
    // nothing a second time.
    if (m_finished)
        return;
    if (m_many) {
        reportMany();
    } else {
        for (const Entry &entry : qAsConst(m_entries))
            reportOne(entry);
    }
    finish();
}

void SendFlow::reportOne(const Entry &entry)
{
    if (!m_window)
        return;
    // The name comes from the snapshot that was sent, not from the list's current record.
    const QString name = entry.compared.name;
    switch (entry.state) {
    case State::Checked:
        m_window->statusBar()->showMessage(tr("%1: configuration sent and checked.").arg(name),
                                           StatusMessageMs);
        break;
    case State::Mismatch:
        QMessageBox::critical(
            m_window, tr("Check after sending"),
            tr("%1 does not hold everything that was sent (sent → read back):\n%2\n\n"
               "Send the configuration again.")
                .arg(name, entry.lines.join(QLatin1Char('\n'))));
        break;
    case State::CheckFailed:
        QMessageBox::critical(
            m_window, tr("Check after sending"),
            tr("The configuration sent to %1 could not be checked: %2").arg(name, entry.reason));
        break;
    case State::SendFailed:
        if (!entry.reported)
            QMessageBox::critical(m_window, tr("Send configuration"),
                                  QStringLiteral("%1: %2").arg(name, entry.reason));
        break;
    // Unchanged, Gone, Done and NotRead entries show nothing here.
    default:
        break;
    }
}

void SendFlow::reportMany()
{
    if (!m_window)
        return;
    QStringList lines;
    bool allGood = true;
    int sent = 0;
    for (const Entry &entry : qAsConst(m_entries)) {
        switch (entry.state) {
        case State::Checked:
            // sent counts entries that reached the dimmer (Checked, Mismatch and CheckFailed);
            // SendFailed entries are not counted.
            ++sent;
            lines.append(tr("%1: sent and checked.").arg(entry.heading));
            break;
        case State::Mismatch:
            ++sent;
            allGood = false;
            lines.append(tr("%1: does not hold everything that was sent (sent → read back); send "
                            "it again:")
                             .arg(entry.heading));
            for (const QString &line : entry.lines)
                lines.append(QStringLiteral("    ") + line);
            break;
        case State::CheckFailed:
            ++sent;
            allGood = false;
            lines.append(tr("%1: sent, but not checked: %2").arg(entry.heading, entry.reason));
            break;
        case State::SendFailed:
            allGood = false;
            lines.append(tr("%1: not sent whole: %2").arg(entry.heading, entry.reason));
            break;
        default:
            break;
        }
    }
    // No box is shown when nothing was sent and nothing failed, even if some entries were left
    // alone.
    if (sent == 0 && lines.isEmpty())
        return;
    // Any left-alone entry turns the box into a warning.
    if (!m_leftAlone.isEmpty()) {
        allGood = false;
        lines.append(tr("Not sent:"));
        for (const QString &line : qAsConst(m_leftAlone))
            lines.append(QStringLiteral("    ") + line);
    }
    // The first number counts Checked entries and the second all that were sent: two checked and
    // one mismatch give "2 of 3".
    QMessageBox box(
        allGood ? QMessageBox::Information : QMessageBox::Warning, sendAllTitle(),
        tr("Configurations sent and checked: %1 of %2.")
            .arg(std::count_if(m_entries.cbegin(), m_entries.cend(),
                               [](const Entry &e) { return e.state == State::Checked; }))
            .arg(sent),
        QMessageBox::Ok, m_window);
    box.setInformativeText(lines.join(QLatin1Char('\n')));
    box.exec();
}

void SendFlow::finish()
{
    // m_finished is set at once so that involves stops claiming dimmers, although the object lives
    // on until the event loop deletes it.
    m_finished = true;
    deleteLater();
}
