/*
 * Serves the HistoryReader's events as a six-column table. load resets the model and first reads
 * every active alarm that passes the filter, then pages of PageSize events with the active ones
 * dropped, until enough rows are loaded. fetchMore appends further pages as a view asks.
 * m_readFromStore counts the store rows consumed, so page offsets stay right although some rows
 * are dropped. data turns the store's words into text through the static helpers and styles active
 * rows.
 */
#include "showeventmodel.h"

#include "ipv4address.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// Readable on the window's dark rows.
const QColor ErrorColor(0xff, 0x5a, 0x52);
const QColor WarningColor(0xff, 0xa7, 0x26);
const QColor ActiveBackground(0x8b, 0x1a, 0x1a);
const QColor ActiveText(0xff, 0xff, 0xff);

} // namespace

ShowEventModel::ShowEventModel(QObject *parent) : QAbstractTableModel(parent) {}

void ShowEventModel::setReader(const HistoryReader *reader)
{
    m_reader = reader;
    // A new reader always starts again from the first page.
    load(PageSize);
}

void ShowEventModel::setFilter(const EventFilter &filter, bool keepLoaded)
{
    m_filter = filter;
    // keepLoaded reloads at least as many rows as are loaded now: with 700 loaded, load(700) runs;
    // it never loads fewer than PageSize.
    load(keepLoaded ? qMax(int(m_rows.size()), PageSize) : PageSize);
}

void ShowEventModel::load(int rows)
{
    // The reset wraps the whole reload, so views drop stale indexes. With a null reader, every
    // count stays 0 and the table is empty.
    beginResetModel();
    m_rows.clear();
    m_total = 0;
    m_active = 0;
    m_readFromStore = 0;
    if (m_reader) {
        m_total = m_reader->eventCount(m_filter);
        // The alarms still active first, read at once (there are few); the
        // rest newest first a page at a time, those active already shown
        // skipped. Reading in time order lets the store walk its time index
        // rather than sort every event for each page.
        EventFilter active = m_filter;
        active.activeOnly = true;
        m_rows = m_reader->events(active, -1, 0, false);
        m_active = m_rows.size();
        // With an active-only filter, the total is just the active rows, so the paging loop below
        // ends at once.
        if (m_filter.activeOnly)
            m_total = m_active;
        // Pages can add fewer than PageSize rows because active ones are dropped, so several may
        // be read. For example, with 5 active alarms, a first page holding 2 active events adds
        // 254 rows, giving 259 rows, which is 256 or more, so the loop stops.
        while (m_rows.size() < qMin(rows, m_total)) {
            bool more = false;
            m_rows += readPage(&more);
            if (!more)
                break;
        }
    }
    endResetModel();
}

QList<ShowEvent> ShowEventModel::readPage(bool *more)
{
    const QList<ShowEvent> page = m_reader->events(m_filter, PageSize, m_readFromStore, false);
    // The offset advances by everything the store returned, dropped rows included, so the next
    // page starts right after.
    m_readFromStore += page.size();
    QList<ShowEvent> rows;
    for (const ShowEvent &e : page) {
        if (!e.active)
            rows.append(e);
    }
    *more = !page.isEmpty();
    return rows;
}

int ShowEventModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ShowEventModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool ShowEventModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_reader && m_rows.size() < m_total;
}

void ShowEventModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    bool more = false;
    const QList<ShowEvent> rows = readPage(&more);
    if (!more) {
        // The store holds fewer than it counted (retention ran meanwhile).
        m_total = m_rows.size();
        return;
    }
    // The offset has already advanced past the skipped rows, so the next call reads further on.
    if (rows.isEmpty())
        return;
    // With 256 rows loaded and 200 new, rows 256 to 455 are inserted.
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + rows.size() - 1);
    m_rows += rows;
    endInsertRows();
}

QVariant ShowEventModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const ShowEvent &e = m_rows.at(index.row());
    const bool active = isActive(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case TimeColumn:
            // The time is converted to local time and given in a fixed format, whatever the
            // locale.
            return QLocale().toString(e.time.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case DimmerColumn:
            return dimmerText(e.address, e.name);
        case WhatColumn:
            return eventText(e.event);
        case WhereColumn:
            return placeText(e.place);
        case StateColumn:
            return active ? tr("active") : stateText(e.state);
        case DurationColumn:
            if (active)
                return tr("for %1").arg(
                    durationText(e.time.secsTo(QDateTime::currentDateTimeUtc())));
            return durationText(e.durationS);
        }
        break;
    case Qt::ToolTipRole:
        if (active)
            return tr("Still active: raised and not cleared yet");
        break;
    case Qt::ForegroundRole:
        if (active)
            return QBrush(ActiveText);
        // Only What and State are coloured: errors red, warnings orange, and cleared rows in the
        // default colour.
        if (index.column() == WhatColumn || index.column() == StateColumn) {
            if (e.state == QLatin1String("cleared"))
                break;
            if (e.kind() == ShowEvent::Kind::Error)
                return QBrush(ErrorColor);
            if (e.kind() == ShowEvent::Kind::Warning)
                return QBrush(WarningColor);
        }
        break;
    case Qt::BackgroundRole:
        if (active)
            return QBrush(ActiveBackground);
        break;
    case Qt::FontRole:
        if (active) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    case ActiveRole:
        return active;
    }
    return QVariant();
}

