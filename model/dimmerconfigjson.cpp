// The configuration file document (.cfg707) of a DimmerConfig.

#include "appversion.h"
#include "dimmerconfig.h"
#include "ipv4address.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace {

// The file's drivertype; fromJson refuses any file whose drivertype differs from this text, so
// writer and reader must share it.
const char DriverType[] = "ZQ707";
// Two digits each of hours, minutes and seconds. SceneTime keeps only minutes, so timeText splits
// them: 75 minutes and 30 seconds become "011530".
const char TimeFormat[] = "hhmmss";

// Written as the file's version; fromJson accepts a file only when the whole-number part of its
// version equals that of this value.
double applicationVersion()
{
    // "2.3.5" is no number, so this gives 0; files carry that value.
    return QString::fromLatin1(Zq707ApplicationVersion).toDouble();
}

QString addressText(const QHostAddress &address)
{
    // A null address is written as empty text, which FileReader::address reads back as the null
    // address, so an unset address survives the round trip.
    return address.isNull() ? QString() : address.toString();
}

QString timeText(const SceneTime &time)
{
    // Seconds above 59 make no clock time; QTime then writes the empty text.
    return QTime(time.minutes / 60, time.minutes % 60, time.seconds).toString(TimeFormat);
}

// These key names must match those FileReader::channel reads. Each field is written as a plain
// JSON number, and the offsets as an array holding all of them.
QJsonObject channelToJson(const ChannelConfig &channel)
{
    QJsonArray offsets;
    for (quint16 offset : channel.offsets)
        offsets.append(offset);
    QJsonObject object;
    object.insert("merge", channel.merge);
    object.insert("curve", channel.curve);
    object.insert("offsets", offsets);
    object.insert("preheat", channel.preheat);
    object.insert("maxcurrent", channel.maxcurrent);
    object.insert("maxvoltage", channel.maxvoltage);
    object.insert("dmxlimit", channel.dmxlimit);
    object.insert("precision", channel.precision);
    return object;
}

// Writes the curve table and its setpoints as {x, y} objects under the keys FileReader::curve
// reads.
QJsonObject curveToJson(const CurveConfig &curve)
{
    QJsonArray values;
    for (quint16 value : curve.values)
        values.append(value);
    QJsonArray setpoints;
    for (const CurvePoint &point : curve.setpoints)
        setpoints.append(QJsonObject{{"x", point.x}, {"y", point.y}});
    return QJsonObject{{"values", values}, {"setpoints", setpoints}};
}

// Scene times go out as "hhmmss" text and levels as numbers. A time whose seconds exceed 59 is
// written empty and reads back as 0:00.
QJsonObject sceneToJson(const SceneConfig &scene)
{
    QJsonArray levels;
    for (quint8 level : scene.channels)
        levels.append(level);
    return QJsonObject{
        {"intime", timeText(scene.intime)},
        {"durtime", timeText(scene.durtime)},
        {"channels", levels},
    };
}

