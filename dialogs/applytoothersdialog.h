#pragma once

#include "configtransfer.h"
#include "dimmerconfig.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;

namespace Ui {
class ApplyToOthersDialog;
}

// Chooses which parts of one configuration go to which other entries, and
// shows before anything happens what that changes on each ticked entry, in
// the words of compare-before-send. The dialog changes nothing itself: the
// caller takes changes() after it was accepted.
class ApplyToOthersDialog : public QDialog
{
    Q_OBJECT

public:
    // An entry that can take the parts.
    struct Target
    {
        quint64 id = 0;
        QString label;
        DimmerConfig config;
    };
    // One ticked entry that changes, with its record afterwards.
    struct Change
    {
        quint64 id = 0;
        DimmerConfig config;
    };

    // Offers the parts of `source` (shown as `sourceLabel`; `channels` are its
    // selected channels, 0-based) for `targets`. `parts` are ticked at first;
    // no entry is.
    ApplyToOthersDialog(const QString &sourceLabel, const DimmerConfig &source,
                        const QList<int> &channels, const QList<Target> &targets,
                        ConfigTransfer::Parts parts, QWidget *parent = nullptr);
    ~ApplyToOthersDialog() override;

    ConfigTransfer::Parts parts() const;
    // The ticked entries, in list order.
    QList<quint64> tickedIds() const;
    // The ticked entries that the chosen parts change, with their new records.
    QList<Change> changes() const;
    // What the preview lists, line by line.
    QStringList previewLines() const;
    QString summaryText() const;

    // "1, 3, 5–8" for the channels 0, 2, 4..7.
    static QString channelRuns(const QList<int> &channels);

private:
    void updatePreview();
    QCheckBox *box(ConfigTransfer::Part part) const;

    Ui::ApplyToOthersDialog *ui;
    DimmerConfig m_source;
    QList<int> m_channels;
    QList<Target> m_targets;
};
