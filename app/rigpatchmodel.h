#pragma once

#include "rigpatch.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <memory>

// The rows of a rig patch as a table: one row per input address and output
// channel it drives, with the marks of the problems. Shows every row, or
// those of one input, or only those with a problem.
class RigPatchModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        InputColumn,
        AddressColumn,
        DimmerColumn,
        IpColumn,
        ChannelColumn,
        ProblemColumn,
        ColumnCount
    };
    // The row's RigPatch::Problem, as an int.
    static constexpr int ProblemRole = Qt::UserRole + 1;

    explicit RigPatchModel(QObject *parent = nullptr);
    ~RigPatchModel() override;

    // Shows `rig` from now on.
    void setRig(std::unique_ptr<RigPatch> rig);
    const RigPatch *rig() const { return m_rig.get(); }

    // Only the rows of `input` (empty: every input).
    void setInputFilter(const QString &input);
    void setProblemsOnly(bool only);

    // The rig row shown in table row `row`.
    const RigPatch::Row &rigRow(int row) const { return m_shown.at(row); }
    const QList<RigPatch::Row> &shownRows() const { return m_shown; }

    // What the problem means, for a tool tip.
    static QString problemExplanation(RigPatch::Problem problem);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void refilter();

    std::unique_ptr<RigPatch> m_rig;
    QList<RigPatch::Row> m_all;
    QList<RigPatch::Row> m_shown;
    QString m_input;
    bool m_problemsOnly = false;
};
