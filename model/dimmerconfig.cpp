/*
 * Builds the default record, its scenes and channels, and the ten built-in curve tables. Also
 * provides the display-name maps for merge modes and resume screens, field-by-field equality, and
 * meta-type registration. The default constructor fills every list to its fixed count.
 */
#include "dimmerconfig.h"

#include <QCoreApplication>
#include <QMetaEnum>

#include <iterator>

SceneConfig::SceneConfig()
{
    for (int i = 0; i < LevelCount; ++i)
        channels.append(0);
}

// Every offset starts at the channel's own number, so ChannelConfig(5) patches to 5 in all
// OffsetCount slots.
ChannelConfig::ChannelConfig(int number)
{
    for (int i = 0; i < OffsetCount; ++i)
        offsets.append(quint16(number));
}

bool ChannelConfig::operator==(const ChannelConfig &other) const
{
    return merge == other.merge && curve == other.curve && offsets == other.offsets &&
           preheat == other.preheat && maxcurrent == other.maxcurrent &&
           maxvoltage == other.maxvoltage && dmxlimit == other.dmxlimit &&
           precision == other.precision;
}

DimmerConfig::DimmerConfig()
    : address(QHostAddress::LocalHost)
    , name(QStringLiteral("Zq707 dimmer"))
    , admin(QStringLiteral("5937"))
    , expert(QStringLiteral("7152"))
    , user(QStringLiteral("8264"))
    , ip(QStringLiteral("2.0.0.2"))
    , netmask(QStringLiteral("255.0.0.0"))
    , gateway(QStringLiteral("2.0.0.1"))
{
    for (int i = 0; i < ReservedCount; ++i)
        reserved.append(0);
    for (int i = 0; i < SceneCount; ++i)
        scenes.append(SceneConfig());
    // The default program has a single step, 0.
    programscenes.append(0);
    for (int i = 0; i < ArtnetCount; ++i) {
        ArtnetConfig input;
        // Inputs 0, 1 and 2 get ports 0, 1 and 2, all with subnet 0.
        input.port = quint8(i);
        artnet.append(input);
    }
    for (int i = 1; i <= ChannelCount; ++i)
        channels.append(ChannelConfig(i));
    // The curve index is passed as the curve type, so curve i is the built-in shape numbered i.
    for (int i = 0; i < CurveCount; ++i)
        curves.append(defaultCurve(i));
}

void DimmerConfig::setScene(int index, const SceneConfig &scene)
{
    // An out-of-range index leaves the record unchanged.
    if (index < 0 || index >= scenes.size())
        return;
    SceneConfig &target = scenes[index];
    target.channels = scene.channels;
    target.intime = scene.intime;
    target.durtime = scene.durtime;
}

// Values are in tenths of a percent, and set points hold whole percents truncated from them. For
// the linear curve, the handle at 139 gives 139000/255 = 545, so the point is (139, 54).
CurveConfig DimmerConfig::defaultCurve(int type)
{
    // Positions of the editing handles; the last one is appended twice.
    static const int handlePositions[] = {0, 23, 46, 69, 92, 115, 139, 162, 185, 208, 231, 255};

    CurveConfig curve;
    int handle = 0;
    int v = 0;
    for (int i = 0; i < CurveConfig::ValueCount; ++i) {
        switch (type) {
        case ChannelConfig::CurveLogarythmic: {
            const int s = 255 - i;
            // At i = 0, s = 255: 65025000/65025 = 1000, and 255*1000/255 = 1000, so v = 0. At i =
            // 255, s = 0 and v = 1000.
            v = 1000 - (s * ((s * s * 1000) / 65025)) / 255;
            break;
        }
        case ChannelConfig::CurveExponential:
            // 65035 rather than 65025: the top value is 999, as the device has it.
            v = (i * ((i * i * 1000) / 65035)) / 255;
            break;
        case ChannelConfig::CurveOnOff:
            // Inputs 0..127 give 0 and inputs 128..255 give 1000.
            v = i < 128 ? 0 : 1000;
            break;
        case ChannelConfig::CurveReversed:
            v = 1000 - (1000 * i) / 255;
            break;
        default: // linear and the user curves
            // Integer division truncates: i = 128 gives 128000/255 = 501.
            v = (i * 1000) / 255;
            break;
        }
        curve.values.append(quint16(v));
        // The handle positions rise, so each matches once, and the bound check stops lookups after
        // the twelfth.
        if (handle < int(std::size(handlePositions)) && handlePositions[handle] == i) {
            curve.setpoints.append(CurvePoint{quint16(i), quint16(v / 10)});
            ++handle;
        }
    }
    // After the loop, v holds the value for input 255. This repeats the point that the final
    // handle already added.
    curve.setpoints.append(CurvePoint{255, quint16(v / 10)});
    return curve;
}

