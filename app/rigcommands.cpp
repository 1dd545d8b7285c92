/*
 * Adds rig-wide commands to the main window's menus and runs them against the shared ConfigList.
 * The commands open a rig patch window, print or export the patch sheets of the whole list, and
 * apply parts of the current entry to other entries. The object is a child of the window. Applying
 * to others names the undo step in the history right before each replaceEdited, so each changed
 * entry records one step. Opening a channel from the rig window makes that entry current and shows
 * it on the channels page.
 */
#include "rigcommands.h"

#include "applytoothersdialog.h"
#include "channelspage.h"
#include "confighistory.h"
#include "editorpages.h"
#include "patchsheetoutput.h"
#include "rigpatchwindow.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>

RigCommands::RigCommands(QWidget *window, ConfigList *list, ConfigHistory *history,
                         const Widgets &widgets)
    : QObject(window), m_window(window), m_list(list), m_history(history), m_widgets(widgets)
{
    auto *rigPatch = new QAction(tr("Rig patch…"), window);
    rigPatch->setObjectName(QStringLiteral("actionRigPatch"));
    connect(rigPatch, &QAction::triggered, this, &RigCommands::showRigPatch);
    widgets.devicesMenu->addSeparator();
    widgets.devicesMenu->addAction(rigPatch);

    auto *print = new QAction(tr("Print patch sheet…"), window);
    print->setObjectName(QStringLiteral("actionPrintPatchSheet"));
    connect(print, &QAction::triggered, this, &RigCommands::printPatchSheet);
    auto *exportSheet = new QAction(tr("Export patch sheet…"), window);
    exportSheet->setObjectName(QStringLiteral("actionExportPatchSheet"));
    connect(exportSheet, &QAction::triggered, this, &RigCommands::exportPatchSheet);
    // The sheet actions and then a separator both go before the same action, so the separator ends
    // up between the sheets and what follows.
    QAction *before = widgets.fileMenuBefore;
    // The sheets stand in a group of their own above what follows them.
    widgets.fileMenu->insertActions(before, {print, exportSheet});
    widgets.fileMenu->insertSeparator(before);

    connect(widgets.editors, &EditorPages::applyToOthersRequested, this,
            &RigCommands::applyToOthers);
}

RigPatchWindow *RigCommands::rigPatchWindow() const
{
    return m_rigWindow;
}

void RigCommands::showRigPatch()
{
    // The window is created on first use, parented to the main window, and reused afterwards.
    // raise and activateWindow bring an already open one to the front.
    if (!m_rigWindow) {
        m_rigWindow = new RigPatchWindow(m_list, m_window);
        connect(m_rigWindow, &RigPatchWindow::openChannel, this, &RigCommands::openChannel);
    }
    m_rigWindow->show();
    m_rigWindow->raise();
    m_rigWindow->activateWindow();
}

void RigCommands::printPatchSheet()
{
    // The rig is built from the list when the command runs, so the sheet shows the current labels
    // and records.
    PatchSheetOutput::print(m_window, PatchSheetOutput::rigOf(*m_list));
}

void RigCommands::exportPatchSheet()
{
    PatchSheetOutput::exportPdf(m_window, PatchSheetOutput::rigOf(*m_list));
}

void RigCommands::applyToOthers(ConfigTransfer::Parts parts)
{
    const ConfigList::Id sourceId = m_list->currentId();
    // With no valid current entry, nothing happens and no message is shown.
    if (!m_list->contains(sourceId))
        return;
    QList<ApplyToOthersDialog::Target> targets;
    for (const ConfigList::Id id : m_list->ids()) {
        if (id != sourceId)
            targets.append({id, m_list->label(id), m_list->record(id)});
    }
    if (targets.isEmpty()) {
        QMessageBox::information(m_window, tr("Apply to other entries"),
                                 tr("The list holds no other entry to apply settings to."));
        return;
    }
    const QString sourceLabel = m_list->label(sourceId);
    // The source is copied here. Edits made to it while the dialog is open do not reach the
    // targets.
    const DimmerConfig source = m_list->record(sourceId);
    // The channels selected on the channels page go to both the dialog and the transfer.
    const QList<int> channels = m_widgets.editors->channelsPage()->selectedChannelIndexes();
    ApplyToOthersDialog dialog(sourceLabel, source, channels, targets, parts, m_window);
    dialog.setObjectName(QStringLiteral("applyToOthersDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return;

    // Applied to each entry's record as it is now, the one the preview showed
    // unless something came in meanwhile; each entry takes it as one step of
    // its own history.
    const ConfigTransfer transfer(source, dialog.parts(), channels);
    // Entries removed while the dialog was open are skipped. Entries the transfer leaves equal are
    // also skipped, so no empty undo step is recorded.
    for (const quint64 id : dialog.tickedIds()) {
        if (!m_list->contains(id))
            continue;
        const DimmerConfig after = transfer.appliedTo(m_list->record(id));
        if (after == m_list->record(id))
            continue;
        // Must come right before replaceEdited so that the next recorded edit takes this name.
        m_history->describeNextEdit(tr("apply from %1").arg(sourceLabel));
        m_list->replaceEdited(id, after);
    }
}

void RigCommands::openChannel(quint64 id, int channel)
{
    if (!m_list->contains(id))
        return;
    m_list->setCurrent(id);
    // Shows the devices tab and its channels page before selecting the channel there.
    m_widgets.mainTabs->setCurrentWidget(m_widgets.devicesTab);
    m_widgets.editTabs->setCurrentWidget(m_widgets.channelsTab);
    // The page selects 0-based, so channel 1 selects index 0.
    m_widgets.editors->channelsPage()->selectChannel(channel - 1);
    m_window->raise();
    m_window->activateWindow();
}