// Translates in the "QObject" context; callers mark their texts with QT_TRANSLATE_NOOP in that
// same context so they are extracted for the catalogue.
QString fileError(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Ranges of the file's numbers. They are the widths and value sets of the
// record's fields, not the narrower ranges the editor offers: a file written
// from any dimmer's configuration must read back.
constexpr qint64 ByteMax = 255;
constexpr qint64 WordMax = 65535;
constexpr qint64 NoSignalActionMax = 5;
constexpr qint64 SceneIndexMax = DimmerConfig::SceneCount - 1;
// MergeMax, CurveTypeMax and PreheatMax are each the last enumerator of their enum, so each bounds
// every value of its enum only while that enumerator stays the highest.
constexpr qint64 MergeMax = ChannelConfig::MERGE_UNIVERSEA_DMX1_SMOOTH;
constexpr qint64 CurveTypeMax = ChannelConfig::CurveUser5;
constexpr qint64 PreheatMax = ChannelConfig::PreheatL10;
constexpr qint64 ArtnetMax = 15;   // sub-net and universe are four bits each
constexpr qint64 OutputMax = 1000; // tenths of a percent
constexpr qint64 PercentMax = 100;
constexpr int SceneMinutesMax = 255; // one byte of minutes

// A number as the file has it: whole numbers without a fraction, others in
// their shortest exact form.
QString numberText(double value)
{
    // The 1e15 bound keeps the cast to qint64 exact. For example, 300.0 gives "300" and 2.5 gives
    // "2.5" rather than a fixed count of decimals.
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Takes the values of one document and remembers the first value that does
// not fit its field, named by its path ("scenes[3].channels[5]"). A value of
// another JSON type reads as 0, false or empty text, as always; a number
// must be whole and inside its field's range, because cutting it to the
// field's width would send a dimmer something else than the file says.
class FileReader
{
public:
    // An error is any non-empty message. Once fail() has run, every later read returns 0, empty or
    // null without checking, and error() names only the first bad value.
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Returns the value as a whole number in 0..max. A non-number (missing key, text, null) gives
    // 0 with no error. For a byte field, 2.5 fails as not whole and 300 fails with "out of range
    // 0..255"; each failure also returns 0.
    qint64 integer(const QJsonValue &value, const QString &key, qint64 max)
    {
        if (!value.isDouble() || failed())
            return 0;
        const double number = value.toDouble();
        if (std::floor(number) != number) {
            fail(QCoreApplication::translate("QObject", "%1: %2 is not a whole number")
                     .arg(key, numberText(number)));
            return 0;
        }
        if (number < 0 || number > double(max)) {
            fail(QCoreApplication::translate("QObject", "%1: %2 is out of range %3..%4")
                     .arg(key, numberText(number))
                     .arg(0)
                     .arg(max));
            return 0;
        }
        return qint64(number);
    }

    // An address field: empty or foreign text is the null address, as it
    // always was, but a text that some parser would take for another form
    // of address ("192.168.1" for 192.168.0.1, "010.0.0.1", an IPv6
    // address) is refused rather than guessed at.
    QHostAddress address(const QJsonValue &value, const QString &key)
    {
        // toString gives empty text for a non-string, so a missing key, a number or null all give
        // the null address without an error.
        const QString text = value.toString();
        if (text.isEmpty() || failed())
            return QHostAddress();
        bool ok = false;
        const QHostAddress strict = parseStrictIPv4(text, &ok);
        if (ok)
            return strict;
        if (!QHostAddress(text).isNull() || !QHostAddress(text.trimmed()).isNull())
            fail(QCoreApplication::translate("QObject", "%1: \"%2\" is not an IPv4 address of four "
                                                        "numbers 0..255")
                     .arg(key, text));
        return QHostAddress();
    }

    // "hhmmss". A text that is no clock time reads as 0:00 (the writer
    // leaves a time with seconds above 59 empty); a clock time beyond the
    // 255 minutes a dimmer keeps is refused.
    SceneTime time(const QJsonValue &value, const QString &key)
    {
        SceneTime result;
        const QString text = value.toString();
        // Anything not exactly six characters long, like the empty text the writer leaves, gives
        // the default-constructed SceneTime with no error.
        if (text.size() != 6 || failed())
            return result;
        int digits[6];
        for (int i = 0; i < 6; ++i) {
            const QChar c = text.at(i);
            // Only ASCII digits pass; a sign, a space or any other character gives the default
            // time without an error.
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return result;
            digits[i] = c.unicode() - '0';
        }
        const int hours = digits[0] * 10 + digits[1];
        const int minutes = digits[2] * 10 + digits[3];
        const int seconds = digits[4] * 10 + digits[5];
        // Minutes or seconds above 59 make no clock time, so they read as the default before any
        // range check.
        if (minutes > 59 || seconds > 59)
            return result;
        // The dimmer keeps hours and minutes as one count of minutes up to 255. "041500" gives 255
        // and reads; "041600" gives 256 and fails, naming the range 000000..041559.
        if (hours * 60 + minutes > SceneMinutesMax) {
            fail(QCoreApplication::translate("QObject", "%1: %2 is out of range %3..%4")
                     .arg(key, text, QStringLiteral("000000"),
                          timeText(SceneTime{quint8(SceneMinutesMax), 59})));
            return result;
        }
        // Hours fold into the minutes, so "011530" gives minutes 75 and seconds 30, the inverse of
        // timeText.
        result.minutes = quint8(hours * 60 + minutes);
        result.seconds = quint8(seconds);
        return result;
    }

    ChannelConfig channel(const QJsonObject &object, const QString &key)
    {
        // Built from a fresh ChannelConfig, not from the record, so a channel object in the file
        // replaces the whole channel and any field it lacks reads as 0.
        ChannelConfig channel;
        channel.merge = int(integer(object.value("merge"), key + ".merge", MergeMax));
        channel.curve = int(integer(object.value("curve"), key + ".curve", CurveTypeMax));
        channel.preheat = int(integer(object.value("preheat"), key + ".preheat", PreheatMax));
        const QJsonArray offsets = object.value("offsets").toArray();
        // Exactly OffsetCount offsets are taken; extra entries in the file are ignored and missing
        // ones read as 0.
        for (int i = 0; i < ChannelConfig::OffsetCount; ++i) {
            channel.offsets[i] =
                i < offsets.size()
                    ? quint16(integer(offsets.at(i), key + QStringLiteral(".offsets[%1]").arg(i),
                                      WordMax))
                    : 0;
        }
        channel.maxcurrent =
            quint8(integer(object.value("maxcurrent"), key + ".maxcurrent", ByteMax));
        channel.maxvoltage =
            quint8(integer(object.value("maxvoltage"), key + ".maxvoltage", ByteMax));
        channel.dmxlimit = quint8(integer(object.value("dmxlimit"), key + ".dmxlimit", ByteMax));
        channel.precision = quint8(integer(object.value("precision"), key + ".precision", ByteMax));
        return channel;
    }

    CurveConfig curve(const QJsonObject &object, int index, const QString &key)
    {
        // Starts from this index's default curve rather than the record's, so values and setpoints
        // the file leaves out keep the defaults. Values are tenths of a percent up to 1000,
        // setpoint x a byte and y a percent.
        CurveConfig curve = DimmerConfig::defaultCurve(index);
        const QJsonArray values = object.value("values").toArray();
        for (int i = 0; i < values.size() && i < curve.values.size(); ++i)
            curve.values[i] = quint16(
                integer(values.at(i), key + QStringLiteral(".values[%1]").arg(i), OutputMax));
        const QJsonArray setpoints = object.value("setpoints").toArray();
        for (int i = 0; i < setpoints.size() && i < curve.setpoints.size(); ++i) {
            const QJsonObject point = setpoints.at(i).toObject();
            const QString pointKey = key + QStringLiteral(".setpoints[%1]").arg(i);
            curve.setpoints[i] =
                CurvePoint{quint16(integer(point.value("x"), pointKey + ".x", ByteMax)),
                           quint16(integer(point.value("y"), pointKey + ".y", PercentMax))};
        }
        return curve;
    }

    SceneConfig scene(const QJsonObject &object, const QString &key)
    {
        // A fresh scene, so a scene object in the file replaces the record's scene, and levels it
        // leaves out keep those of a default-constructed SceneConfig.
        SceneConfig scene;
        scene.intime = time(object.value("intime"), key + ".intime");
        scene.durtime = time(object.value("durtime"), key + ".durtime");
        const QJsonArray levels = object.value("channels").toArray();
        for (int i = 0; i < levels.size() && i < scene.channels.size(); ++i)
            scene.channels[i] = quint8(
                integer(levels.at(i), key + QStringLiteral(".channels[%1]").arg(i), ByteMax));
        return scene;
    }

private:
    // Keeps only the first message, so the error names the earliest bad value in reading order.
    void fail(const QString &error)
    {
        if (m_error.isEmpty())
            m_error = error;
    }

    QString m_error;
};

} // namespace

// Writes every field of the record under the keys fromJson reads, plus drivertype and version;
// each list is written whole and in its stored order.
QByteArray DimmerConfig::toJson() const
{
    QJsonObject root;
    root.insert("drivertype", QString::fromLatin1(DriverType));
    root.insert("version", applicationVersion());
    root.insert("name", name);
    root.insert("address", addressText(address));
    root.insert("ip", addressText(ip));
    root.insert("netmask", addressText(netmask));
    root.insert("gateway", addressText(gateway));
    root.insert("passwords", passwords);
    root.insert("admin", admin);
    root.insert("expert", expert);
    root.insert("user", user);
    root.insert("nosignalaction", nosignalaction);
    root.insert("nosignalscene", nosignalscene);
    root.insert("fancfg",
                QJsonObject{{"mode", fancfg.mode}, {"min", fancfg.min}, {"max", fancfg.max}});
    root.insert("lcdcfg", QJsonObject{{"active", lcdcfg.active},
                                      {"saverMin", lcdcfg.saverMin},
                                      {"screen", lcdcfg.screen}});

    QJsonArray program;
    for (quint8 step : programscenes)
        program.append(step);
    root.insert("programscenes", program);

    QJsonArray channelArray;
    for (const ChannelConfig &channel : channels)
        channelArray.append(channelToJson(channel));
    root.insert("channels", channelArray);

    QJsonArray artnetArray;
    for (const ArtnetConfig &input : artnet)
        artnetArray.append(QJsonObject{{"port", input.port}, {"subnet", input.subnet}});
    root.insert("artnet", artnetArray);

    QJsonArray curveArray;
    for (const CurveConfig &curve : curves)
        curveArray.append(curveToJson(curve));
    root.insert("curves", curveArray);

    QJsonArray sceneArray;
    for (const SceneConfig &scene : scenes)
        sceneArray.append(sceneToJson(scene));
    root.insert("scenes", sceneArray);

    // Indented output keeps the file readable by hand; fromJson does not depend on the layout.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool DimmerConfig::fromJson(const QByteArray &bytes, QString &error)
{
    // "scenes" is not among these keys, so a file without scenes still reads and keeps the
    // record's scenes; the root.contains check further down relies on that.
    static const char *const requiredKeys[] = {
        "drivertype",    "version",        "name",          "address", "ip",
        "netmask",       "gateway",        "passwords",     "admin",   "expert",
        "user",          "nosignalaction", "nosignalscene", "fancfg",  "lcdcfg",
        "programscenes", "channels",       "artnet",        "curves",
    };

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // A syntax error passes Qt's own message on and leaves the record unchanged.
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return false;
    }
    if (document.isNull()) {
        error = fileError(QT_TRANSLATE_NOOP("QObject", "Empty config file"));
        return false;
    }
    // object() gives an empty object when the document holds an array, so such a file fails the
    // key check below.
    const QJsonObject root = document.object();
    // Each listed key must be present, whatever the type of its value; the first absent one stops
    // the read with one general message.
    for (const char *key : requiredKeys) {
        if (!root.contains(QLatin1String(key))) {
            error = fileError(QT_TRANSLATE_NOOP("QObject", "Missing config section."));
            return false;
        }
    }
    if (root.value("drivertype").toString() != QLatin1String(DriverType)) {
        error = fileError(QT_TRANSLATE_NOOP("QObject", "No dimmer config"));
        return false;
    }
    // Only the whole-number parts must match: when applicationVersion() gives 0, a file with
    // version 0.5 reads and one with version 1 does not.
    if (std::floor(root.value("version").toDouble()) != std::floor(applicationVersion())) {
        error = fileError(QT_TRANSLATE_NOOP("QObject", "Different version of config file"));
        return false;
    }

    // Build into a copy so that the record only changes as a whole, and only
    // when every value fits its field.
    DimmerConfig read = *this;
    // Collects the first error of all the reads below. Reads after a failure return 0 or empty,
    // but the code still runs to the end before the check.
    FileReader in;
    // Texts and booleans are taken as they come, without a range check; a value of another type
    // reads as empty or false.
    read.name = root.value("name").toString();
    read.admin = root.value("admin").toString();
    read.expert = root.value("expert").toString();
    read.user = root.value("user").toString();
    read.address = in.address(root.value("address"), QStringLiteral("address"));
    read.ip = in.address(root.value("ip"), QStringLiteral("ip"));
    read.netmask = in.address(root.value("netmask"), QStringLiteral("netmask"));
    read.gateway = in.address(root.value("gateway"), QStringLiteral("gateway"));
    read.passwords = root.value("passwords").toBool();
    // The no-signal action takes the six values 0..5; the scene number is checked only as a byte.
    read.nosignalaction = quint8(in.integer(root.value("nosignalaction"),
                                            QStringLiteral("nosignalaction"), NoSignalActionMax));
    read.nosignalscene =
        quint8(in.integer(root.value("nosignalscene"), QStringLiteral("nosignalscene"), ByteMax));

    const QJsonObject fan = root.value("fancfg").toObject();
    read.fancfg.mode =
        quint8(in.integer(fan.value("mode"), QStringLiteral("fancfg.mode"), ByteMax));
    read.fancfg.min = quint8(in.integer(fan.value("min"), QStringLiteral("fancfg.min"), ByteMax));
    read.fancfg.max = quint8(in.integer(fan.value("max"), QStringLiteral("fancfg.max"), ByteMax));

    const QJsonObject lcd = root.value("lcdcfg").toObject();
    read.lcdcfg.active = lcd.value("active").toBool();
    read.lcdcfg.saverMin =
        quint8(in.integer(lcd.value("saverMin"), QStringLiteral("lcdcfg.saverMin"), ByteMax));
    // The start screen goes to the dimmer as one byte; screens this program
    // has no name for are the dimmer's business.
    read.lcdcfg.screen =
        int(in.integer(lcd.value("screen"), QStringLiteral("lcdcfg.screen"), ByteMax));

    // Unlike the fixed arrays, the program list is replaced by the file's list of any length, and
    // each step must be a scene index in 0..SceneCount-1.
    read.programscenes.clear();
    const QJsonArray program = root.value("programscenes").toArray();
    for (int i = 0; i < program.size(); ++i)
        read.programscenes.append(quint8(
            in.integer(program.at(i), QStringLiteral("programscenes[%1]").arg(i), SceneIndexMax)));

    // Entries beyond the fixed counts are ignored; entries missing from the
    // file keep the record's values.
    const QJsonArray channelArray = root.value("channels").toArray();
    for (int i = 0; i < channelArray.size() && i < read.channels.size(); ++i)
        read.channels[i] =
            in.channel(channelArray.at(i).toObject(), QStringLiteral("channels[%1]").arg(i));

    const QJsonArray artnetArray = root.value("artnet").toArray();
    // Only subnet and port are read, each 0..15; any other field of an ArtnetConfig keeps the
    // record's value.
    for (int i = 0; i < artnetArray.size() && i < read.artnet.size(); ++i) {
        const QJsonObject input = artnetArray.at(i).toObject();
        const QString key = QStringLiteral("artnet[%1]").arg(i);
        read.artnet[i].subnet =
            quint8(in.integer(input.value("subnet"), key + ".subnet", ArtnetMax));
        read.artnet[i].port = quint8(in.integer(input.value("port"), key + ".port", ArtnetMax));
    }

    const QJsonArray curveArray = root.value("curves").toArray();
    for (int i = 0; i < curveArray.size() && i < read.curves.size(); ++i)
        read.curves[i] =
            in.curve(curveArray.at(i).toObject(), i, QStringLiteral("curves[%1]").arg(i));

    // Without the key the record's scenes stay; a value that is not an array reads as an empty
    // array and changes no scene.
    if (root.contains("scenes")) {
        const QJsonArray sceneArray = root.value("scenes").toArray();
        for (int i = 0; i < sceneArray.size() && i < read.scenes.size(); ++i)
            read.scenes[i] =
                in.scene(sceneArray.at(i).toObject(), QStringLiteral("scenes[%1]").arg(i));
    }

    // Nothing is assigned when any value failed, so the record either takes the whole file or
    // stays as it was.
    if (in.failed()) {
        error = in.error();
        return false;
    }
    *this = read;
    return true;
}
