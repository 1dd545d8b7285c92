#pragma once

#include "configlist.h"
#include "configtransfer.h"

#include <QObject>
#include <QPointer>

class ConfigHistory;
class EditorPages;
class QAction;
class QMenu;
class QTabWidget;
class QWidget;
class RigPatchWindow;

// The commands that look at the rig as a whole rather than at one dimmer:
// Devices → "Rig patch…" (the overview window), File → "Print patch sheet…"
// and "Export patch sheet…", and "Apply to other entries…" of the Channels
// and Settings pages. It adds its actions to the window's menus and works
// on the configuration list and its histories.
class RigCommands : public QObject
{
    Q_OBJECT

public:
    // The parts of the main window the commands use.
    struct Widgets
    {
        QMenu *fileMenu = nullptr;
        // The File menu's entry the patch sheet commands go before.
        QAction *fileMenuBefore = nullptr;
        QMenu *devicesMenu = nullptr;
        QTabWidget *mainTabs = nullptr;
        QWidget *devicesTab = nullptr;
        QTabWidget *editTabs = nullptr;
        QWidget *channelsTab = nullptr;
        EditorPages *editors = nullptr;
    };

    RigCommands(QWidget *window, ConfigList *list, ConfigHistory *history, const Widgets &widgets);

    // The overview window, once it was opened.
    RigPatchWindow *rigPatchWindow() const;

public slots:
    void showRigPatch();
    void printPatchSheet();
    void exportPatchSheet();
    // Asks which parts of the current entry go to which other entries
    // (`parts` ticked at first) and applies them.
    void applyToOthers(ConfigTransfer::Parts parts);
    // Shows channel `channel` (1-based) of entry `id` in the editor.
    void openChannel(quint64 id, int channel);

private:
    QWidget *m_window;
    ConfigList *m_list;
    ConfigHistory *m_history;
    Widgets m_widgets;
    QPointer<RigPatchWindow> m_rigWindow;
};
