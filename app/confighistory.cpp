#include "confighistory.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUndoCommand>
#include <QUndoGroup>
#include <QUndoStack>

#include <algorithm>

namespace {

// One change of an entry: its record before and after.
class EditStep : public QUndoCommand
{
public:
    // Steps that may join share this id; mergeWith decides.
    static constexpr int MergeableId = 0x5a17;

    EditStep(ConfigHistory *history, ConfigHistory::Id entry, const ConfigHistory::Snapshot &before,
             const ConfigHistory::Snapshot &after, const ConfigHistory::StepKind &kind, qint64 at,
             quint64 generation)
        : QUndoCommand(kind.text)
        , m_history(history)
        , m_entry(entry)
        , m_before(before)
        , m_after(after)
        , m_kind(kind)
        , m_at(at)
        , m_generation(generation)
    {}

    int id() const override { return m_kind.control ? MergeableId : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        // Only steps of this class carry the id.
        const auto *next = static_cast<const EditStep *>(other);
        if (next->m_entry != m_entry || next->m_kind.control != m_kind.control ||
            next->m_kind.target != m_kind.target || next->m_generation != m_generation ||
            next->m_at - m_at > ConfigHistory::MergeWindowMs)
            return false;
        m_after = next->m_after;
        m_at = next->m_at;
        // A control moved and brought back changed nothing: no step is left.
        setObsolete(m_after == m_before);
        return true;
    }

    void undo() override { m_history->restore(m_entry, m_before, m_after, m_kind); }

    void redo() override
    {
        // Pushed after the edit was made: the record holds it already.
        if (m_pushed)
            m_history->restore(m_entry, m_after, m_before, m_kind);
        m_pushed = true;
    }

private:
    ConfigHistory *m_history;
    ConfigHistory::Id m_entry;
    ConfigHistory::Snapshot m_before;
    ConfigHistory::Snapshot m_after;
    ConfigHistory::StepKind m_kind;
    qint64 m_at;
    quint64 m_generation;
    bool m_pushed = false;
};

// A widget that edits text and has an undo of its own.
bool isTextField(const QObject *object)
{
    return qobject_cast<const QLineEdit *>(object) ||
           qobject_cast<const QAbstractSpinBox *>(object) ||
           qobject_cast<const QTextEdit *>(object) || qobject_cast<const QPlainTextEdit *>(object);
}

bool matchesShortcut(const QAction *action, const QKeySequence &key)
{
    if (!action)
        return false;
    const QList<QKeySequence> shortcuts = action->shortcuts();
    return std::any_of(shortcuts.cbegin(), shortcuts.cend(), [&key](const QKeySequence &s) {
        return s.matches(key) == QKeySequence::ExactMatch;
    });
}

} // namespace

ConfigHistory::ConfigHistory(ConfigList *list, QObject *parent)
    : QObject(parent), m_list(list), m_group(new QUndoGroup(this))
{
    m_clock.start();
    connect(m_list, &ConfigList::added, this, &ConfigHistory::entryAdded);
    connect(m_list, &ConfigList::removed, this, &ConfigHistory::entryRemoved);
    connect(m_list, &ConfigList::recordReplaced, this, &ConfigHistory::recordReplaced);
    connect(m_list, &ConfigList::recordEdited, this, &ConfigHistory::recordEdited);
    connect(m_list, &ConfigList::baselineChanged, this, &ConfigHistory::baselineChanged);
    connect(m_list, &ConfigList::currentChanged, this, &ConfigHistory::currentChanged);
    connect(m_list, &ConfigList::changedStateChanged, this, &ConfigHistory::updateRevertAction);
    for (const Id id : m_list->ids())
        entryAdded(id);
}

ConfigHistory::~ConfigHistory()
{
    // The list may have gone already (it is the older sibling); nothing the
    // group says while its stacks leave may reach it.
    disconnect(m_group, nullptr, this, nullptr);
    // The stacks go before the group, so that none of them reaches it after.
    for (Entry &entry : m_entries)
        delete entry.stack;
    m_entries.clear();
}

QUndoStack *ConfigHistory::stack(Id id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.cend() ? nullptr : it->stack;
}

ConfigHistory::Snapshot ConfigHistory::snapshot(Id id) const
{
    return Snapshot{m_list->record(id), m_list->labelSource(id)};
}

void ConfigHistory::describeNextEdit(const QString &step, const QObject *control, bool sortsByName,
                                     const QVariant &target)
{
    m_next = StepKind{step, control, target, sortsByName};
}

void ConfigHistory::entryAdded(Id id)
{
    if (m_entries.contains(id) || !m_list->contains(id))
        return;
    Entry entry;
    entry.stack = new QUndoStack(this);
    entry.stack->setUndoLimit(StepLimit);
    entry.last = snapshot(id);
    m_group->addStack(entry.stack);
    m_entries.insert(id, entry);
    // The list makes a new entry current before it says it was added.
    if (id == m_list->currentId())
        currentChanged(id);
}

void ConfigHistory::entryRemoved(Id id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    QUndoStack *stack = it->stack;
    m_entries.erase(it);
    // Leaves the group, which then has no active stack if it was this one.
    delete stack;
    updateActions();
}

