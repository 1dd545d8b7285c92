#pragma once

#include "configlist.h"
#include "dimmerconfig.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The whole list in one folder and back: "Save all configurations…" writes
// every entry as a .cfg707 file of its own, named from the entry's name and
// address; "Open folder…" opens every .cfg707 file of a folder as new
// entries.
//
// Files already in the folder are never replaced without a word: when some
// names are taken, one question offers to replace them all, to keep them and
// save the new ones beside them under free names ("…_2.cfg707"), or to save
// nothing. Two entries that would get one name (two entries of one dimmer)
// always get two files.
class ConfigFolder
{
    Q_DECLARE_TR_FUNCTIONS(ConfigFolder)

public:
    // Writes one file (through the window's own save, which reports its
    // errors); false when the file was not written.
    using Writer = std::function<bool(const QString &path, const DimmerConfig &config)>;

    struct Planned
    {
        ConfigList::Id id = ConfigList::NoEntry;
        QString fileName; // in the folder
        bool exists = false;
    };

    // The file name of each entry in `folder`, in row order: configFileName
    // of its name and address (a local entry: the IP it would take), with a
    // number added where an earlier entry has taken the name.
    static QList<Planned> plan(const ConfigList &list, const QString &folder);
    // `fileName` or, when it is taken in `folder` or in `taken`, the same
    // name with "_2", "_3", ... before the extension.
    static QString freeName(const QString &folder, const QString &fileName,
                            const QSet<QString> &taken);

    // The commands, with their dialogs. Both remember the folder as savePath.
    static void saveAll(QWidget *parent, ConfigList *list, const Writer &write);
    static void openFolder(QWidget *parent, ConfigList *list);
    // Opens every .cfg707 file of `folder` (in name order) as a new entry;
    // returns the files that could not be read, each with its reason.
    static QStringList openAll(ConfigList *list, const QString &folder);
};
