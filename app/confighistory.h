#pragma once

#include "configlist.h"
#include "dimmerconfig.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QAction;
class QUndoGroup;
class QUndoStack;

// The undo history of every entry of a configuration list: one stack per
// entry, in one group whose active stack is the current entry's.
//
// Every edit the list is told of (an editor writing into the record in
// place, or a record replaced by a paste or a load) becomes one step that
// holds the whole record before and after it. Configurations are small, so
// whole snapshots are simple and exact, and the editors keep writing the
// record as they always did. Quick successive changes of one control (a
// slider drag, spin-box arrows, typing into a field) make one step, as long
// as the control edits the same part of the record (the same scene, the
// same selected channels, the same curve).
//
// A record that comes anew from a dimmer or a file starts its entry's
// history again; saving and sending only move the entry's baseline and are
// no step. An entry's history goes with the entry.
//
// Undo and redo write the snapshot back through the list, so the entry's
// changed mark follows (back at the baseline means unchanged) and whoever
// shows the entry hears of it as of any replaced record.
class ConfigHistory : public QObject
{
    Q_OBJECT

public:
    using Id = ConfigList::Id;
    // Changes of one control no further apart than this join one step.
    static constexpr int MergeWindowMs = 1000;
    // Steps kept per entry; the oldest go first.
    static constexpr int StepLimit = 500;

    // What a step restores: the record and where its label takes its address.
    struct Snapshot
    {
        DimmerConfig record;
        ConfigList::LabelSource labelSource = ConfigList::LabelSource::Address;
        bool operator==(const Snapshot &o) const
        {
            return labelSource == o.labelSource && record == o.record;
        }
    };

    // How a step is named and made.
    struct StepKind
    {
        // "series fill" for "Undo series fill".
        QString text;
        // Changes of this control within MergeWindowMs of each other join
        // one step; null: the change is a step of its own.
        const QObject *control = nullptr;
        // What the control edited when a page's control edits one of several
        // parts of the record (a scene number, the selected channels, a
        // curve); changes of one control to different targets never join.
        QVariant target;
        // The edit put the list in name order (a rename); so do its undo and redo.
        bool sortsByName = false;
    };

    explicit ConfigHistory(ConfigList *list, QObject *parent = nullptr);
    ~ConfigHistory() override;

    QUndoGroup *group() const { return m_group; }
    // The history of an entry; null when the entry does not exist.
    QUndoStack *stack(Id id) const;

    // Names the step that the next edit the list is told of makes ("series
    // fill" gives "Undo series fill"). Changes of `control` within
    // MergeWindowMs of each other join one step while they edit the same
    // `target`; a null control makes a step of its own. `sortsByName`: the
    // edit put the list in name order (a rename), and so do its undo and redo.
    void describeNextEdit(const QString &step, const QObject *control = nullptr,
                          bool sortsByName = false, const QVariant &target = QVariant());

    // Puts the entry back as it was last downloaded, opened, saved or sent,
    // as one step that can be undone. Nothing when the entry is unchanged.
    void revert(Id id);

    // Drives the Edit menu: `undo` and `redo` act on the current entry's
    // history, with its standard shortcuts and texts that name the step;
    // `revert` is enabled while the current entry is changed (what it does
    // when triggered is the caller's). The shortcuts leave the keys to a
    // text field that has the focus.
    void attachActions(QAction *undo, QAction *redo, QAction *revert);

    // Writes `target` into the entry, leaving the state `leaving`; the steps
    // call it for undo and redo.
    void restore(Id id, const Snapshot &target, const Snapshot &leaving, const StepKind &kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QUndoStack *stack = nullptr;
        // The record as after the last step, or as it came.
        Snapshot last;
        // Steps of different generations never merge: a save, a send, an
        // undo or a redo stands between them.
        quint64 generation = 0;
    };

    Snapshot snapshot(Id id) const;
    void entryAdded(Id id);
    void entryRemoved(Id id);
    void recordReplaced(Id id, bool fromSource);
    void recordEdited(Id id);
    void baselineChanged(Id id);
    void currentChanged(Id id);
    void updateActions();
    void updateRevertAction();

    ConfigList *m_list;
    QUndoGroup *m_group;
    QHash<Id, Entry> m_entries;
    QElapsedTimer m_clock;
    // What describeNextEdit said of the next edit.
    StepKind m_next;
    // While a snapshot is written back: the list's report is no new step.
    bool m_restoring = false;
    QPointer<QAction> m_undoAction;
    QPointer<QAction> m_redoAction;
    QPointer<QAction> m_revertAction;
};
