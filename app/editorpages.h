#pragma once

#include "configlist.h"

#include <QObject>

class ChannelsPage;
class ConfigHistory;
class ProgrammingPage;
class QTabWidget;
class SettingsPage;

// The editor pages of the Devices tab and the entry they work on: they
// follow the list's current entry, and each of their writes becomes an edit
// of that entry (a step of its history). The pages never point into an
// entry that has gone.
//
// The pages are built in place in their tabs, so that each widget is styled
// once (a page built elsewhere and then moved into a tab is styled again).
class EditorPages : public QObject
{
public:
    // `tabs` holds the Channels, Programming and Settings tabs, in this order.
    EditorPages(ConfigList *list, ConfigHistory *history, QTabWidget *tabs,
                QObject *parent = nullptr);

    ChannelsPage *channelsPage() const { return m_channels; }
    SettingsPage *settingsPage() const { return m_settings; }

    // Hands the current entry to the pages, which fill themselves anew.
    void refresh();
    // The pages stop pointing into the list.
    void detach();
    // The pages edit the entry at `row` (disabled when there is none).
    void showRow(int row);
    // The Channels page starts again from no selected channel.
    void resetChannelSelection();

private:
    void build();

    ConfigList *m_list;
    ConfigHistory *m_history;
    QTabWidget *m_tabs;
    ChannelsPage *m_channels = nullptr;
    ProgrammingPage *m_programming = nullptr;
    SettingsPage *m_settings = nullptr;
    // The entry the pages are working on, or none.
    ConfigList::Id m_editedId = ConfigList::NoEntry;
};
