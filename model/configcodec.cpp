/*
 * Converts a DimmerConfig to and from the byte blocks exchanged with a dimmer: one general block,
 * scene blocks of 32 scenes each, a program block and one block per curve. Each encoder writes its
 * fields through a little-endian QDataStream into a fresh QByteArray, and the matching decoder
 * reads the same fields in the same order, so a change to the order on one side must be made on
 * the other too. The scene and curve encoders put a leading index byte before the payload, and
 * their decoders take replies without one. Every decoder checks the reply's size before it writes
 * anything into `config`, and returns false when it refuses the data.
 */
#include "configcodec.h"

#include <algorithm>

#include <QDataStream>
#include <QIODevice>

using namespace ConfigCodec;

namespace {

void writeAddress(QDataStream &out, const QHostAddress &address)
{
    const quint32 value = address.toIPv4Address();
    out << quint8(value >> 24) << quint8(value >> 16) << quint8(value >> 8) << quint8(value);
}

QHostAddress readAddress(QDataStream &in)
{
    quint8 a = 0, b = 0, c = 0, d = 0;
    in >> a >> b >> c >> d;
    // Rebuilds the address from dotted text in the same octet order writeAddress uses, so a round
    // trip gives back the same IPv4 address.
    return QHostAddress(QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d));
}

void writeTime(QDataStream &out, const SceneTime &time)
{
    out << time.minutes << time.seconds;
}

SceneTime readTime(QDataStream &in)
{
    SceneTime time;
    in >> time.minutes >> time.seconds;
    return time;
}

quint8 readByte(QDataStream &in)
{
    // Starts at 0 so the returned value is defined even if the stream has run out.
    quint8 value = 0;
    in >> value;
    return value;
}

quint16 readWord(QDataStream &in)
{
    quint16 value = 0;
    in >> value;
    return value;
}

// Password as sent in the general block: text that passwordValue refuses goes out as 0.
quint16 wirePassword(const QString &text)
{
    quint16 value = 0;
    passwordValue(text, value);
    return value;
}

} // namespace

// Returns exactly NameBytes bytes, cutting a longer name and padding a shorter one with NULs, so a
// name that fills the field carries no terminating NUL.
QByteArray encodeNameField(const QString &text)
{
    // toLatin1() turns characters outside Latin-1 into '?'.
    return text.toLatin1().leftJustified(DimmerConfig::NameBytes, '\0', true);
}

bool passwordValue(const QString &text, quint16 &value)
{
    // Plain digits only: QString::toUInt would also take a sign or blanks,
    // which a dimmer's keypad cannot produce.
    const bool digits = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool ok = false;
    // Examples: "0050" gives 50; "70000" passes the digit test but fails the 16-bit check below; a
    // digit string too long for uint leaves ok false from toUInt.
    const uint number = digits ? text.toUInt(&ok, 10) : 0;
    // A number past 16 bits is no password of the dimmer's: its low bits would
    // silently give another one.
    ok = ok && number <= 0xFFFFu;
    // The value is set to 0 on every failure, so callers that ignore the result still get a
    // defined number.
    value = ok ? quint16(number) : 0;
    return ok;
}

QByteArray encodeGeneralBlock(const DimmerConfig &config)
{
    QByteArray bytes;
    bytes.reserve(GeneralBlockSize);
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Little-endian applies to the multi-byte fields such as patch numbers and passwords;
    // addresses are written byte by byte.
    out.setByteOrder(QDataStream::LittleEndian);

    out << config.nosignalaction << config.nosignalscene;
    writeAddress(out, config.ip);
    writeAddress(out, config.netmask);
    writeAddress(out, config.gateway);
    // The layout is fixed: missing list entries go out as zeros.
    for (int i = 0; i < DimmerConfig::ArtnetCount; ++i) {
        const ArtnetConfig input = config.artnet.value(i);
        out << input.port << input.subnet;
    }
    for (int i = 0; i < DimmerConfig::ChannelCount; ++i) {
        const ChannelConfig channel = config.channels.value(i);
        // Each channel entry is ChannelEntrySize bytes: merge and curve (2), six 16-bit patch
        // numbers (12), then preheat, current, voltage, limit and precision (5), 19 in all. The
        // int fields keep only their low 8 bits.
        out << quint8(channel.merge) << quint8(channel.curve);
        for (int k = 0; k < ChannelConfig::OffsetCount; ++k)
            out << channel.offsets.value(k);
        out << quint8(channel.preheat) << channel.maxcurrent << channel.maxvoltage
            << channel.dmxlimit << channel.precision;
    }
    out << config.fancfg.mode << config.fancfg.max << config.fancfg.min;
    out << quint8(config.lcdcfg.active ? 1 : 0) << config.lcdcfg.saverMin
        << quint8(config.lcdcfg.screen);
    out << quint8(config.passwords ? 1 : 0);
    out << wirePassword(config.admin) << wirePassword(config.user) << wirePassword(config.expert);
    for (int i = 0; i < DimmerConfig::ReservedCount; ++i)
        out << quint8(0);
    // Written raw, so no length prefix comes before it, unlike QDataStream's operator<< for a
    // QByteArray.
    out.writeRawData(encodeNameField(config.name).constData(), DimmerConfig::NameBytes);
    return bytes;
}

