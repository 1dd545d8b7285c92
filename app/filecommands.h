#pragma once

#include "configlist.h"
#include "dimmerconfig.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>

class ConfigHistory;
class EditorPages;
class ListCommands;
class QWidget;

// The configuration files: open one as a new entry, load one into the
// current entry, save the current entry, save every changed entry, open a
// whole folder, and the question before changed entries are dropped. The
// last folder used is remembered for the next dialog. Its boxes open over
// `window`.
class FileCommands : public QObject
{
    // Its texts are the window's own, translated in the window's context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    using EntryId = ConfigList::Id;

    FileCommands(QWidget *window, ConfigList *list, ConfigHistory *history, EditorPages *editors,
                 ListCommands *listCommands);

    // Opens `fileName` as a new entry of the list (same messages as Open).
    // False when nothing was added (unreadable or invalid file, or an
    // existing entry not overwritten).
    bool openConfigFile(const QString &fileName);

    void openConfig();
    void loadConfig();
    void saveConfig();
    void saveAll();
    void openFolder();

    // Before `ids` may be dropped: when any of them is changed, the question
    // with Save all / Discard / Cancel. False when the user cancelled (or a
    // save of Save all did not happen).
    bool askToKeepChanges(const QList<EntryId> &ids);

private:
    // The file chosen in the open dialog (empty when cancelled); remembers its folder.
    QString askOpenFileName();
    void rememberFolder(const QString &fileName);
    bool loadInto(EntryId id, const QString &fileName);
    bool writeConfigFile(const QString &fileName, const DimmerConfig &config);
    // Asks for a file name (dialog titled `title`) and writes entry `id`
    // there; false when cancelled or not written.
    bool saveEntry(EntryId id, const QString &title);

    QWidget *m_window;
    ConfigList *m_list;
    ConfigHistory *m_history;
    EditorPages *m_editors;
    ListCommands *m_listCommands;
};
