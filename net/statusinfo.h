#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// Live state of one output channel.
struct ChannelInfo
{
    static constexpr int InputCount = 8;

    ChannelInfo();

    quint16 output = 0; // tenths of a percent
    quint16 inputValue = 0;
    bool fuseOk = true;
    quint16 spare = 0;
    quint8 source = 0; // a ChannelConfig::InputSource value
    QList<quint16> inputs; // per input source DMX1..Nosignal
    quint8 override = 0;

    bool operator==(const ChannelInfo &o) const;
    bool operator!=(const ChannelInfo &o) const { return !(*this == o); }
};

// Alarm flags of one dimmer; non-zero = set.
struct ErrorFlags
{
    ErrorFlags();

    QList<quint8> overload;           // 24, warning
    QList<quint8> outputShorted;      // 24, error
    QList<quint8> fuseMissing;        // 24, warning
    QList<quint8> openCircuit;        // 24, warning
    QList<quint8> triacShorted;       // 24, error
    QList<quint8> temperatureWarning; // 2
    QList<quint8> phaseLoss;          // 3
    QList<quint8> moduleNotResponding; // 3
    QList<quint8> phaseError;         // 3
    QList<quint8> thermistorMissing;  // 2
    QList<quint8> thermistorShorted;  // 2
    quint8 anyError = 0;

    bool operator==(const ErrorFlags &o) const;
    bool operator!=(const ErrorFlags &o) const { return !(*this == o); }
};

// Live state of one dimmer, as one status poll reports it.
struct StatusInfo
{
    StatusInfo();

    QString name;
    QList<ChannelInfo> channels; // 24
    quint16 frequency = 0;       // tenths of a hertz
    QList<quint16> temperatures; // 2, tenths of a degree Celsius
    QList<quint16> phaseVoltages; // 3, volts
    quint16 current = 0;         // tenths of an ampere
    QList<quint8> fans;          // 2, 1 = running
    ErrorFlags errors;

    bool operator==(const StatusInfo &o) const;
    bool operator!=(const StatusInfo &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(StatusInfo)

namespace StatusCodec {
constexpr int ChannelCount = 24;
constexpr int LongRecordSize = 25;
constexpr int ShortRecordSize = 24;
constexpr int ShortAnswerSize = 4 + ChannelCount * ShortRecordSize; // 580
constexpr int LongAnswerSize = 4 + ChannelCount * LongRecordSize;   // 604
constexpr int StatusBlockSize = 184;
} // namespace StatusCodec

// 24 channel records; the layout follows the total answer size (580 = short records).
QList<ChannelInfo> decodeChannelStates(const QByteArray &payload, int answerSize);
StatusInfo decodeStatus(const QByteArray &payload, const QList<ChannelInfo> &channels);
// 2 error, 1 warning, 0 none, for channel index 0..23.
int channelAlarmLevel(const ErrorFlags &flags, int channel);

// The device side of the same blocks, as a dimmer sends them.
QByteArray encodeChannelStates(const QList<ChannelInfo> &channels, bool shortRecords = false);
QByteArray encodeStatus(const StatusInfo &status); // 184 bytes
