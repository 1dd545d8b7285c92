#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>

// Settings of one output channel: patch, merge mode, curve, preheat and limits.
class ChannelConfig
{
    Q_GADGET
public:
    enum InputSource {
        DMX1 = 0,
        DMX2 = 1,
        Artnet1 = 2,
        Artnet2 = 3,
        Artnet3 = 4,
        Analog = 5,
        AlwaysOn = 6,
        Nosignal = 7,
        Total = 8
    };
    Q_ENUM(InputSource)

    enum Merge {
        MERGE_LAST = 0,
        MERGE_HIGH = 1,
        MERGE_ALWAYS_ON = 2,
        MERGE_DMX1 = 3,
        MERGE_DMX2 = 4,
        MERGE_UNIVERSA = 5,
        MERGE_UNIVERSB = 6,
        MERGE_UNIVERSC = 7,
        MERGE_ANALOG = 8,
        MERGE_ISA = 9,
        MERGE_ISB = 10,
        MERGE_ISA_SMOOTH = 11,
        MERGE_ISB_SMOOTH = 12,
        MERGE_DMX1_UNIVERSEA = 13,
        MERGE_DMX1_UNIVERSEA_SMOOTH = 14,
        MERGE_UNIVERSEA_DMX1 = 15,
        MERGE_UNIVERSEA_DMX1_SMOOTH = 16
    };
    Q_ENUM(Merge)

    enum CurveType {
        CurveLogarythmic = 0,
        CurveLinear = 1,
        CurveExponential = 2,
        CurveOnOff = 3,
        CurveReversed = 4,
        CurveUser1 = 5,
        CurveUser2 = 6,
        CurveUser3 = 7,
        CurveUser4 = 8,
        CurveUser5 = 9
    };
    Q_ENUM(CurveType)

    enum Preheat {
        PreheatL1 = 0,
        PreheatL2 = 1,
        PreheatL3 = 2,
        PreheatL4 = 3,
        PreheatL5 = 4,
        PreheatL6 = 5,
        PrehaetL7 = 6, // the device firmware's own spelling, kept for name look-ups
        PreheatL8 = 7,
        PreheatL9 = 8,
        PreheatL10 = 9
    };
    Q_ENUM(Preheat)

    // Patch numbers per channel: one per input source DMX1..Analog.
    static constexpr int OffsetCount = 6;

    // A channel whose six patch numbers all point at input channel `number`.
    explicit ChannelConfig(int number = 1);

    int merge = MERGE_DMX1;
    int curve = CurveLinear;
    QList<quint16> offsets;
    int preheat = 0;
    quint8 maxcurrent = 16;
    quint8 maxvoltage = 100;
    quint8 dmxlimit = 255;
    quint8 precision = 0;

    bool operator==(const ChannelConfig &other) const;
    bool operator!=(const ChannelConfig &other) const { return !(*this == other); }
};
