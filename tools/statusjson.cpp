/*
 * Turns a StatusInfo, with its channels and error flags, into a JSON object, a single
 * tab-separated line or a multi-line key and value text. The JSON side nests channelInfoToJson and
 * errorFlagsToJson under statusInfoToJson and writes every numeric list through numbers. The two
 * text forms share the tenths, plain and joined formatters and list alarms through setChannels.
 * They pass the name through escapeControlCharacters so it cannot add lines or tab fields.
 */
#include "statusjson.h"

#include "textescape.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// Each element is cast to int before it is appended, so a list of quint8 flags such as {0, 1}
// becomes the JSON array [0, 1] rather than booleans; an empty list gives an empty array.
template <typename T>
QJsonArray numbers(const QList<T> &values)
{
    QJsonArray array;
    for (const T value : values)
        array.append(int(value));
    return array;
}

// Reads the value as a count of tenths and always prints one decimal: 503 gives "50.3", 0 gives
// "0.0" and -5 gives "-0.5".
QString tenths(int value)
{
    return QString::number(value / 10.0, 'f', 1);
}

// Runs each element through the given formatter, plain or tenths, and separates the results by
// single spaces, so voltages {230, 231, 229} with plain give "230 231 229"; an empty list gives an
// empty string.
template <typename T>
QString joined(const QList<T> &values, QString (*format)(int))
{
    QStringList parts;
    for (const T value : values)
        parts.append(format(int(value)));
    return parts.join(QLatin1Char(' '));
}

QString plain(int value)
{
    return QString::number(value);
}

// Channel numbers (1-based) whose flag is set.
QStringList setChannels(const QList<quint8> &flags)
{
    QStringList channels;
    // Any nonzero flag counts as set: {0, 2, 1} gives "2" and "3", and an empty list gives no
    // channels.
    for (int i = 0; i < flags.size(); ++i) {
        if (flags.at(i))
            channels.append(QString::number(i + 1));
    }
    return channels;
}

} // namespace

QJsonObject channelInfoToJson(const ChannelInfo &channel)
{
    return QJsonObject{
        {QStringLiteral("output"), int(channel.output)},
        {QStringLiteral("inputValue"), int(channel.inputValue)},
        {QStringLiteral("fuseOk"), channel.fuseOk},
        {QStringLiteral("spare"), int(channel.spare)},
        {QStringLiteral("source"), int(channel.source)},
        {QStringLiteral("inputs"), numbers(channel.inputs)},
        {QStringLiteral("override"), int(channel.override)},
    };
}

QJsonObject errorFlagsToJson(const ErrorFlags &flags)
{
    return QJsonObject{
        {QStringLiteral("overload"), numbers(flags.overload)},
        {QStringLiteral("outputShorted"), numbers(flags.outputShorted)},
        {QStringLiteral("fuseMissing"), numbers(flags.fuseMissing)},
        {QStringLiteral("openCircuit"), numbers(flags.openCircuit)},
        {QStringLiteral("triacShorted"), numbers(flags.triacShorted)},
        {QStringLiteral("temperatureWarning"), numbers(flags.temperatureWarning)},
        {QStringLiteral("phaseLoss"), numbers(flags.phaseLoss)},
        {QStringLiteral("moduleNotResponding"), numbers(flags.moduleNotResponding)},
        {QStringLiteral("phaseError"), numbers(flags.phaseError)},
        {QStringLiteral("thermistorMissing"), numbers(flags.thermistorMissing)},
        {QStringLiteral("thermistorShorted"), numbers(flags.thermistorShorted)},
        {QStringLiteral("anyError"), int(flags.anyError)},
    };
}

QJsonObject statusInfoToJson(const StatusInfo &status)
{
    QJsonArray channels;
    for (const ChannelInfo &channel : status.channels)
        channels.append(channelInfoToJson(channel));
    // Channels become an array of objects in their stored order, so array index 0 is channel 1 of
    // the text forms.
    return QJsonObject{
        {QStringLiteral("name"), status.name},
        {QStringLiteral("channels"), channels},
        {QStringLiteral("frequency"), int(status.frequency)},
        {QStringLiteral("temperatures"), numbers(status.temperatures)},
        {QStringLiteral("phaseVoltages"), numbers(status.phaseVoltages)},
        {QStringLiteral("current"), int(status.current)},
        {QStringLiteral("fans"), numbers(status.fans)},
        {QStringLiteral("errors"), errorFlagsToJson(status.errors)},
    };
}

