#pragma once

#include "configlist.h"
#include "dimmerconfig.h"

#include <QCoreApplication>
#include <QObject>

class ConfigHistory;
class EditorPages;
class QListWidgetItem;
class QWidget;

// The commands on the entries of the configuration list: a new entry, copy
// and paste of a whole configuration, rename, revert, and an entry that
// arrives from a dimmer or a file while one of it is already listed. Its
// questions open over `window`.
class ListCommands : public QObject
{
    // Its texts are the window's own, translated in the window's context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    using EntryId = ConfigList::Id;

    ListCommands(QWidget *window, ConfigList *list, ConfigHistory *history, EditorPages *editors);

    void addNewLocalConfig();
    void copyConfig();
    void pasteConfig();
    void revertEntry();
    // Asks for a new name of the entry shown by `item`.
    void changeDimmerName(QListWidgetItem *item);
    // A configuration downloaded from a dimmer joins the list (or replaces
    // the dimmer's entry after the "Config" question).
    void appendDeviceConfig(const DimmerConfig &config);
    // Replaces entry `id` by `config` after the "Config" question; true on Yes
    // (and when the entry is still there).
    bool askOverwrite(EntryId id, const DimmerConfig &config);

private:
    QWidget *m_window;
    ConfigList *m_list;
    ConfigHistory *m_history;
    EditorPages *m_editors;
    DimmerConfig m_configClipboard;
};