bool decodeGeneralBlock(const QByteArray &bytes, DimmerConfig &config)
{
    // Size is checked before any field of `config` changes, so a refused block leaves it as it
    // was.
    if (bytes.size() != GeneralBlockSize)
        return false;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);

    in >> config.nosignalaction >> config.nosignalscene;
    config.ip = readAddress(in);
    // address mirrors ip after a read, the same pairing ConfigComparison::wireForm sets up.
    config.address = config.ip;
    config.netmask = readAddress(in);
    config.gateway = readAddress(in);
    for (int i = 0; i < DimmerConfig::ArtnetCount; ++i) {
        // Each entry is read even when the list has no slot for it, so the stream stays aligned
        // for the channel entries that follow.
        ArtnetConfig input;
        in >> input.port >> input.subnet;
        if (i < config.artnet.size())
            config.artnet[i] = input;
    }
    for (int i = 0; i < DimmerConfig::ChannelCount; ++i) {
        // A new ChannelConfig gets its six patch numbers from the constructor, so offsets[k] is in
        // range for every k below OffsetCount.
        ChannelConfig channel;
        channel.merge = readByte(in);
        channel.curve = readByte(in);
        for (int k = 0; k < ChannelConfig::OffsetCount; ++k)
            channel.offsets[k] = readWord(in);
        channel.preheat = readByte(in);
        in >> channel.maxcurrent >> channel.maxvoltage >> channel.dmxlimit >> channel.precision;
        // Channels past the end of the list are read and dropped, again to keep the later fields
        // aligned.
        if (i < config.channels.size())
            config.channels[i] = channel;
    }
    in >> config.fancfg.mode >> config.fancfg.max >> config.fancfg.min;
    config.lcdcfg.active = readByte(in) != 0;
    config.lcdcfg.saverMin = readByte(in);
    config.lcdcfg.screen = readByte(in);
    config.passwords = readByte(in) != 0;
    // Passwords come back as decimal text without leading zeros: one entered as "0050" reads back
    // as "50".
    config.admin = QString::number(readWord(in));
    config.user = QString::number(readWord(in));
    config.expert = QString::number(readWord(in));
    config.reserved.clear();
    for (int i = 0; i < DimmerConfig::ReservedCount; ++i)
        config.reserved.append(readByte(in));

    // Keeps the text before the first NUL; with no NUL, all NameBytes bytes form the name.
    QByteArray name(DimmerConfig::NameBytes, '\0');
    in.readRawData(name.data(), name.size());
    const int end = name.indexOf('\0');
    config.name = QString::fromLatin1(end < 0 ? name : name.left(end));
    return true;
}

QList<QByteArray> encodeSceneBlocks(const DimmerConfig &config)
{
    QList<QByteArray> blocks;
    // Only whole groups of ScenesPerBlock scenes are encoded: 128 scenes give 4 blocks, and scenes
    // after the last whole group are left out.
    const int blockCount = config.scenes.size() / ScenesPerBlock;
    for (int k = 0; k < blockCount; ++k) {
        QByteArray bytes;
        bytes.reserve(SceneBlockSize);
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        // The leading byte is the 0-based number of the block's first scene: 0, 32, 64, 96.
        out << quint8(k * ScenesPerBlock);
        for (int s = k * ScenesPerBlock; s < (k + 1) * ScenesPerBlock; ++s) {
            const SceneConfig &scene = config.scenes.at(s);
            // value(c) supplies a default level where a scene holds fewer levels, so every entry
            // has the same length.
            for (int c = 0; c < SceneConfig::LevelCount; ++c)
                out << scene.channels.value(c);
            // The stored pair is already minutes and seconds of the clock time.
            writeTime(out, scene.intime);
            writeTime(out, scene.durtime);
        }
        blocks.append(bytes);
    }
    return blocks;
}

