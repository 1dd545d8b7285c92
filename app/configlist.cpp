/*
 * Keeps the entries in a vector of owned Entry objects in row order and mirrors each one as a
 * QListWidget row that carries its id under IdRole. The current entry follows the view's current
 * row through followView(), which emits currentChanged only when the id really differs. While rows
 * are added, removed or rebuilt, m_updatingView keeps the view's signals from being followed; one
 * followView() call afterwards reports the outcome. Every change to a record or baseline goes
 * through updateChanged() before the list emits its own signal, so listeners always see the
 * changed mark already settled.
 */
#include "configlist.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The entry's id, kept with its row.
constexpr int IdRole = Qt::UserRole;

} // namespace

const QString ConfigList::ChangedMark = QStringLiteral(" *");

ConfigList::ConfigList(QListWidget *view, QObject *parent) : QObject(parent), m_view(view)
{
    m_view->clear();
    // While rows change, the view and m_entries can differ by one row, so idAt() could name the
    // wrong entry; the caller runs followView() itself once both agree.
    connect(m_view, &QListWidget::currentRowChanged, this, [this] {
        if (!m_updatingView)
            followView();
    });
}

ConfigList::~ConfigList() = default;

QString ConfigList::labelFor(const QHostAddress &address, const QString &name)
{
    if (address == QHostAddress(QHostAddress::LocalHost))
        return name + QStringLiteral(" [Local]");
    return name + QStringLiteral(" [%1]").arg(address.toString());
}

QString ConfigList::withoutMark(const QString &rowText)
{
    // For example, "Hall [Local] *" gives "Hall [Local]"; text without the mark comes back
    // unchanged.
    return rowText.endsWith(ChangedMark) ? rowText.left(rowText.size() - ChangedMark.size())
                                         : rowText;
}

ConfigList::Entry *ConfigList::find(Id id) const
{
    // Ids start at 1, so NoEntry can never match an entry and needs no scan.
    if (id == NoEntry)
        return nullptr;
    for (const auto &entry : m_entries) {
        if (entry->id == id)
            return entry.get();
    }
    return nullptr;
}

QList<ConfigList::Id> ConfigList::ids() const
{
    QList<Id> list;
    list.reserve(int(m_entries.size()));
    for (const auto &entry : m_entries)
        list.append(entry->id);
    return list;
}

int ConfigList::rowOf(Id id) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->id == id)
            return int(i);
    }
    return -1;
}

ConfigList::Id ConfigList::idAt(int row) const
{
    // The view reports -1 when no row is current; that and any row out of range map to NoEntry.
    return row >= 0 && row < count() ? m_entries[size_t(row)]->id : NoEntry;
}

void ConfigList::setCurrent(Id id)
{
    const int row = rowOf(id);
    // setCurrentRow(-1) leaves the current row alone; the index does not.
    if (row < 0)
        m_view->setCurrentIndex(QModelIndex());
    else
        m_view->setCurrentRow(row);
    // The view tells us through currentRowChanged, unless the row was current already.
    followView();
}

void ConfigList::followView()
{
    const Id now = idAt(m_view->currentRow());
    if (now == m_currentId)
        return;
    m_currentId = now;
    emit currentChanged(now);
}

const DimmerConfig &ConfigList::record(Id id) const
{
    const Entry *entry = find(id);
    // The id must exist; callers that are unsure check contains() first.
    Q_ASSERT(entry);
    return entry->record;
}

DimmerConfig *ConfigList::editableRecord(Id id)
{
    Entry *entry = find(id);
    return entry ? &entry->record : nullptr;
}

const DimmerConfig &ConfigList::baseline(Id id) const
{
    const Entry *entry = find(id);
    Q_ASSERT(entry);
    return entry->baseline;
}

QList<DimmerConfig> ConfigList::records() const
{
    QList<DimmerConfig> list;
    list.reserve(int(m_entries.size()));
    for (const auto &entry : m_entries)
        list.append(entry->record);
    return list;
}

QString ConfigList::label(Id id) const
{
    const Entry *entry = find(id);
    return entry ? entry->label : QString();
}

bool ConfigList::isChanged(Id id) const
{
    const Entry *entry = find(id);
    return entry && entry->changed;
}

QList<ConfigList::Id> ConfigList::changedIds() const
{
    QList<Id> list;
    for (const auto &entry : m_entries) {
        if (entry->changed)
            list.append(entry->id);
    }
    return list;
}

ConfigList::Id ConfigList::findSame(const DimmerConfig &config) const
{
    for (const auto &entry : m_entries) {
        const DimmerConfig &r = entry->record;
        if (r.name == config.name && r.address == config.address && r.ip == config.ip)
            return entry->id;
    }
    return NoEntry;
}