// QT_TRANSLATE_NOOP only marks the strings for extraction; they are translated at each call, so
// the map's keys follow the current language. QMap orders the keys alphabetically, not by merge
// value.
QMap<QString, int> DimmerConfig::mergeModeNames()
{
    static const struct
    {
        const char *name;
        int value;
    } table[] = {
        {QT_TRANSLATE_NOOP("QObject", "LAST"), ChannelConfig::MERGE_LAST},
        {QT_TRANSLATE_NOOP("QObject", "HIGH"), ChannelConfig::MERGE_HIGH},
        {QT_TRANSLATE_NOOP("QObject", "ALWAYS ON"), ChannelConfig::MERGE_ALWAYS_ON},
        {QT_TRANSLATE_NOOP("QObject", "DMX1"), ChannelConfig::MERGE_DMX1},
        {QT_TRANSLATE_NOOP("QObject", "DMX2"), ChannelConfig::MERGE_DMX2},
        {QT_TRANSLATE_NOOP("QObject", "UNIVERSE 1"), ChannelConfig::MERGE_UNIVERSA},
        {QT_TRANSLATE_NOOP("QObject", "UNIVERSE 2"), ChannelConfig::MERGE_UNIVERSB},
        {QT_TRANSLATE_NOOP("QObject", "UNIVERSE 3"), ChannelConfig::MERGE_UNIVERSC},
        {QT_TRANSLATE_NOOP("QObject", "is DMX1/DMX2"), ChannelConfig::MERGE_ISA},
        {QT_TRANSLATE_NOOP("QObject", "is DMX2/DMX1"), ChannelConfig::MERGE_ISB},
        {QT_TRANSLATE_NOOP("QObject", "is DMX1/DMX2 CAPTURE"), ChannelConfig::MERGE_ISA_SMOOTH},
        {QT_TRANSLATE_NOOP("QObject", "is DMX2/DMX1 CAPTURE"), ChannelConfig::MERGE_ISB_SMOOTH},
        {QT_TRANSLATE_NOOP("QObject", "is DMX1/UNVRS 1"), ChannelConfig::MERGE_DMX1_UNIVERSEA},
        {QT_TRANSLATE_NOOP("QObject", "is DMX1/UNVRS1 CAPT."),
         ChannelConfig::MERGE_DMX1_UNIVERSEA_SMOOTH},
        {QT_TRANSLATE_NOOP("QObject", "is UNVRS 1/DMX1"), ChannelConfig::MERGE_UNIVERSEA_DMX1},
        {QT_TRANSLATE_NOOP("QObject", "is UNVRS 1/DMX1 CAPT."),
         ChannelConfig::MERGE_UNIVERSEA_DMX1_SMOOTH},
    };

    QMap<QString, int> names;
    for (const auto &entry : table)
        names.insert(QCoreApplication::translate("QObject", entry.name), entry.value);
    return names;
}

QMap<QString, int> DimmerConfig::resumeScreenNames()
{
    QMap<QString, int> names;
    const QMetaObject &meta = LcdConfig::staticMetaObject;
    const int index = meta.indexOfEnumerator("ResumeScreen");
    // If LcdConfig does not register ResumeScreen with its meta-object, the lookup fails and an
    // empty map is returned.
    if (index < 0)
        return names;
    const QMetaEnum screens = meta.enumerator(index);
    for (int i = 0; i < screens.keyCount(); ++i)
        names.insert(QString::fromLatin1(screens.key(i)), screens.value(i));
    return names;
}

bool DimmerConfig::operator==(const DimmerConfig &other) const
{
    // Every field is compared, including address and reserved. Two records that differ only in
    // where they were reached are therefore unequal here, even though ConfigComparison reports no
    // difference for them.
    return address == other.address && name == other.name && passwords == other.passwords &&
           admin == other.admin && expert == other.expert && user == other.user &&
           reserved == other.reserved && ip == other.ip && netmask == other.netmask &&
           gateway == other.gateway && fancfg == other.fancfg && scenes == other.scenes &&
           lcdcfg == other.lcdcfg && programscenes == other.programscenes &&
           nosignalaction == other.nosignalaction && nosignalscene == other.nosignalscene &&
           artnet == other.artnet && channels == other.channels && curves == other.curves;
}

void registerConfigMetaTypes()
{
    // The name lets queued signal connections copy DimmerConfig values between threads by that
    // type name.
    qRegisterMetaType<DimmerConfig>("DimmerConfig");
}
