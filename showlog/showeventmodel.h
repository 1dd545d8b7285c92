#pragma once

#include "historyreader.h"
#include "showevent.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>

// The events of the store that pass a filter, as a table: time (local),
// dimmer, what, where, raised/cleared, duration. Alarms that are still active
// come first and are marked. Rows are read from the store a page at a time as
// the view scrolls (canFetchMore/fetchMore), so a show of a hundred thousand
// events scrolls as lightly as one of ten.
class ShowEventModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        TimeColumn,
        DimmerColumn,
        WhatColumn,
        WhereColumn,
        StateColumn,
        DurationColumn,
        ColumnCount
    };
    // Rows read from the store at a time.
    static constexpr int PageSize = 256;
    // Data role: true for an alarm that is raised and not cleared yet.
    static constexpr int ActiveRole = Qt::UserRole + 1;

    explicit ShowEventModel(QObject *parent = nullptr);

    // The store's read side (not owned); null shows an empty table.
    void setReader(const HistoryReader *reader);
    // Shows the events that pass `filter`; with `keepLoaded` (new events of
    // the same filter) as many rows are read as were loaded, so that the view
    // keeps its place.
    void setFilter(const EventFilter &filter, bool keepLoaded = false);
    const EventFilter &filter() const { return m_filter; }

    // Every event that passes the filter, loaded or not.
    int totalCount() const { return m_total; }
    // Of them, the alarms still active (the first rows).
    int activeCount() const { return m_active; }
    const ShowEvent &eventAt(int row) const { return m_rows.at(row); }
    bool isActive(int row) const { return m_rows.at(row).active; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The window's words for what the store keeps as stable English words.
    static QString eventText(const QString &event);
    static QString placeText(const QString &place);
    static QString stateText(const QString &state);
    static QString dimmerText(const QHostAddress &address, const QString &name);
    // A count text of tr(..., n) in English too, where no catalogue gives
    // the plural: "(s)" of the source text becomes "" for one, "s" otherwise.
    static QString plural(QString text, int n);
    // "45 s", "12 min 05 s", "2 h 03 min"; empty for a negative duration.
    static QString durationText(double seconds);

private:
    void load(int rows);
    // The next page of the store in time order, without the active alarms
    // (shown first already); `more` false when the store had no more.
    QList<ShowEvent> readPage(bool *more);

    const HistoryReader *m_reader = nullptr;
    EventFilter m_filter;
    QList<ShowEvent> m_rows;
    int m_total = 0;
    int m_active = 0;
    // Rows of the store read so far in time order (those active skipped).
    int m_readFromStore = 0;
};
