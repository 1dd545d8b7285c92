/*
 * Member-wise value records that a DimmerConfig holds in fixed-count lists: fan settings, one
 * Art-Net input, a curve point, a whole curve, a scene time and a scene. Each defines == and !=
 * over every field, so DimmerConfig's own equality can compare whole lists of them with QList's
 * element-wise ==.
 */
#pragma once

// Small value records that make up a DimmerConfig.

#include <QList>
#include <QtGlobal>

struct FanConfig
{
    quint8 mode = 3; // 1 ON, 2 HYSTYSTERESIS, 3 PROPORTIONAL
    quint8 min = 30;
    quint8 max = 60;

    bool operator==(const FanConfig &o) const { return mode == o.mode && min == o.min && max == o.max; }
    bool operator!=(const FanConfig &o) const { return !(*this == o); }
};

struct ArtnetConfig
{
    quint8 subnet = 0;
    quint8 port = 0;

    bool operator==(const ArtnetConfig &o) const { return subnet == o.subnet && port == o.port; }
    bool operator!=(const ArtnetConfig &o) const { return !(*this == o); }
};

struct CurvePoint
{
    quint16 x = 0; // input level 0..255
    quint16 y = 0; // output in percent 0..100

    bool operator==(const CurvePoint &o) const { return x == o.x && y == o.y; }
    bool operator!=(const CurvePoint &o) const { return !(*this == o); }
};

struct CurveConfig
{
    // defaultCurve appends exactly this many values, one per input level 0..255.
    static constexpr int ValueCount = 256;

    QList<quint16> values; // tenths of a percent per input level 0..255
    // A default curve gets 13 points: one at each of 12 handle positions, plus a second point at
    // input 255.
    QList<CurvePoint> setpoints;

    // Values and set points are both compared, so two curves with the same 256 values but
    // different set points are unequal.
    bool operator==(const CurveConfig &o) const
    {
        return values == o.values && setpoints == o.setpoints;
    }
    bool operator!=(const CurveConfig &o) const { return !(*this == o); }
};

struct SceneTime
{
    quint8 minutes = 0;
    quint8 seconds = 0;

    bool operator==(const SceneTime &o) const
    {
        return minutes == o.minutes && seconds == o.seconds;
    }
    bool operator!=(const SceneTime &o) const { return !(*this == o); }
};

struct SceneConfig
{
    // Equals DimmerConfig::ChannelCount; the constructor gives every scene this many levels, all
    // 0.
    static constexpr int LevelCount = 24;

    SceneConfig();

    QList<quint8> channels; // level per output channel, 0..255
    SceneTime intime;
    SceneTime durtime;

    bool operator==(const SceneConfig &o) const
    {
        return channels == o.channels && intime == o.intime && durtime == o.durtime;
    }
    bool operator!=(const SceneConfig &o) const { return !(*this == o); }
};
