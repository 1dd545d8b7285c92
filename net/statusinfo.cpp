/*
 * Converts the dimmer's status records to and from bytes: decodeChannelStates reads the
 * per-channel records, decodeStatus reads the name field and then the readings and error flags,
 * and the encode functions write the same layouts. All numbers are little-endian; lists have fixed
 * counts, padded with zeros when written and read as zero past the end of short data. Default
 * constructors size every list to those counts, so comparisons and indexing see full lists.
 * channelAlarmLevel grades one channel's error flags.
 */
#include "statusinfo.h"

#include "configcodec.h"

#include <QDataStream>

namespace {

// Bytes of the NUL-padded Latin-1 name at the head of a status payload.
constexpr int NameFieldSize = 32;
constexpr int TemperatureCount = 2;
constexpr int PhaseCount = 3;
constexpr int FanCount = 2;
constexpr int ModuleCount = 3;

// Reads `count` values into `list`; values missing at the end of the data read as 0.
template <typename T>
void readList(QDataStream &in, QList<T> &list, int count)
{
    list.clear();
    for (int i = 0; i < count; ++i) {
        // Starts at 0: the list keeps its full count even when the stream has run dry.
        T value = 0;
        in >> value;
        list.append(value);
    }
}

// Writes exactly `count` values; a short list is filled up with zeros.
template <typename T>
void writeList(QDataStream &out, const QList<T> &list, int count)
{
    for (int i = 0; i < count; ++i)
        out << T(i < list.size() ? list.at(i) : T(0));
}

} // namespace

// Every channel starts with InputCount zero inputs, the count decoding reads.
ChannelInfo::ChannelInfo() : inputs(QList<quint16>::fromVector(QVector<quint16>(InputCount, 0))) {}

bool ChannelInfo::operator==(const ChannelInfo &o) const
{
    return output == o.output && inputValue == o.inputValue && fuseOk == o.fuseOk &&
           spare == o.spare && source == o.source && inputs == o.inputs && override == o.override;
}

ErrorFlags::ErrorFlags()
{
    // Each flag list starts at the size decoding fills, all clear.
    const auto zeros = [](int n) { return QList<quint8>::fromVector(QVector<quint8>(n, 0)); };
    overload = zeros(StatusCodec::ChannelCount);
    outputShorted = zeros(StatusCodec::ChannelCount);
    fuseMissing = zeros(StatusCodec::ChannelCount);
    openCircuit = zeros(StatusCodec::ChannelCount);
    triacShorted = zeros(StatusCodec::ChannelCount);
    temperatureWarning = zeros(TemperatureCount);
    phaseLoss = zeros(PhaseCount);
    moduleNotResponding = zeros(ModuleCount);
    phaseError = zeros(PhaseCount);
    thermistorMissing = zeros(TemperatureCount);
    thermistorShorted = zeros(TemperatureCount);
}

bool ErrorFlags::operator==(const ErrorFlags &o) const
{
    return overload == o.overload && outputShorted == o.outputShorted &&
           fuseMissing == o.fuseMissing && openCircuit == o.openCircuit &&
           triacShorted == o.triacShorted && temperatureWarning == o.temperatureWarning &&
           phaseLoss == o.phaseLoss && moduleNotResponding == o.moduleNotResponding &&
           phaseError == o.phaseError && thermistorMissing == o.thermistorMissing &&
           thermistorShorted == o.thermistorShorted && anyError == o.anyError;
}

// Lists are sized as the codec reads and writes them.
StatusInfo::StatusInfo()
    : channels(QList<ChannelInfo>::fromVector(QVector<ChannelInfo>(StatusCodec::ChannelCount)))
    , temperatures(QList<quint16>::fromVector(QVector<quint16>(TemperatureCount, 0)))
    , phaseVoltages(QList<quint16>::fromVector(QVector<quint16>(PhaseCount, 0)))
    , fans(QList<quint8>::fromVector(QVector<quint8>(FanCount, 0)))
{}

bool StatusInfo::operator==(const StatusInfo &o) const
{
    return name == o.name && channels == o.channels && frequency == o.frequency &&
           temperatures == o.temperatures && phaseVoltages == o.phaseVoltages &&
           current == o.current && fans == o.fans && errors == o.errors;
}

QList<ChannelInfo> decodeChannelStates(const QByteArray &payload, int answerSize)
{
    // Only the short answer size selects records without the override field; any other size reads
    // it.
    const bool shortRecords = answerSize == StatusCodec::ShortAnswerSize;
    QDataStream in(payload);
    in.setByteOrder(QDataStream::LittleEndian);

    QList<ChannelInfo> channels;
    for (int i = 0; i < StatusCodec::ChannelCount; ++i) {
        ChannelInfo channel;
        quint8 fuse = 0;
        in >> channel.output >> channel.inputValue >> fuse >> channel.spare >> channel.source;
        // Any non-zero fuse byte counts as intact.
        channel.fuseOk = fuse != 0;
        readList(in, channel.inputs, ChannelInfo::InputCount);
        if (!shortRecords)
            in >> channel.override;
        channels.append(channel);
    }
    return channels;
}

