#pragma once

#include "dimmerconfig.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QListWidget;

// The configurations the user works on, and the list widget that shows them.
//
// Every entry has an id of its own for its whole life in the list (never
// reused, never 0), kept with its record and with its row, so that a command
// that waited for the user can still find the very entry it started on,
// however the list was sorted or grown meanwhile. The list owns the records,
// the ids, the labels, the order of the rows and the changed state; the
// window only asks it.
//
// A record stays at the same place in memory while its entry exists, so the
// editor pages may edit it in place; they report each edit through
// noteEdited().
//
// Changed state: each entry keeps a copy of its record as it was last
// downloaded, opened, saved or sent (the baseline). The entry is changed
// exactly while its record differs from that copy; its row then shows the
// label followed by ChangedMark.
class ConfigList : public QObject
{
    Q_OBJECT

public:
    using Id = quint64;
    static constexpr Id NoEntry = 0;
    // What a changed entry's row shows after its label.
    static const QString ChangedMark;

    // Shows the entries in `view`, whose rows the list fills and orders from
    // now on; the view's current row is the list's current entry.
    explicit ConfigList(QListWidget *view, QObject *parent = nullptr);
    ~ConfigList() override;

    // The label of a configuration at `address` named `name`: "name [Local]"
    // for the local host, "name [address]" otherwise.
    static QString labelFor(const QHostAddress &address, const QString &name);
    // A row's text without the changed mark.
    static QString withoutMark(const QString &rowText);

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // The ids in row order.
    QList<Id> ids() const;
    bool contains(Id id) const { return find(id) != nullptr; }
    // Row of `id`, or -1.
    int rowOf(Id id) const;
    // Id of `row`, or NoEntry.
    Id idAt(int row) const;
    Id currentId() const { return m_currentId; }
    // Makes `id` the current entry (NoEntry: none).
    void setCurrent(Id id);

    // The record of an entry that exists.
    const DimmerConfig &record(Id id) const;
    // The record for editing in place; null when the entry does not exist.
    // Valid until the entry is removed. Report edits with noteEdited().
    DimmerConfig *editableRecord(Id id);
    // The record as last downloaded, opened, saved or sent.
    const DimmerConfig &baseline(Id id) const;
    // Every record, in row order.
    QList<DimmerConfig> records() const;
    // The label without the changed mark.
    QString label(Id id) const;
    bool isChanged(Id id) const;
    // The changed entries, in row order.
    QList<Id> changedIds() const;

    // The first entry, in row order, that is the same as `config`: equal
    // name, address and ip. NoEntry when there is none.
    Id findSame(const DimmerConfig &config) const;

    // Adds `config` as a new entry in the last row, unchanged (its baseline
    // is the record), labelled from its address and name.
    Id append(const DimmerConfig &config);
    // Removes an entry with its row; nothing when it does not exist.
    void remove(Id id);
    // Orders the rows ascending by name; entries of equal names keep their order.
    void sortByName();

    // Replaces an entry's record by one taken from a dimmer or a file: the
    // entry becomes unchanged and is relabelled from its address.
    void replaceFromSource(Id id, const DimmerConfig &config);
    // Replaces an entry's record by an edited one (paste, load): the changed
    // state follows the comparison with the baseline. The label stays.
    void replaceEdited(Id id, const DimmerConfig &config);
    // An editor changed the record in place.
    void noteEdited(Id id);
    // The entry's record now stands as `stored` in a file or on a dimmer.
    void setBaseline(Id id, const DimmerConfig &stored);

    // Which address an entry's label shows with its name: the one the
    // configuration came from or goes to (the usual), or its own IP (after
    // a file was loaded into it).
    enum class LabelSource { Address, Ip };
    // Rebuilds the label from the record's name and the address its label shows.
    void relabel(Id id);
    // Labels the entry from `source` from now on, and relabels it.
    void setLabelSource(Id id, LabelSource source);
    LabelSource labelSource(Id id) const;

signals:
    // The current entry is another one now (NoEntry: none).
    void currentChanged(quint64 id);
    // A new entry was added.
    void added(quint64 id);
    // The entry's whole record was replaced; `fromSource` when it came from
    // a dimmer or a file (its history starts again there).
    void recordReplaced(quint64 id, bool fromSource);
    // An editor changed the record in place.
    void recordEdited(quint64 id);
    // The entry turned changed or unchanged.
    void changedStateChanged(quint64 id, bool changed);
    // The entry's record was saved or sent (its baseline moved).
    void baselineChanged(quint64 id);
    // The entry is about to go; its record is still valid.
    void aboutToRemove(quint64 id);
    // The entry has gone.
    void removed(quint64 id);

private:
    struct Entry
    {
        Id id = NoEntry;
        DimmerConfig record;
        DimmerConfig baseline;
        QString label;
        LabelSource labelSource = LabelSource::Address;
        bool changed = false;
    };

    Entry *find(Id id) const;
    void updateChanged(Entry &entry);
    void showRow(const Entry &entry);
    void rebuildRows();
    void followView();

    QListWidget *m_view;
    // In row order. Entries are held by pointer so that their records keep
    // their place in memory when rows are added, removed or sorted.
    std::vector<std::unique_ptr<Entry>> m_entries;
    Id m_nextId = 1;
    Id m_currentId = NoEntry;
    bool m_updatingView = false;
};
