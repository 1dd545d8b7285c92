// The configuration file document (.cfg707) of a DimmerConfig.

#include "appversion.h"
#include "dimmerconfig.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTime>

#include <cmath>

namespace {

const char DriverType[] = "ZQ707";
const char TimeFormat[] = "hhmmss";

double applicationVersion()
{
    // "2.3.5" is no number, so this gives 0; files carry that value.
    return QString::fromLatin1(Zq707ApplicationVersion).toDouble();
}

QString addressText(const QHostAddress &address)
{
    return address.isNull() ? QString() : address.toString();
}

// A whole number, otherwise 0; the caller truncates it to its field's width.
int number(const QJsonValue &value)
{
    return value.toInt();
}

QString timeText(const SceneTime &time)
{
    // Seconds above 59 make no clock time; QTime then writes the empty text.
    return QTime(time.minutes / 60, time.minutes % 60, time.seconds).toString(TimeFormat);
}

SceneTime timeFromText(const QString &text)
{
    SceneTime result;
    const QTime time = QTime::fromString(text, TimeFormat);
    if (time.isValid()) {
        result.minutes = quint8(time.hour() * 60 + time.minute());
        result.seconds = quint8(time.second());
    }
    return result;
}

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

ChannelConfig channelFromJson(const QJsonObject &object)
{
    ChannelConfig channel;
    channel.merge = number(object.value("merge"));
    channel.curve = number(object.value("curve"));
    channel.preheat = number(object.value("preheat"));
    const QJsonArray offsets = object.value("offsets").toArray();
    for (int i = 0; i < ChannelConfig::OffsetCount; ++i)
        channel.offsets[i] = i < offsets.size() ? quint16(number(offsets.at(i))) : 0;
    channel.maxcurrent = quint8(number(object.value("maxcurrent")));
    channel.maxvoltage = quint8(number(object.value("maxvoltage")));
    channel.dmxlimit = quint8(number(object.value("dmxlimit")));
    channel.precision = quint8(number(object.value("precision")));
    return channel;
}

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

CurveConfig curveFromJson(const QJsonObject &object, int index)
{
    CurveConfig curve = DimmerConfig::defaultCurve(index);
    const QJsonArray values = object.value("values").toArray();
    for (int i = 0; i < values.size() && i < curve.values.size(); ++i)
        curve.values[i] = quint16(number(values.at(i)));
    const QJsonArray setpoints = object.value("setpoints").toArray();
    for (int i = 0; i < setpoints.size() && i < curve.setpoints.size(); ++i) {
        const QJsonObject point = setpoints.at(i).toObject();
        curve.setpoints[i] =
            CurvePoint{quint16(number(point.value("x"))), quint16(number(point.value("y")))};
    }
    return curve;
}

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

SceneConfig sceneFromJson(const QJsonObject &object)
{
    SceneConfig scene;
    scene.intime = timeFromText(object.value("intime").toString());
    scene.durtime = timeFromText(object.value("durtime").toString());
    const QJsonArray levels = object.value("channels").toArray();
    for (int i = 0; i < levels.size() && i < scene.channels.size(); ++i)
        scene.channels[i] = quint8(number(levels.at(i)));
    return scene;
}

QString fileError(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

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

    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool DimmerConfig::fromJson(const QByteArray &bytes, QString &error)
{
    static const char *const requiredKeys[] = {
        "drivertype",    "version",        "name",          "address", "ip",
        "netmask",       "gateway",        "passwords",     "admin",   "expert",
        "user",          "nosignalaction", "nosignalscene", "fancfg",  "lcdcfg",
        "programscenes", "channels",       "artnet",        "curves",
    };

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return false;
    }
    if (document.isNull()) {
        error = fileError(QT_TRANSLATE_NOOP("QObject", "Empty config file"));
        return false;
    }
    const QJsonObject root = document.object();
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
    if (std::floor(root.value("version").toDouble()) != std::floor(applicationVersion())) {
        error = fileError(QT_TRANSLATE_NOOP("QObject", "Different version of config file"));
        return false;
    }

    // Build into a copy so that the record only changes as a whole.
    DimmerConfig read = *this;
    read.name = root.value("name").toString();
    read.admin = root.value("admin").toString();
    read.expert = root.value("expert").toString();
    read.user = root.value("user").toString();
    read.address = QHostAddress(root.value("address").toString());
    read.ip = QHostAddress(root.value("ip").toString());
    read.netmask = QHostAddress(root.value("netmask").toString());
    read.gateway = QHostAddress(root.value("gateway").toString());
    read.passwords = root.value("passwords").toBool();
    read.nosignalaction = quint8(number(root.value("nosignalaction")));
    read.nosignalscene = quint8(number(root.value("nosignalscene")));

    const QJsonObject fan = root.value("fancfg").toObject();
    read.fancfg.mode = quint8(number(fan.value("mode")));
    read.fancfg.min = quint8(number(fan.value("min")));
    read.fancfg.max = quint8(number(fan.value("max")));

    const QJsonObject lcd = root.value("lcdcfg").toObject();
    read.lcdcfg.active = lcd.value("active").toBool();
    read.lcdcfg.saverMin = quint8(number(lcd.value("saverMin")));
    read.lcdcfg.screen = number(lcd.value("screen"));

    read.programscenes.clear();
    const QJsonArray program = root.value("programscenes").toArray();
    for (const QJsonValue &step : program)
        read.programscenes.append(quint8(number(step)));

    // Entries beyond the fixed counts are ignored; entries missing from the
    // file keep the record's values.
    const QJsonArray channelArray = root.value("channels").toArray();
    for (int i = 0; i < channelArray.size() && i < read.channels.size(); ++i)
        read.channels[i] = channelFromJson(channelArray.at(i).toObject());

    const QJsonArray artnetArray = root.value("artnet").toArray();
    for (int i = 0; i < artnetArray.size() && i < read.artnet.size(); ++i) {
        const QJsonObject input = artnetArray.at(i).toObject();
        read.artnet[i].subnet = quint8(number(input.value("subnet")));
        read.artnet[i].port = quint8(number(input.value("port")));
    }

    const QJsonArray curveArray = root.value("curves").toArray();
    for (int i = 0; i < curveArray.size() && i < read.curves.size(); ++i)
        read.curves[i] = curveFromJson(curveArray.at(i).toObject(), i);

    if (root.contains("scenes")) {
        const QJsonArray sceneArray = root.value("scenes").toArray();
        for (int i = 0; i < sceneArray.size() && i < read.scenes.size(); ++i)
            read.scenes[i] = sceneFromJson(sceneArray.at(i).toObject());
    }

    *this = read;
    return true;
}