StatusInfo decodeStatus(const QByteArray &payload, const QList<ChannelInfo> &channels)
{
    StatusInfo status;
    status.channels = channels;

    // The name ends at its first NUL; a field with none uses all 32 bytes, and a payload shorter
    // than 32 bytes gives what is there.
    const QByteArray nameField = payload.left(NameFieldSize);
    const int end = nameField.indexOf('\0');
    status.name = QString::fromLatin1(end < 0 ? nameField : nameField.left(end));

    // Readings start right after the name field, whatever the name's length.
    QDataStream in(payload.mid(NameFieldSize));
    in.setByteOrder(QDataStream::LittleEndian);
    in >> status.frequency;
    readList(in, status.temperatures, TemperatureCount);
    readList(in, status.phaseVoltages, PhaseCount);
    in >> status.current;
    readList(in, status.fans, FanCount);

    // Flags come in a fixed order, per channel first, then per sensor, phase and module;
    // encodeStatus writes the same order.
    ErrorFlags &e = status.errors;
    readList(in, e.overload, StatusCodec::ChannelCount);
    readList(in, e.outputShorted, StatusCodec::ChannelCount);
    readList(in, e.fuseMissing, StatusCodec::ChannelCount);
    readList(in, e.openCircuit, StatusCodec::ChannelCount);
    readList(in, e.triacShorted, StatusCodec::ChannelCount);
    readList(in, e.temperatureWarning, TemperatureCount);
    readList(in, e.phaseLoss, PhaseCount);
    readList(in, e.moduleNotResponding, ModuleCount);
    readList(in, e.phaseError, PhaseCount);
    readList(in, e.thermistorMissing, TemperatureCount);
    readList(in, e.thermistorShorted, TemperatureCount);
    in >> e.anyError;
    return status;
}

int channelAlarmLevel(const ErrorFlags &flags, int channel)
{
    // Out-of-range channels count as unset, so channel -1 or ChannelCount gives level 0.
    const auto isSet = [channel](const QList<quint8> &list) {
        return channel >= 0 && channel < list.size() && list.at(channel) != 0;
    };
    // Shorts outrank the rest: a channel with both a missing fuse and a shorted triac reports 2.
    if (isSet(flags.outputShorted) || isSet(flags.triacShorted))
        return 2;
    if (isSet(flags.fuseMissing) || isSet(flags.overload) || isSet(flags.openCircuit))
        return 1;
    return 0;
}

QByteArray encodeChannelStates(const QList<ChannelInfo> &channels, bool shortRecords)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < StatusCodec::ChannelCount; ++i) {
        // Channels past the list's end are written as default records, so the output always holds
        // ChannelCount records.
        const ChannelInfo channel = i < channels.size() ? channels.at(i) : ChannelInfo();
        out << channel.output << channel.inputValue << quint8(channel.fuseOk ? 1 : 0)
            << channel.spare << channel.source;
        writeList(out, channel.inputs, ChannelInfo::InputCount);
        // Short records leave override out, just as decoding does for the short answer size.
        if (!shortRecords)
            out << channel.override;
    }
    return bytes;
}

QByteArray encodeStatus(const StatusInfo &status)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << status.frequency;
    writeList(out, status.temperatures, TemperatureCount);
    writeList(out, status.phaseVoltages, PhaseCount);
    out << status.current;
    writeList(out, status.fans, FanCount);

    const ErrorFlags &e = status.errors;
    writeList(out, e.overload, StatusCodec::ChannelCount);
    writeList(out, e.outputShorted, StatusCodec::ChannelCount);
    writeList(out, e.fuseMissing, StatusCodec::ChannelCount);
    writeList(out, e.openCircuit, StatusCodec::ChannelCount);
    writeList(out, e.triacShorted, StatusCodec::ChannelCount);
    writeList(out, e.temperatureWarning, TemperatureCount);
    writeList(out, e.phaseLoss, PhaseCount);
    writeList(out, e.moduleNotResponding, ModuleCount);
    writeList(out, e.phaseError, PhaseCount);
    writeList(out, e.thermistorMissing, TemperatureCount);
    writeList(out, e.thermistorShorted, TemperatureCount);
    out << e.anyError;
    // encodeNameField supplies the name part that decodeStatus takes off the front.
    return encodeNameField(status.name) + bytes;
}
