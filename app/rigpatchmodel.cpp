/*
 * Holds a rig patch and presents a filtered copy of its rows as a six-column table. setRig,
 * setInputFilter and setProblemsOnly each wrap a model reset around refilter, which rebuilds
 * m_shown from m_all. m_all is the rig's row list, taken once per setRig, so filtering never asks
 * the rig again. data reads only m_shown and marks each row by its problem: Doubled gets the
 * warning background, any other problem the error background, and both get the dark text.
 */
#include "rigpatchmodel.h"

#include <QBrush>
#include <QColor>

namespace {

// The warning and error looks of the rows, readable on light and dark styles
// alike because they set the text colour too.
const QColor WarningBackground(0xff, 0xe5, 0x99);
const QColor ErrorBackground(0xf5, 0xb7, 0xb1);
const QColor MarkedText(0x20, 0x20, 0x20);

} // namespace

RigPatchModel::RigPatchModel(QObject *parent) : QAbstractTableModel(parent) {}

RigPatchModel::~RigPatchModel() = default;

void RigPatchModel::setRig(std::unique_ptr<RigPatch> rig)
{
    // The reset begins before m_rig changes because the DimmerColumn text reads the rig's entries,
    // which views must stop asking for first.
    beginResetModel();
    m_rig = std::move(rig);
    // A null rig leaves an empty row list, so the table shows no rows rather than touching a
    // missing rig.
    m_all = m_rig ? m_rig->rows() : QList<RigPatch::Row>();
    refilter();
    endResetModel();
}

void RigPatchModel::setInputFilter(const QString &input)
{
    // An unchanged filter returns before any reset, so the views keep their selection and scroll
    // position.
    if (input == m_input)
        return;
    beginResetModel();
    m_input = input;
    refilter();
    endResetModel();
}

void RigPatchModel::setProblemsOnly(bool only)
{
    if (only == m_problemsOnly)
        return;
    beginResetModel();
    m_problemsOnly = only;
    refilter();
    endResetModel();
}

void RigPatchModel::refilter()
{
    // With neither filter set, every row is shown as it is. Otherwise both filters must pass: with
    // input "A" and problems only, a row of "A" without a problem is skipped, and so is a Doubled
    // row of "B".
    if (m_input.isEmpty() && !m_problemsOnly) {
        m_shown = m_all;
        return;
    }
    m_shown.clear();
    for (const RigPatch::Row &row : qAsConst(m_all)) {
        // The filter is compared with the raw input value, not with its display text from
        // inputText.
        if (!m_input.isEmpty() && row.input != m_input)
            continue;
        if (m_problemsOnly && row.problem == RigPatch::Problem::None)
            continue;
        m_shown.append(row);
    }
}

QString RigPatchModel::problemExplanation(RigPatch::Problem problem)
{
    switch (problem) {
    case RigPatch::Problem::None:
        return QString();
    case RigPatch::Problem::Doubled:
        return tr("This address drives channels of two or more dimmers.");
    case RigPatch::Problem::OutOfRange:
        return tr("The patch number lies outside 1..512.");
    case RigPatch::Problem::LonelyUniverse:
        return tr("No other dimmer of the rig uses this Art-Net universe.");
    }
    // Reached only for a value outside the enum's listed cases, such as an int cast into it.
    return QString();
}

int RigPatchModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so an item under a valid parent has no rows or columns.
    return parent.isValid() ? 0 : m_shown.size();
}

int RigPatchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RigPatchModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that was kept from before a reset narrowed m_shown.
    if (!index.isValid() || index.row() >= m_shown.size())
        return QVariant();
    const RigPatch::Row &row = m_shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case InputColumn:
            return RigPatch::inputText(row.input);
        case AddressColumn:
            return row.address;
        case DimmerColumn:
            // A row names its entry by position. An index outside the rig's entries, negative or
            // too large, falls back to the row's own dimmer text. m_rig is set whenever rows
            // exist, because a null rig yields none.
            return row.entry >= 0 && row.entry < m_rig->entries().size()
                       ? m_rig->entries().at(row.entry).label
                       : row.dimmer;
        case IpColumn:
            return row.ip;
        case ChannelColumn:
            return row.channel;
        case ProblemColumn:
            return RigPatch::problemText(row.problem);
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        // The two number columns are right-aligned so their digits line up; every other column is
        // left-aligned.
        return index.column() == AddressColumn || index.column() == ChannelColumn
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Doubled is tested first, so it alone gets the warning colour; OutOfRange and
        // LonelyUniverse fall to the error colour.
        if (row.problem == RigPatch::Problem::Doubled)
            return QBrush(WarningBackground);
        if (row.problem != RigPatch::Problem::None)
            return QBrush(ErrorBackground);
        return QVariant();
    case Qt::ForegroundRole:
        // Rows without a problem return no colour, so they keep the style's own text colour.
        return row.problem == RigPatch::Problem::None ? QVariant() : QBrush(MarkedText);
    case Qt::ToolTipRole:
        return problemExplanation(row.problem);
    case ProblemRole:
        // Lets a view or delegate test the problem without parsing the display text; the value is
        // the enum cast to int.
        return int(row.problem);
    }
    return QVariant();
}

QVariant RigPatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class, which gives numbered rows.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case InputColumn:
        return tr("Input");
    case AddressColumn:
        return tr("Address");
    case DimmerColumn:
        return tr("Dimmer");
    case IpColumn:
        return tr("IP");
    case ChannelColumn:
        return tr("Channel");
    case ProblemColumn:
        return tr("Problem");
    }
    return QVariant();
}
