#include "listcommands.h"

#include "confighistory.h"
#include "editorpages.h"

#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>

namespace {

constexpr int MaxNameLength = 32;

} // namespace

ListCommands::ListCommands(QWidget *window, ConfigList *list, ConfigHistory *history,
                           EditorPages *editors)
    : QObject(window), m_window(window), m_list(list), m_history(history), m_editors(editors)
{}

bool ListCommands::askOverwrite(EntryId id, const DimmerConfig &config)
{
    const auto answer = QMessageBox::question(
        m_window, tr("Config"), tr("Configuration %1 exists on list. Overwrite?").arg(config.name),
        QMessageBox::Yes | QMessageBox::No);
    // The entry asked about may have gone while the question was open.
    if (answer != QMessageBox::Yes || !m_list->contains(id))
        return false;
    m_list->replaceFromSource(id, config);
    return true;
}

void ListCommands::appendDeviceConfig(const DimmerConfig &config)
{
    const EntryId same = m_list->findSame(config);
    if (same != ConfigList::NoEntry) {
        askOverwrite(same, config);
    } else {
        const EntryId id = m_list->append(config);
        m_list->setCurrent(id);
        m_list->sortByName();
    }
    m_editors->resetChannelSelection();
}

void ListCommands::addNewLocalConfig()
{
    m_list->setCurrent(m_list->append(DimmerConfig()));
}

void ListCommands::copyConfig()
{
    const EntryId id = m_list->currentId();
    if (id != ConfigList::NoEntry)
        m_configClipboard = m_list->record(id);
}

void ListCommands::pasteConfig()
{
    const EntryId id = m_list->currentId();
    if (id == ConfigList::NoEntry)
        return;
    const auto answer = QMessageBox::question(
        m_window, tr("Network settings"), tr("Change network settings from copied configuration?"),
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
    m_editors->refresh();
}

void ListCommands::revertEntry()
{
    const EntryId id = m_list->currentId();
    if (!m_list->isChanged(id))
        return;
    QMessageBox question(
        QMessageBox::Question, tr("Revert"),
        tr("Put %1 back as it was last saved, opened, downloaded or sent?").arg(m_list->label(id)),
        QMessageBox::Yes | QMessageBox::No, m_window);
    question.setInformativeText(tr("Edit → Undo brings the changes back."));
    question.setDefaultButton(QMessageBox::No);
    // The entry may have been replaced or removed while the question was open.
    if (question.exec() == QMessageBox::Yes)
        m_history->revert(id);
}

void ListCommands::changeDimmerName(QListWidgetItem *item)
{
    const EntryId id = m_list->idAt(item->listWidget()->row(item));
    if (id == ConfigList::NoEntry)
        return;
    bool ok = false;
    QString text = QInputDialog::getText(m_window, tr("Change name"), tr("Set new name"),
                                         QLineEdit::Normal, m_list->record(id).name, &ok);
    while (ok && !text.isEmpty() && text.size() > MaxNameLength) {
        QMessageBox::information(m_window, tr("To long name"),
                                 tr("You can set only 32 characters"));
        text = QInputDialog::getText(m_window, tr("Change name"), tr("Set new name"),
                                     QLineEdit::Normal, text.left(MaxNameLength), &ok);
    }
    if (!ok || text.isEmpty())
        return;
    for (const QChar c : qAsConst(text)) {
        if (c.unicode() > 127) {
            QMessageBox::information(m_window, tr("Wrong character"),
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
