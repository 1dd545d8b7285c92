// zq707-fuzzseeds DIR: writes the seed inputs of every fuzz target into
// DIR/<target>/, built with the codecs themselves from records that differ
// from the defaults, so that every field of every layout starts out set.

#include "configcodec.h"
#include "discovery.h"
#include "request.h"
#include "statusinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Root directory taken from the command line; main sets it before the first seed call, and each
// target's seeds go into a subfolder of it.
QString s_root;
// Cleared by any failed write; writing still goes on for the remaining seeds, and main then exits
// with 1 instead of 0.
bool s_ok = true;

// Creates DIR/target, parents included, on every call, then writes the bytes with WriteOnly, which
// truncates a file left by an earlier run; a short write counts as a failure just as an open error
// does.
void seed(const char *target, const char *name, const QByteArray &bytes)
{
    const QString dir = s_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "zq707-fuzzseeds: can not write %s\n", qPrintable(file.fileName()));
        s_ok = false;
    }
}

// One whole wire frame as a client sends it, built by Request::encode; the framing and
// simulated-dimmer seeds use it both for answers and for request streams.
QByteArray frame(quint8 command, quint8 operation, const QByteArray &payload = QByteArray())
{
    return Request(command, operation, payload).encode();
}

// Channel i gets merge i % 17, curve and preheat i % 10 and one offset 500 + i in slot i % 6;
// channel 13, for example, gets merge 13, curve 3, preheat 3 and offsets[1] = 513.
DimmerConfig sample()
{
    DimmerConfig c;
    c.name = QStringLiteral("Stage left");
    c.passwords = true;
    c.admin = QStringLiteral("1234");
    c.ip = c.address = QHostAddress(QStringLiteral("10.1.2.3"));
    c.netmask = QHostAddress(QStringLiteral("255.255.0.0"));
    c.gateway = QHostAddress(QStringLiteral("10.1.0.1"));
    c.lcdcfg.active = true;
    c.lcdcfg.screen = LcdConfig::Programming;
    c.programscenes = {5, 0, 127};
    c.artnet[2] = ArtnetConfig{15, 15};
    for (int i = 0; i < DimmerConfig::ChannelCount; ++i) {
        c.channels[i].merge = i % 17;
        c.channels[i].curve = i % 10;
        c.channels[i].preheat = i % 10;
        c.channels[i].offsets[i % 6] = quint16(500 + i);
    }
    // Only every ninth scene is touched: scene 9 gets channels[9] = 18 and an in-time of {9, 9}.
    for (int s = 0; s < DimmerConfig::SceneCount; s += 9) {
        c.scenes[s].channels[s % 24] = quint8(s * 2);
        c.scenes[s].intime = SceneTime{quint8(s), quint8(s % 60)};
    }
    // Curve 6 is the one written below as the "user2" curve seed, so a changed set point reaches
    // that layout.
    c.curves[6].setpoints[3] = CurvePoint{70, 42};
    return c;
}

