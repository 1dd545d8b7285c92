#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One happening of a show, as the show log keeps it: an alarm raised or
// cleared, a lost signal, a lost connection, a refused log-in, a send and
// its check, errors cleared. The same record goes to the store, the window,
// the CSV and JSON exports and the headless client.
struct ShowEvent
{
    enum class Kind { Error, Warning, Connection, Send };

    QDateTime time;       // UTC
    QHostAddress address; // the dimmer
    QString name;         // the dimmer's name (label) when known
    // A stable English word: the status record's flag names for alarms
    // (overload, outputShorted, fuseMissing, openCircuit, triacShorted,
    // temperatureWarning, phaseLoss, moduleNotResponding, phaseError,
    // thermistorMissing, thermistorShorted), signalLost, connectionLost,
    // loginRefused, configSent, configChecked, configCheckFailed, errorsCleared.
    QString event;
    QString place;         // "channel N", "phase N", "module N", "sensor N" (1-based) or ""
    QString state;         // "raised", "cleared" or "" for a single happening
    double durationS = -1; // set (>= 0) on a "cleared" event, else -1
    qint64 id = 0;         // row id in the store, 0 before it is stored
    // Only for a "raised" event read from the store: not cleared yet.
    bool active = false;

    // Error or Warning as the status record rates the flag (outputShorted,
    // triacShorted, phaseLoss, moduleNotResponding, phaseError,
    // thermistorMissing, thermistorShorted are errors; overload, fuseMissing,
    // openCircuit, temperatureWarning, signalLost are warnings);
    // connectionLost and loginRefused are Connection; config* and
    // errorsCleared are Send.
    Kind kind() const;
    static Kind kindOf(const QString &event);
    // Every event word, in the order above.
    static QStringList eventWords();
    static QStringList alarmWords(); // the status record's flags alone

    bool isRaised() const { return state == QLatin1String("raised"); }
    bool isCleared() const { return state == QLatin1String("cleared"); }
    // Same condition (dimmer, event and place): a clear matches its raise.
    bool sameCondition(const ShowEvent &o) const;

    bool operator==(const ShowEvent &o) const;
    bool operator!=(const ShowEvent &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(ShowEvent)
Q_DECLARE_METATYPE(QList<ShowEvent>)

// The written forms of an event, shared by the window's export and the
// headless client. Times are ISO 8601 with the local offset
// (2026-03-14T21:05:07.250+01:00); durations in seconds with up to three
// decimals, empty when not set.
namespace ShowEventText {
// time,address,name,event,place,state,duration_s
QStringList fieldNames();
QString csvHeader();                    // the field names, comma-separated, no line end
QString csvRow(const ShowEvent &e);     // one RFC 4180 record, no line end
QString csvField(const QString &value); // quoted when it must be
QJsonObject json(const ShowEvent &e);
QString jsonLine(const ShowEvent &e); // compact, no line end
// One line for a person reading a terminal.
QString line(const ShowEvent &e);
QString isoTime(const QDateTime &utc); // local time with its offset
QString duration(double seconds);      // "" when < 0
} // namespace ShowEventText

// Registers ShowEvent, QList<ShowEvent> and MeasurementSample lists for
// queued connections; safe to call more than once.
void registerHistoryMetaTypes();