QVariant ShowEventModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles and vertical headers go to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case DimmerColumn:
        return tr("Dimmer");
    case WhatColumn:
        return tr("What");
    case WhereColumn:
        return tr("Where");
    case StateColumn:
        return tr("Raised/cleared");
    case DurationColumn:
        return tr("Duration");
    }
    return QVariant();
}

QString ShowEventModel::eventText(const QString &event)
{
    static const struct
    {
        const char *word;
        const char *text;
    } Texts[] = {
        {"overload", QT_TR_NOOP("Overload")},
        {"outputShorted", QT_TR_NOOP("Output shorted")},
        {"fuseMissing", QT_TR_NOOP("Fuse missing")},
        {"openCircuit", QT_TR_NOOP("Open circuit")},
        {"triacShorted", QT_TR_NOOP("Triac shorted")},
        {"temperatureWarning", QT_TR_NOOP("Temperature warning")},
        {"phaseLoss", QT_TR_NOOP("Phase loss")},
        {"moduleNotResponding", QT_TR_NOOP("Module not responding")},
        {"phaseError", QT_TR_NOOP("Phase error")},
        {"thermistorMissing", QT_TR_NOOP("Thermistor missing")},
        {"thermistorShorted", QT_TR_NOOP("Thermistor shorted")},
        {"signalLost", QT_TR_NOOP("Signal lost")},
        {"connectionLost", QT_TR_NOOP("Connection lost")},
        {"loginRefused", QT_TR_NOOP("Log-in refused")},
        {"configSent", QT_TR_NOOP("Configuration sent")},
        {"configChecked", QT_TR_NOOP("Configuration checked")},
        {"configCheckFailed", QT_TR_NOOP("Configuration check failed")},
        {"errorsCleared", QT_TR_NOOP("Errors cleared")},
    };
    // An unknown word is returned unchanged, so events without a text still show.
    for (const auto &t : Texts) {
        if (event == QLatin1String(t.word))
            return tr(t.text);
    }
    return event;
}

QString ShowEventModel::placeText(const QString &place)
{
    // Only a place of exactly "channel", "phase", "module" or "sensor" followed by a number is
    // rewritten; "phase 2" becomes "phase L2".
    static const QRegularExpression Pattern(
        QStringLiteral("^(channel|phase|module|sensor) (\\d+)$"));
    const QRegularExpressionMatch m = Pattern.match(place);
    if (!m.hasMatch())
        return place;
    const QString number = m.captured(2);
    const QString what = m.captured(1);
    if (what == QLatin1String("channel"))
        return tr("channel %1").arg(number);
    if (what == QLatin1String("phase"))
        return tr("phase L%1").arg(number);
    if (what == QLatin1String("module"))
        return tr("module %1").arg(number);
    return tr("sensor %1").arg(number);
}

QString ShowEventModel::stateText(const QString &state)
{
    if (state == QLatin1String("raised"))
        return tr("raised");
    if (state == QLatin1String("cleared"))
        return tr("cleared");
    // An unknown state passes through as stored.
    return state;
}

QString ShowEventModel::dimmerText(const QHostAddress &address, const QString &name)
{
    const QString ip = dottedIPv4(address);
    // An empty name gives only the dotted address; otherwise it is "name (address)".
    return name.isEmpty() ? ip : QStringLiteral("%1 (%2)").arg(name, ip);
}

QString ShowEventModel::plural(QString text, int n)
{
    // "3 event(s)" becomes "3 events" and "1 event(s)" becomes "1 event".
    return text.replace(QLatin1String("(s)"), n == 1 ? QString() : QStringLiteral("s"));
}

QString ShowEventModel::durationText(double seconds)
{
    // Negative or NaN durations give empty text.
    if (seconds < 0 || std::isnan(seconds))
        return QString();
    // Under 10 s there is one decimal in the locale's format: 4.26 gives "4.3 s".
    if (seconds < 10)
        return tr("%1 s").arg(QLocale().toString(seconds, 'f', 1));
    // Rounding to whole seconds can move a value up a branch: 59.6 becomes 60 and shows "1 min 00
    // s".
    const qint64 s = qint64(std::llround(seconds));
    if (s < 60)
        return tr("%1 s").arg(s);
    if (s < 3600)
        return tr("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    // 7380 s gives "2 h 03 min"; the seconds are dropped.
    return tr("%1 h %2 min").arg(s / 3600).arg((s % 3600) / 60, 2, 10, QLatin1Char('0'));
}
