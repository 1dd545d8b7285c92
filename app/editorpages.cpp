#include "editorpages.h"

#include "channelspage.h"
#include "confighistory.h"
#include "programmingpage.h"
#include "settingspage.h"

#include <QEvent>
#include <QLayout>
#include <QTabWidget>
#include <QVariant>

namespace {

// Puts `page` into tab `index` of `tabs`, filling it.
template <typename Page>
Page *addPage(QTabWidget *tabs, int index, const char *name)
{
    QWidget *tab = tabs->widget(index);
    auto *page = new Page(tab);
    page->setObjectName(QLatin1String(name));
    tab->layout()->addWidget(page);
    page->show();
    return page;
}

} // namespace

EditorPages::EditorPages(ConfigList *list, ConfigHistory *history, QTabWidget *tabs,
                         QObject *parent)
    : QObject(parent), m_list(list), m_history(history), m_tabs(tabs)
{
    // Opening one of the tabs opens the pages, also in a window not shown.
    m_tabs->installEventFilter(this);
    connect(m_tabs, &QTabWidget::currentChanged, this, &EditorPages::build);

    connect(m_list, &ConfigList::currentChanged, this,
            [this](quint64 id) { showRow(m_list->rowOf(id)); });
    connect(m_list, &ConfigList::recordReplaced, this, [this](quint64 id) {
        if (id == m_list->currentId())
            refresh();
    });
    connect(m_list, &ConfigList::aboutToRemove, this, [this](quint64 id) {
        if (id == m_editedId)
            detach();
    });
}

void EditorPages::openWith(QTabWidget *outer, QWidget *tab)
{
    connect(outer, &QTabWidget::currentChanged, this, [this, outer, tab](int index) {
        if (outer->widget(index) == tab)
            build();
    });
}

ChannelsPage *EditorPages::channelsPage()
{
    build();
    return m_channels;
}

SettingsPage *EditorPages::settingsPage()
{
    build();
    return m_settings;
}

void EditorPages::build()
{
    if (isBuilt())
        return;
    m_channels = addPage<ChannelsPage>(m_tabs, 0, "channelsPage");
    m_programming = addPage<ProgrammingPage>(m_tabs, 1, "programmingPage");
    m_settings = addPage<SettingsPage>(m_tabs, 2, "settingsPage");

    // Each page reports its writes into the record it was given; the list
    // then knows whether that entry differs from what was last stored, and
    // the entry's history takes the change as a step.
    const auto edited = [this](const QString &step, const QObject *control,
                               const QVariant &target) {
        if (m_editedId == ConfigList::NoEntry)
            return;
        m_history->describeNextEdit(step, control, false, target);
        m_list->noteEdited(m_editedId);
    };
    connect(m_channels, &ChannelsPage::edited, this, edited);
    connect(m_programming, &ProgrammingPage::edited, this, edited);
    connect(m_settings, &SettingsPage::edited, this, edited);
    connect(m_settings, &SettingsPage::ipChanged, this, [this] { m_list->relabel(m_editedId); });
    connect(m_channels, &ChannelsPage::applyToOthersRequested, this,
            [this] { emit applyToOthersRequested(ConfigTransfer::ChannelSettings); });
    connect(m_settings, &SettingsPage::applyToOthersRequested, this,
            [this] { emit applyToOthersRequested({}); });

    // Every page starts as one without an entry; an entry to edit is handed
    // to them next (an entry is only ever edited on built pages).
    m_channels->setConfig(nullptr);
    m_programming->setConfig(nullptr);
    m_settings->setConfig(nullptr);
}

bool EditorPages::eventFilter(QObject *watched, QEvent *event)
{
    // Built before the tabs are painted for the first time.
    if (watched == m_tabs && event->type() == QEvent::Show && !isBuilt()) {
        build();
        m_tabs->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

void EditorPages::detach()
{
    m_editedId = ConfigList::NoEntry;
    if (!isBuilt())
        return;
    m_channels->setConfig(nullptr);
    m_programming->setConfig(nullptr);
    m_settings->setConfig(nullptr);
}

void EditorPages::refresh()
{
    showRow(m_list->rowOf(m_list->currentId()));
}

void EditorPages::showRow(int row)
{
    const ConfigList::Id id = m_list->idAt(row);
    DimmerConfig *config = m_list->editableRecord(id);
    if (!config) {
        detach();
        m_tabs->setEnabled(false);
        return;
    }
    m_editedId = id;
    // An entry to edit needs its pages.
    build();
    m_tabs->setEnabled(true);
    // Every page fills itself from the record (settings and curves, the
    // current scene and the program list) without writing back.
    m_channels->setConfig(config);
    m_channels->resetChannelSelection();
    m_settings->setConfig(config);
    m_programming->setConfig(config);
}

void EditorPages::resetChannelSelection()
{
    if (isBuilt())
        m_channels->resetChannelSelection();
}