ConfigList::Id ConfigList::append(const DimmerConfig &config)
{
    auto entry = std::make_unique<Entry>();
    // The counter only grows, so an id is never handed out twice, even after its entry is removed.
    entry->id = m_nextId++;
    entry->record = config;
    entry->baseline = config;
    entry->label = labelFor(config.address, config.name);
    const Id id = entry->id;
    {
        // The item goes into the view before the entry is pushed, and showRow() needs both, so it
        // runs last.
        m_updatingView = true;
        auto *item = new QListWidgetItem;
        item->setData(IdRole, id);
        m_view->addItem(item);
        m_entries.push_back(std::move(entry));
        showRow(*m_entries.back());
        m_updatingView = false;
    }
    // The new current id is settled before added is emitted; ConfigHistory::entryAdded reads
    // currentId() to activate the new stack.
    followView();
    emit added(id);
    return id;
}

void ConfigList::remove(Id id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    // Emitted before anything changes, so listeners can still read the record.
    emit aboutToRemove(id);
    {
        m_updatingView = true;
        delete m_view->takeItem(row);
        // Destroys the Entry; any pointer from editableRecord() for this id is no longer valid.
        m_entries.erase(m_entries.begin() + row);
        m_updatingView = false;
    }
    followView();
    emit removed(id);
}

void ConfigList::sortByName()
{
    // Equal names keep their earlier order. QString compares code units, so "Zone" sorts before
    // "attic".
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const std::unique_ptr<Entry> &a, const std::unique_ptr<Entry> &b) {
                         return a->record.name < b->record.name;
                     });
    rebuildRows();
}

void ConfigList::rebuildRows()
{
    m_updatingView = true;
    {
        // Blocks currentRowChanged while the rows are cleared and refilled; the current row is
        // then restored by id, and a single followView() reports any difference.
        const QSignalBlocker blocker(m_view);
        m_view->clear();
        for (const auto &entry : m_entries) {
            auto *item = new QListWidgetItem;
            item->setData(IdRole, entry->id);
            m_view->addItem(item);
            showRow(*entry);
        }
        const int row = rowOf(m_currentId);
        if (row >= 0)
            m_view->setCurrentRow(row);
    }
    m_updatingView = false;
    followView();
}

void ConfigList::showRow(const Entry &entry)
{
    // The row is looked up by id each time, because sorting and removal move rows. An id with no
    // row is ignored.
    const int row = rowOf(entry.id);
    QListWidgetItem *item = m_view->item(row);
    if (!item)
        return;
    Q_ASSERT(item->data(IdRole).toULongLong() == entry.id);
    const QString text = entry.changed ? entry.label + ChangedMark : entry.label;
    if (item->text() != text)
        item->setText(text);
}

void ConfigList::updateChanged(Entry &entry)
{
    // Recomputed against the baseline every time, so an edit that is brought back to the baseline
    // clears the mark. The signal is emitted only when the state flips.
    const bool changed = !(entry.record == entry.baseline);
    if (changed == entry.changed)
        return;
    entry.changed = changed;
    showRow(entry);
    emit changedStateChanged(entry.id, changed);
}

void ConfigList::replaceFromSource(Id id, const DimmerConfig &config)
{
    Entry *entry = find(id);
    if (!entry)
        return;
    entry->record = config;
    entry->baseline = config;
    // A fresh record from a dimmer or a file is labelled from its address again, even if a file
    // load had switched the entry to Ip.
    entry->labelSource = LabelSource::Address;
    entry->label = labelFor(config.address, config.name);
    showRow(*entry);
    updateChanged(*entry);
    emit recordReplaced(id, true);
}

void ConfigList::replaceEdited(Id id, const DimmerConfig &config)
{
    Entry *entry = find(id);
    if (!entry)
        return;
    // The label is left as it was; ConfigHistory::restore and revert call relabel() after this.
    entry->record = config;
    updateChanged(*entry);
    emit recordReplaced(id, false);
}

void ConfigList::noteEdited(Id id)
{
    Entry *entry = find(id);
    if (!entry)
        return;
    updateChanged(*entry);
    emit recordEdited(id);
}

void ConfigList::setBaseline(Id id, const DimmerConfig &stored)
{
    Entry *entry = find(id);
    if (!entry)
        return;
    entry->baseline = stored;
    updateChanged(*entry);
    emit baselineChanged(id);
}

void ConfigList::relabel(Id id)
{
    Entry *entry = find(id);
    if (!entry)
        return;
    const DimmerConfig &r = entry->record;
    entry->label = labelFor(entry->labelSource == LabelSource::Ip ? r.ip : r.address, r.name);
    showRow(*entry);
}

void ConfigList::setLabelSource(Id id, LabelSource source)
{
    if (Entry *entry = find(id)) {
        entry->labelSource = source;
        relabel(id);
    }
}

ConfigList::LabelSource ConfigList::labelSource(Id id) const
{
    const Entry *entry = find(id);
    return entry ? entry->labelSource : LabelSource::Address;
}
