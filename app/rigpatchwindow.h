#pragma once

#include "rigpatch.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

class ConfigList;
class RigPatchModel;

namespace Ui {
class RigPatchWindow;
}

// The patch of every entry of the configuration list at once, as a window
// of its own: for each input the addresses and the dimmer channels they
// drive, with the addresses two dimmers fight over, the patch numbers out of
// range and the Art-Net universes only one dimmer uses marked. Follows the
// list while it is shown; a double-click asks for the row's channel in the
// editor.
class RigPatchWindow : public QWidget
{
    Q_OBJECT

public:
    explicit RigPatchWindow(ConfigList *list, QWidget *parent = nullptr);
    ~RigPatchWindow() override;

    // Builds the overview from the list now.
    void refresh();
    // The rig shown.
    const RigPatch &rig() const;
    // The summary lines shown, one per input.
    QStringList summaryLines() const;

    // Writes the shown rows (the filters applied) as CSV to `fileName`;
    // false with `error` when it could not be written.
    bool writeCsv(const QString &fileName, QString *error) const;

signals:
    // The user asked for channel `channel` (1-based) of entry `id`.
    void openChannel(quint64 id, int channel);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listChanged();
    void sizeColumns();
    void fillInputs();
    void applyFilters();
    void rowActivated(const QModelIndex &index);
    void exportCsv();
    void exportPdf();

    Ui::RigPatchWindow *ui;
    ConfigList *m_list;
    RigPatchModel *m_model;
    // Edits come in bursts (a slider drag); the overview follows once per burst.
    QTimer m_refreshTimer;
    bool m_stale = true;
    bool m_columnsSized = false;
};
