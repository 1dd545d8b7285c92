/*
 * Classifies event words and writes a ShowEvent as CSV, JSON or a terminal line, all from the same
 * helpers, so every written form agrees. kindOf sorts a word by set membership and falls back to
 * Warning for any word it does not match. csvRow, json and line each pass the time through
 * isoTime, the address through addressText and the duration through duration. jsonLine then reads
 * its values back from json in the order of fieldNames. registerHistoryMetaTypes registers the
 * ShowEvent and MeasurementSample types and their lists with Qt's meta-type system.
 */
#include "showevent.h"

#include "measurementsample.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaType>

namespace {

// The alarm words rated as errors. They are built once on first use and shared by every kindOf
// call.
const QStringList &errorWords()
{
    static const QStringList words = {
        QStringLiteral("outputShorted"),     QStringLiteral("triacShorted"),
        QStringLiteral("phaseLoss"),         QStringLiteral("moduleNotResponding"),
        QStringLiteral("phaseError"),        QStringLiteral("thermistorMissing"),
        QStringLiteral("thermistorShorted"),
    };
    return words;
}

} // namespace

ShowEvent::Kind ShowEvent::kind() const
{
    return kindOf(event);
}

// The tests run in order, so a word in errorWords is an Error before any other test sees it. Any
// word none of them matches falls to Warning, including signalLost, overload and unknown words.
// configSent, configChecked and configCheckFailed all match the config prefix.
ShowEvent::Kind ShowEvent::kindOf(const QString &event)
{
    if (errorWords().contains(event))
        return Kind::Error;
    if (event == QLatin1String("connectionLost") || event == QLatin1String("loginRefused"))
        return Kind::Connection;
    if (event.startsWith(QLatin1String("config")) || event == QLatin1String("errorsCleared"))
        return Kind::Send;
    return Kind::Warning;
}

// The same words, in the same order, as the flag table that deriveStatusChanges walks.
QStringList ShowEvent::alarmWords()
{
    return {QStringLiteral("overload"),         QStringLiteral("outputShorted"),
            QStringLiteral("fuseMissing"),      QStringLiteral("openCircuit"),
            QStringLiteral("triacShorted"),     QStringLiteral("temperatureWarning"),
            QStringLiteral("phaseLoss"),        QStringLiteral("moduleNotResponding"),
            QStringLiteral("phaseError"),       QStringLiteral("thermistorMissing"),
            QStringLiteral("thermistorShorted")};
}

QStringList ShowEvent::eventWords()
{
    return alarmWords() +
           QStringList{QStringLiteral("signalLost"),    QStringLiteral("connectionLost"),
                       QStringLiteral("loginRefused"),  QStringLiteral("configSent"),
                       QStringLiteral("configChecked"), QStringLiteral("configCheckFailed"),
                       QStringLiteral("errorsCleared")};
}

// The IPv4 and IPv4-mapped IPv6 forms of one address compare equal here. Time, state and name are
// ignored, so a cleared event finds the raise it ends.
bool ShowEvent::sameCondition(const ShowEvent &o) const
{
    return address.isEqual(o.address, QHostAddress::TolerantConversion) && event == o.event &&
           place == o.place;
}

bool ShowEvent::operator==(const ShowEvent &o) const
{
    // Two is added to both durations because qFuzzyCompare cannot match a value against zero. The
    // shift maps the unset -1 to 1 and a zero duration to 2.
    return time == o.time && address == o.address && name == o.name && event == o.event &&
           place == o.place && state == o.state && qFuzzyCompare(durationS + 2, o.durationS + 2) &&
           id == o.id && active == o.active;
}