// The smallest file the reader takes: every required key, short lists.
QByteArray minimalFile()
{
    // The defaults are serialised and parsed back to get every key the writer produces; the lists
    // are then replaced with short ones.
    const QJsonObject full = QJsonDocument::fromJson(DimmerConfig().toJson()).object();
    QJsonObject doc = full;
    doc.remove(QStringLiteral("scenes"));
    // Only the first default channel is kept.
    doc.insert(QStringLiteral("channels"), QJsonArray{full.value("channels").toArray().at(0)});
    // Three values and a single set point, so the curve lists are short as well.
    QJsonObject curve{{"values", QJsonArray{0, 500, 1000}},
                      {"setpoints", QJsonArray{QJsonObject{{"x", 0}, {"y", 0}}}}};
    doc.insert(QStringLiteral("curves"), QJsonArray{curve});
    doc.insert(QStringLiteral("artnet"), QJsonArray{QJsonObject{{"port", 1}, {"subnet", 2}}});
    // Times are written as six-digit strings, and the scene has only two channel levels.
    QJsonObject scene{
        {"intime", "013005"}, {"durtime", "000010"}, {"channels", QJsonArray{255, 0}}};
    doc.insert(QStringLiteral("scenes"), QJsonArray{scene});
    // Compact output keeps the seed small for the fuzzer.
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the output directory; a usage error exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zq707-fuzzseeds DIR\n");
        return 2;
    }
    // The path comes in the local 8-bit encoding, so it is decoded with it.
    s_root = QString::fromLocal8Bit(argv[1]);
    // Two records: the defaults, and the sample whose fields all differ from them.
    const DimmerConfig plain;
    const DimmerConfig rich = sample();

    seed("fuzz_configfile", "minimal.cfg707", minimalFile());
    // A whole file is some 30 kB; the fuzzer does better with small ones
    // that reach every section.
    QJsonObject small = QJsonDocument::fromJson(minimalFile()).object();
    // An address with only three parts, for the reader's handling of shortened addresses.
    small.insert(QStringLiteral("ip"), QStringLiteral("192.168.1"));
    seed("fuzz_configfile", "shorthand-ip.cfg707",
         QJsonDocument(small).toJson(QJsonDocument::Compact));
    small = QJsonDocument::fromJson(minimalFile()).object();
    // Step values inside and outside a byte's range, plus a fraction, a negative number and a huge
    // number, so every rejection branch of the program list has a seed.
    small.insert(QStringLiteral("programscenes"), QJsonArray{0, 127, 128, 1.5, -1, 1e300});
    seed("fuzz_configfile", "out-of-range.cfg707",
         QJsonDocument(small).toJson(QJsonDocument::Compact));
    // A file that names another driver type, for the reader's refusal path.
    seed("fuzz_configfile", "not-a-dimmer.cfg707", QByteArray("{\"drivertype\": \"ZQ909\"}"));

    seed("fuzz_generalblock", "default", encodeGeneralBlock(plain));
    seed("fuzz_generalblock", "sample", encodeGeneralBlock(rich));

    // Each scene block's first byte is dropped, as fuzz_scenes does, which leaves the concatenated
    // replies that decodeScenes takes.
    QByteArray scenes;
    for (const QByteArray &block : encodeSceneBlocks(rich))
        scenes += block.mid(1);
    seed("fuzz_scenes", "sample", scenes);

    // A step count of 3 followed by the steps 1, 5 and 3; the next seed has a count of 0 and no
    // steps.
    seed("fuzz_program", "three-steps", QByteArray::fromHex("03010503"));
    seed("fuzz_program", "empty", QByteArray::fromHex("00"));
    seed("fuzz_program", "sample", encodeProgramBlock(rich));

    // encodeCurveBlock puts the curve index in byte 0, which is just the byte fuzz_curve reads as
    // the index, so the block works as a seed unchanged.
    seed("fuzz_curve", "exponential", encodeCurveBlock(plain, 2));
    seed("fuzz_curve", "user2", encodeCurveBlock(rich, 6));

    DeviceInfo info;
    info.name = QStringLiteral("Stage1");
    info.extra1 = 0x1234;
    info.extra2 = 0x01020304;
    info.loginRequired = true;
    seed("fuzz_discovery", "answer", Discovery::encodeAnswer(info));
    seed("fuzz_discovery", "request", Discovery::request());

    StatusInfo status;
    status.name = QStringLiteral("Rig");
    status.frequency = 500;
    status.temperatures = {405, 399};
    status.phaseVoltages = {230, 231, 229};
    status.current = 123;
    status.fans = {1, 0};
    status.channels[3].override = 1;
    status.channels[3].output = 1000;
    status.errors.overload[2] = 1;
    status.errors.triacShorted[5] = 1;
    status.errors.anyError = 1;
    // The two selector bytes 02 02 give 2 | 2 << 8 = 514, and 514 % 3 = 1, so fuzz_status tells
    // the channel-state decoder the long answer size.
    seed("fuzz_status", "status-block", QByteArray(2, '\2') + encodeStatus(status));
    // Selector 01 00 is 1, so the long size goes with the long states; 00 00 is 0, which selects
    // the short size for the short states encoded below.
    seed("fuzz_status", "long-states",
         QByteArray::fromHex("0100") + encodeChannelStates(status.channels, false));
    seed("fuzz_status", "short-states",
         QByteArray::fromHex("0000") + encodeChannelStates(status.channels, true));

    // Routine 0 (ack), 1 (read) or 2 (read with size) and command: byte 0
    // is routine + 3 * command; then bytes waiting, cut size, answer.
    seed("fuzz_framing", "ack", QByteArray::fromHex("0c0000") + frame(1, 0));
    // Byte 0x0c = 12 gives routine 12 % 3 = 0 (writeWithAck) and command 12 / 3 % 16 = 4; waiting
    // 0 and cut 0 send the answer as one piece.
    seed("fuzz_framing", "refused", QByteArray::fromHex("0c0000") + frame(1, 1));
    // 0x1c = 28 gives routine 1 (readData) and command 9, which matches the command of the answer
    // frame.
    seed("fuzz_framing", "status",
         QByteArray::fromHex("1c0000") + frame(9, 0, encodeStatus(status)));
    // 0x1f = 31 gives routine 1 and command 10; a cut of 7 splits the answer into 7-byte arrivals.
    seed("fuzz_framing", "split-states",
         QByteArray::fromHex("1f0007") + frame(10, 0, encodeChannelStates(status.channels)));
    // 0x0d = 13 gives routine 1 and command 4; waiting 0x20 = 32 is a multiple of 8, so 32 / 8 = 4
    // bytes (the first frame) are waiting before the request, and the second frame arrives after
    // it.
    seed("fuzz_framing", "late-then-ack",
         QByteArray::fromHex("0d2000") + frame(1, 0) + frame(1, 0));

    // Byte 0: 1 protected, 2 logged in, 4 remember log-in; then frames.
    QByteArray session = QByteArray::fromHex("01");
    // The payload d2 04 is 0x04d2 = 1234 in little-endian order.
    session += frame(3, 2, QByteArray::fromHex("d204")); // log in with 1234
    session += frame(4, 3);
    session += frame(8, 2, encodeNameField(QStringLiteral("Front")));
    session += frame(5, 3, QByteArray(1, '\x20'));
    session += frame(6, 3, QByteArray(1, '\x60'));
    session += frame(7, 3, QByteArray(1, '\6'));
    session += frame(9, 3);
    session += frame(10, 3);
    session += frame(12, 2);
    seed("fuzz_simrequest", "reads", session);
    // Selector 02: an open dimmer with the client already logged in.
    QByteArray writes = QByteArray::fromHex("02");
    // Only the first scene block is sent.
    for (const QByteArray &block : encodeSceneBlocks(rich).mid(0, 1))
        writes += frame(5, 2, block);
    writes += frame(6, 2, encodeProgramBlock(rich));
    writes += frame(7, 2, encodeCurveBlock(rich, 6));
    DimmerConfig here = rich;
    here.ip = QHostAddress(QStringLiteral("127.0.0.1"));
    writes += frame(4, 2, encodeGeneralBlock(here));
    seed("fuzz_simrequest", "writes", writes);
    // Command 9 and operation 3 with a length field of 0x0002 = 2, below the 4-byte header, so
    // takeFrame reports the stream as malformed.
    seed("fuzz_simrequest", "malformed",
         QByteArray::fromHex("00") + QByteArray::fromHex("09030200"));

    // 1 if any seed could not be written.
    return s_ok ? 0 : 1;
}