namespace {

// The alarms of a status as "overload 3,4; phaseLoss 1", or "none".
QString alarmList(const ErrorFlags &e)
{
    QStringList alarms;
    // Adds a "name channels" entry only when at least one channel of that list is set, so flags
    // with no set channel leave no trace; the call order below fixes the order of the entries.
    const auto channelFlags = [&alarms](const char *name, const QList<quint8> &flags) {
        const QStringList channels = setChannels(flags);
        if (!channels.isEmpty())
            alarms.append(QStringLiteral("%1 %2").arg(QLatin1String(name), channels.join(',')));
    };
    channelFlags("overload", e.overload);
    channelFlags("outputShorted", e.outputShorted);
    channelFlags("fuseMissing", e.fuseMissing);
    channelFlags("openCircuit", e.openCircuit);
    channelFlags("triacShorted", e.triacShorted);
    channelFlags("temperatureWarning", e.temperatureWarning);
    channelFlags("phaseLoss", e.phaseLoss);
    channelFlags("moduleNotResponding", e.moduleNotResponding);
    channelFlags("phaseError", e.phaseError);
    channelFlags("thermistorMissing", e.thermistorMissing);
    channelFlags("thermistorShorted", e.thermistorShorted);
    return alarms.isEmpty() ? QStringLiteral("none") : alarms.join(QStringLiteral("; "));
}

} // namespace

QString statusInfoToLine(const StatusInfo &status)
{
    QStringList outputs;
    for (const ChannelInfo &c : status.channels)
        outputs.append(tenths(c.output));
    // The name is the only free text and is escaped first, so a tab or line feed in it cannot
    // shift the later fields. Frequency, temperatures, current and outputs are tenths, so a
    // frequency of 500 prints "50.0 Hz"; voltages and fans print as plain integers.
    return QStringList{escapeControlCharacters(status.name),
                       tenths(status.frequency) + QStringLiteral(" Hz"),
                       joined(status.phaseVoltages, plain) + QStringLiteral(" V"),
                       joined(status.temperatures, tenths) + QStringLiteral(" C"),
                       tenths(status.current) + QStringLiteral(" A"),
                       QStringLiteral("fans ") + joined(status.fans, plain),
                       QStringLiteral("alarms ") + alarmList(status.errors),
                       QStringLiteral("outputs ") + outputs.join(QLatin1Char(' '))}
        .join(QLatin1Char('\t'));
}

QString statusInfoToText(const StatusInfo &status)
{
    QString text;
    // Each line is a key, a tab and the value; the escaped name stays on its own line.
    text += QStringLiteral("name\t%1\n").arg(escapeControlCharacters(status.name));
    text += QStringLiteral("frequency\t%1 Hz\n").arg(tenths(status.frequency));
    text += QStringLiteral("phaseVoltages\t%1 V\n").arg(joined(status.phaseVoltages, plain));
    text += QStringLiteral("temperatures\t%1 C\n").arg(joined(status.temperatures, tenths));
    text += QStringLiteral("current\t%1 A\n").arg(tenths(status.current));
    text += QStringLiteral("fans\t%1\n").arg(joined(status.fans, plain));

    const ErrorFlags &e = status.errors;
    QStringList alarms;
    // Builds the same alarm entries, in the same order, as alarmList; here anyError, as 0 or 1, is
    // written just before the alarms line.
    const auto channelFlags = [&alarms](const char *name, const QList<quint8> &flags) {
        const QStringList channels = setChannels(flags);
        if (!channels.isEmpty())
            alarms.append(QStringLiteral("%1 %2").arg(QLatin1String(name), channels.join(',')));
    };
    channelFlags("overload", e.overload);
    channelFlags("outputShorted", e.outputShorted);
    channelFlags("fuseMissing", e.fuseMissing);
    channelFlags("openCircuit", e.openCircuit);
    channelFlags("triacShorted", e.triacShorted);
    channelFlags("temperatureWarning", e.temperatureWarning);
    channelFlags("phaseLoss", e.phaseLoss);
    channelFlags("moduleNotResponding", e.moduleNotResponding);
    channelFlags("phaseError", e.phaseError);
    channelFlags("thermistorMissing", e.thermistorMissing);
    channelFlags("thermistorShorted", e.thermistorShorted);
    text += QStringLiteral("anyError\t%1\n").arg(int(e.anyError));
    text += QStringLiteral("alarms\t%1\n")
                .arg(alarms.isEmpty() ? QStringLiteral("none") : alarms.join(QStringLiteral("; ")));

    // A header row, then one row per channel numbered from 1; output is shown in tenths with a
    // percent sign, so 755 gives "75.5 %", and fuseOk becomes 1 or 0.
    text += QStringLiteral("channel\toutput\tsource\tfuseOk\toverride\n");
    for (int i = 0; i < status.channels.size(); ++i) {
        const ChannelInfo &c = status.channels.at(i);
        text += QStringLiteral("%1\t%2 %\t%3\t%4\t%5\n")
                    .arg(i + 1)
                    .arg(tenths(c.output))
                    .arg(int(c.source))
                    .arg(c.fuseOk ? 1 : 0)
                    .arg(int(c.override));
    }
    return text;
}