namespace ShowEventText {

QStringList fieldNames()
{
    return {QStringLiteral("time"),      QStringLiteral("address"), QStringLiteral("name"),
            QStringLiteral("event"),     QStringLiteral("place"),   QStringLiteral("state"),
            QStringLiteral("duration_s")};
}

QString csvHeader()
{
    return fieldNames().join(QLatin1Char(','));
}

// Example: a"b is written as "a""b", with its quote doubled and the whole value wrapped in quotes;
// text with no comma, quote or line break passes unchanged.
QString csvField(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// An invalid time gives an empty string. Example: an offset of -12600 seconds is 210 minutes and
// is written -03:30; an offset of 3600 is written +01:00.
QString isoTime(const QDateTime &utc)
{
    if (!utc.isValid())
        return QString();
    // Local time with its offset written out, +00:00 rather than Z, so that
    // every row reads alike.
    const QDateTime local = utc.toLocalTime();
    const int offset = local.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// A negative value means unset. Example: 1.5 prints as 1.500 and trims to 1.5. 10.0 prints as
// 10.000, and the loop stops at the point, so the integral zero stays and 10 remains.
QString duration(double seconds)
{
    if (seconds < 0)
        return QString();
    QString text = QString::number(seconds, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// An IPv4-mapped IPv6 address is written in dotted IPv4 form, so one dimmer reads alike however
// its address arrived.
static QString addressText(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

QString csvRow(const ShowEvent &e)
{
    const QStringList fields = {isoTime(e.time), addressText(e.address), e.name, e.event, e.place,
                                e.state,         duration(e.durationS)};
    QStringList quoted;
    for (const QString &field : fields)
        quoted.append(csvField(field));
    return quoted.join(QLatin1Char(','));
}

// A set duration goes through duration() first, so the number is rounded to three decimals as in
// the CSV. An unset duration is written as JSON null.
QJsonObject json(const ShowEvent &e)
{
    QJsonObject o;
    o.insert(QStringLiteral("time"), isoTime(e.time));
    o.insert(QStringLiteral("address"), addressText(e.address));
    o.insert(QStringLiteral("name"), e.name);
    o.insert(QStringLiteral("event"), e.event);
    o.insert(QStringLiteral("place"), e.place);
    o.insert(QStringLiteral("state"), e.state);
    if (e.durationS >= 0)
        o.insert(QStringLiteral("duration_s"), duration(e.durationS).toDouble());
    else
        o.insert(QStringLiteral("duration_s"), QJsonValue());
    return o;
}

QString jsonLine(const ShowEvent &e)
{
    // Written by hand so that the fields keep their order (time first), as
    // in the CSV; QJsonObject would sort them.
    const QJsonObject o = json(e);
    QStringList members;
    for (const QString &field : fieldNames()) {
        // QJsonDocument serializes only an array or an object, so each value is wrapped in a
        // one-element array and the brackets are cut off. [null] becomes null, and a string keeps
        // its quotes and escaping.
        const QByteArray value =
            QJsonDocument(QJsonArray{o.value(field)}).toJson(QJsonDocument::Compact);
        members.append(QLatin1Char('"') + field + QLatin1String("\":") +
                       QString::fromUtf8(value.mid(1, value.size() - 2)));
    }
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Empty parts are left out. Example: the time, the address, "Rack A", overload, channel 3 and
// raised, joined by spaces. A clear also adds, for instance, after 1.75 s.
QString line(const ShowEvent &e)
{
    QStringList parts = {isoTime(e.time), addressText(e.address)};
    if (!e.name.isEmpty())
        parts.append(QLatin1Char('"') + e.name + QLatin1Char('"'));
    parts.append(e.event);
    if (!e.place.isEmpty())
        parts.append(e.place);
    if (!e.state.isEmpty())
        parts.append(e.state);
    if (e.durationS >= 0)
        parts.append(QStringLiteral("after %1 s").arg(duration(e.durationS)));
    return parts.join(QLatin1Char(' '));
}

} // namespace ShowEventText

void registerHistoryMetaTypes()
{
    qRegisterMetaType<ShowEvent>();
    qRegisterMetaType<QList<ShowEvent>>();
    qRegisterMetaType<MeasurementSample>();
    qRegisterMetaType<QList<MeasurementSample>>();
}