void ConfigHistory::currentChanged(Id id)
{
    m_group->setActiveStack(stack(id));
    // Whatever was described belonged to the entry that was current.
    m_next = StepKind();
    updateActions();
}

void ConfigHistory::recordReplaced(Id id, bool fromSource)
{
    if (!fromSource) {
        recordEdited(id);
        return;
    }
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // The dimmer's or the file's configuration is where the history starts.
    it->stack->clear();
    it->last = snapshot(id);
    ++it->generation;
}

void ConfigHistory::recordEdited(Id id)
{
    StepKind kind = m_next;
    m_next = StepKind();
    if (kind.text.isEmpty())
        kind.text = tr("edit");

    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    const Snapshot now = snapshot(id);
    if (m_restoring) {
        it->last = now;
        return;
    }
    // A control set to the value it had changes nothing worth a step.
    if (now == it->last)
        return;
    auto *step = new EditStep(this, id, it->last, now, kind, m_clock.elapsed(), it->generation);
    it->last = now;
    QUndoStack *stack = it->stack;
    // May run other slots; `it` is not used after this.
    stack->push(step);
}

void ConfigHistory::baselineChanged(Id id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // A send may give the entry the address of its dimmer; the next step
    // starts from the record as it stands now.
    it->last = snapshot(id);
    ++it->generation;
}

void ConfigHistory::restore(Id id, const Snapshot &target, const Snapshot &leaving,
                            const StepKind &kind)
{
    const auto it = m_entries.find(id);
    const DimmerConfig *now = m_list->editableRecord(id);
    if (it == m_entries.end() || !now)
        return;
    DimmerConfig config = target.record;
    // A send gave the entry the address of its dimmer after the step was
    // made; stepping back or forth keeps the entry with that dimmer.
    if (now->address != leaving.record.address)
        config.address = now->address;
    ++it->generation;

    m_restoring = true;
    if (m_list->labelSource(id) != target.labelSource)
        m_list->setLabelSource(id, target.labelSource);
    m_list->replaceEdited(id, config);
    m_list->relabel(id);
    m_restoring = false;
    if (kind.sortsByName)
        m_list->sortByName();
}

void ConfigHistory::revert(Id id)
{
    if (!m_list->contains(id) || !m_list->isChanged(id))
        return;
    // A name put back puts the list in name order, as a rename does.
    const bool renamed = m_list->record(id).name != m_list->baseline(id).name;
    describeNextEdit(tr("revert to last saved or downloaded"), nullptr, renamed);
    m_list->replaceEdited(id, m_list->baseline(id));
    m_list->relabel(id);
    if (renamed)
        m_list->sortByName();
}

void ConfigHistory::attachActions(QAction *undo, QAction *redo, QAction *revert)
{
    m_undoAction = undo;
    m_redoAction = redo;
    m_revertAction = revert;

    undo->setShortcuts(QKeySequence::Undo);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z), QKeySequence(Qt::CTRL + Qt::Key_Y)}) {
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    }
    redo->setShortcuts(redoKeys);

    connect(undo, &QAction::triggered, m_group, &QUndoGroup::undo);
    connect(redo, &QAction::triggered, m_group, &QUndoGroup::redo);
    connect(m_group, &QUndoGroup::indexChanged, this, &ConfigHistory::updateActions);
    connect(m_group, &QUndoGroup::canUndoChanged, this, &ConfigHistory::updateActions);
    connect(m_group, &QUndoGroup::canRedoChanged, this, &ConfigHistory::updateActions);
    connect(m_group, &QUndoGroup::undoTextChanged, this, &ConfigHistory::updateActions);
    connect(m_group, &QUndoGroup::redoTextChanged, this, &ConfigHistory::updateActions);
    connect(m_group, &QUndoGroup::activeStackChanged, this, &ConfigHistory::updateActions);
    QCoreApplication::instance()->installEventFilter(this);
    updateActions();
}

void ConfigHistory::updateActions()
{
    if (m_undoAction) {
        const QString text = m_group->undoText();
        m_undoAction->setText(text.isEmpty() ? tr("Undo") : tr("Undo %1").arg(text));
        m_undoAction->setEnabled(m_group->canUndo());
    }
    if (m_redoAction) {
        const QString text = m_group->redoText();
        m_redoAction->setText(text.isEmpty() ? tr("Redo") : tr("Redo %1").arg(text));
        m_redoAction->setEnabled(m_group->canRedo());
    }
    updateRevertAction();
}

void ConfigHistory::updateRevertAction()
{
    if (m_revertAction)
        m_revertAction->setEnabled(m_list->isChanged(m_list->currentId()));
}

bool ConfigHistory::eventFilter(QObject *watched, QEvent *event)
{
    // A text field with the focus keeps Ctrl+Z and its kin for its own
    // undo: the key is not taken as the window's shortcut, and goes to the
    // field as a key press.
    if (event->type() == QEvent::ShortcutOverride && isTextField(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
        if (matchesShortcut(m_undoAction, pressed) || matchesShortcut(m_redoAction, pressed))
            key->accept();
    }
    return QObject::eventFilter(watched, event);
}
