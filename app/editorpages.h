#pragma once

#include "configlist.h"
#include "configtransfer.h"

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
// The pages are built when they are first needed (their tabs are opened, or
// an entry is to be edited), so that the window's first screen comes up
// without them. They are built in place in their tabs, so that each widget
// is styled once (a page built elsewhere and then moved into a tab is styled
// again).
class EditorPages : public QObject
{
    Q_OBJECT

public:
    // `tabs` holds the Channels, Programming and Settings tabs, in this order.
    EditorPages(ConfigList *list, ConfigHistory *history, QTabWidget *tabs,
                QObject *parent = nullptr);

    // Choosing `tab` in `outer` opens the pages too (the tab that holds the
    // editor tabs), also in a window that is not shown.
    void openWith(QTabWidget *outer, QWidget *tab);

    // The pages, built now if they are not yet.
    ChannelsPage *channelsPage();
    SettingsPage *settingsPage();

    // Hands the current entry to the pages, which fill themselves anew.
    void refresh();
    // The pages stop pointing into the list.
    void detach();
    // The pages edit the entry at `row` (disabled when there is none).
    void showRow(int row);
    // The Channels page starts again from no selected channel.
    void resetChannelSelection();

    // Builds the pages now, when they are not built yet.
    void build();
    bool isBuilt() const { return m_channels != nullptr; }

signals:
    // A page's "Apply to other entries…": the Channels page offers its
    // channels' settings, the Settings page its own parts.
    void applyToOthersRequested(ConfigTransfer::Parts parts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ConfigList *m_list;
    ConfigHistory *m_history;
    QTabWidget *m_tabs;
    ChannelsPage *m_channels = nullptr;
    ProgrammingPage *m_programming = nullptr;
    SettingsPage *m_settings = nullptr;
    // The entry the pages are working on, or none.
    ConfigList::Id m_editedId = ConfigList::NoEntry;
};