bool decodeScenes(const QByteArray &bytes, DimmerConfig &config)
{
    // Refuse short data rather than reading zeros: blanked scenes would be
    // sent back, and so erased on the device, by the next upload.
    const int blockCount = DimmerConfig::SceneCount / ScenesPerBlock;
    // Only a minimum length is demanded; bytes after the last scene are ignored.
    if (bytes.size() < blockCount * SceneReplySize)
        return false;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);

    QList<SceneConfig> scenes;
    for (int s = 0; s < DimmerConfig::SceneCount; ++s) {
        SceneConfig scene;
        for (int c = 0; c < SceneConfig::LevelCount; ++c)
            in >> scene.channels[c];
        scene.intime = readTime(in);
        scene.durtime = readTime(in);
        scenes.append(scene);
    }
    config.scenes = scenes;
    return true;
}

QByteArray encodeProgramBlock(const DimmerConfig &config)
{
    QByteArray bytes;
    bytes.reserve(ProgramBlockSize);
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The step count is the list size cut to one byte.
    const quint8 steps = quint8(config.programscenes.size());
    out << steps;
    // Scene indices are 0-based in the model and 1-based on the wire, with 0 marking an unused
    // slot: steps {0, 4} give 02 01 05, then zeros for the remaining slots.
    for (int slot = 0; slot < DimmerConfig::MaxProgramSteps; ++slot)
        out << quint8(slot < steps ? config.programscenes.at(slot) + 1 : 0);
    return bytes;
}

bool decodeProgramBlock(const QByteArray &bytes, DimmerConfig &config)
{
    // A short reply is refused for the same reason as short scene data.
    if (bytes.isEmpty())
        return false;
    // Byte 0 is the step count, and the next `steps` bytes are 1-based scene numbers; any bytes
    // after them are ignored.
    const int steps = quint8(bytes.at(0));
    if (bytes.size() < 1 + steps)
        return false;
    QList<quint8> program;
    // Each wire number goes back to a 0-based index by subtracting one in 8-bit arithmetic.
    for (int i = 0; i < steps; ++i)
        program.append(quint8(quint8(bytes.at(1 + i)) - 1));
    config.programscenes = program;
    return true;
}

QByteArray encodeCurveBlock(const DimmerConfig &config, int index)
{
    if (index < 0 || index >= config.curves.size())
        return QByteArray();
    const CurveConfig &curve = config.curves.at(index);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Index byte, then all output values, then the x of every set point, then the y of every set
    // point, as three separate runs rather than x/y pairs.
    out << quint8(index);
    for (quint16 value : curve.values)
        out << value;
    for (const CurvePoint &point : curve.setpoints)
        out << point.x;
    for (const CurvePoint &point : curve.setpoints)
        out << point.y;
    return bytes;
}

bool decodeCurveBlock(const QByteArray &bytes, int index, DimmerConfig &config)
{
    // A short reply is refused for the same reason as short scene data.
    if (index < 0 || index >= DimmerConfig::CurveCount || index >= config.curves.size() ||
        bytes.size() < CurveReplySize)
        return false;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);

    // Starting from the default curve is what gives built-in curves their fixed set points, since
    // only user curves take theirs from the reply.
    CurveConfig curve = DimmerConfig::defaultCurve(index);
    for (int i = 0; i < CurveConfig::ValueCount; ++i)
        curve.values[i] = readWord(in);
    QList<quint16> xs;
    // The set point words are read for every curve, and built-in curves then discard them.
    for (int j = 0; j < CurveSetpointCount; ++j)
        xs.append(readWord(in));
    QList<quint16> ys;
    for (int j = 0; j < CurveSetpointCount; ++j)
        ys.append(readWord(in));
    // Only the user curves carry editable handles; the built-in ones keep theirs.
    if (index >= ChannelConfig::CurveUser1) {
        curve.setpoints.clear();
        for (int j = 0; j < CurveSetpointCount; ++j)
            curve.setpoints.append(CurvePoint{xs.at(j), ys.at(j)});
    }
    config.curves[index] = curve;
    return true;
}
