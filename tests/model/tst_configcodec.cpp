/*
 * Checks the encoders and decoders of a dimmer record's wire blocks: the 524-byte general block,
 * four scene blocks, the program block and one block per curve. Some tests compare encoder output
 * byte for byte, and others decode hand-built replies. A refused decode must leave the target
 * record as it was. Scene and curve blocks start with an index byte that replies lack, so round
 * trips strip it with mid(1) before decoding.
 */
#include "configcodec.h"
#include "sampleconfig.h"

#include <QtTest>

namespace {

QByteArray hex(const char *text)
{
    // fromHex skips characters that are not hex digits, so the spaced byte lists below read as
    // written.
    return QByteArray::fromHex(text);
}

QByteArray zeros(int count)
{
    return QByteArray(count, '\0');
}

// The general block of a new record, written out byte by byte.
QByteArray defaultGeneralBlock()
{
    // Layout by offset: 20 header bytes, then 24 channels of 19 bytes (20 + 456 = 476), 16 bytes
    // of fan, display and passwords (to 492), and the 32-byte name, 524 in all.
    QByteArray b = hex("01 01"                               // no-signal action, scene
                       "02 00 00 02 FF 00 00 00 02 00 00 01" // ip, netmask, gateway
                       "00 00 01 00 02 00");                 // Art-Net port, subnet
    for (int ch = 1; ch <= 24; ++ch) {
        b += hex("03 01");
        for (int k = 0; k < 6; ++k)
            b += char(ch) + zeros(1);
        b += hex("00 10 64 FF 00");
    }
    b += hex("03 3C 1E"          // fan mode, max, min
             "00 05 00 00"       // lcd active, saver, screen, passwords
             "31 17 48 20 F0 1B" // admin 5937, user 8264, expert 7152
             "00 00 00");        // reserved
    // The name is padded with zeros to the full 32 bytes.
    b += QByteArray("Zq707 dimmer") + zeros(20);
    return b;
}

} // namespace

class TestConfigCodec : public QObject
{
    Q_OBJECT

private slots:
    void generalBlockOfNewRecord();
    void generalBlockOfSample();
    void generalBlockDecodesFixedBytes();
    void generalBlockWrongSize_data();
    void generalBlockWrongSize();
    void nameField_data();
    void nameField();
    void password_data();
    void password();
    void sceneBlocks();
    void scenesDecode();
    void scenesShortOrLong_data();
    void scenesShortOrLong();
    void programEncode_data();
    void programEncode();
    void programDecode_data();
    void programDecode();
    void curveEncode();
    void curveDecode_data();
    void curveDecode();
    void curveRefused_data();
    void curveRefused();
    void fullRoundTrip();
};

void TestConfigCodec::generalBlockOfNewRecord()
{
    // 39 bytes cover the 20-byte header plus the first 19-byte channel, and offset 476 is where
    // the tail after the 24 channels begins.
    const QByteArray block = encodeGeneralBlock(DimmerConfig());
    QCOMPARE(block.size(), 524);
    QCOMPARE(block.mid(0, 39).toHex(' '),
             QByteArray("01 01 02 00 00 02 ff 00 00 00 02 00 00 01 00 00 01 00 02 00 "
                        "03 01 01 00 01 00 01 00 01 00 01 00 01 00 00 10 64 ff 00"));
    QCOMPARE(block.mid(476, 7), hex("03 3C 1E 00 05 00 00"));
    QCOMPARE(block.toHex(' '), defaultGeneralBlock().toHex(' '));
}

void TestConfigCodec::generalBlockOfSample()
{
    const DimmerConfig sample = sampleConfig();
    const QByteArray block = encodeGeneralBlock(sample);
    QCOMPARE(block.size(), 524);
    QCOMPARE(block.mid(0, 39).toHex(' '),
             hex("04 63 0A 01 02 03 FF FF 00 00 0A 01 00 01 02 01 04 03 0F 0F"
                 "0C 05 2C 01 2D 01 2E 01 2F 01 30 01 31 01 01 01 1E C8 01")
                 .toHex(' '));
    // From 476: fan bytes, display bytes, then admin, user and expert as two bytes each, low byte
    // first (1234, 65535, 42), then three zero reserved bytes and the Latin-1 name.
    QCOMPARE(block.mid(476).toHex(' '), (hex("01 28 0A 01 11 15 01 D2 04 FF FF 2A 00 00 00 00") +
                                         "Stage left \xE9" + zeros(20))
                                            .toHex(' '));

    DimmerConfig decoded;
    QVERIFY(decodeGeneralBlock(block, decoded));
    // A default record with only the general fields copied from the sample; decoding starts from a
    // default record, so scenes, program and curves must stay at their defaults.
    DimmerConfig expected = DimmerConfig();
    expected.address = sample.address;
    expected.name = sample.name;
    expected.passwords = sample.passwords;
    expected.admin = sample.admin;
    expected.expert = sample.expert;
    expected.user = sample.user;
    expected.ip = sample.ip;
    expected.netmask = sample.netmask;
    expected.gateway = sample.gateway;
    expected.fancfg = sample.fancfg;
    expected.lcdcfg = sample.lcdcfg;
    expected.nosignalaction = sample.nosignalaction;
    expected.nosignalscene = sample.nosignalscene;
    expected.artnet = sample.artnet;
    expected.channels = sample.channels;
    QVERIFY(decoded == expected); // reserved went out as zeros
}

void TestConfigCodec::generalBlockDecodesFixedBytes()
{
    QByteArray block = defaultGeneralBlock();
    // Overwrites the four ip bytes at offset 2, most significant byte first.
    block.replace(2, 4, hex("C0 A8 01 0A"));
    // From 479: display active 02, saver 7, screen FF, passwords flag 03, admin "02 01" (258),
    // user 0, expert "39 30" (12345) and reserved 7, 8, 9. Nonzero flags decode as true, and
    // screen 255 is taken as is.
    block.replace(479, 13, hex("02 07 FF 03 02 01 00 00 39 30 07 08 09"));
    // A name filling all 32 bytes with no zero byte decodes to all 32 characters.
    block.replace(492, 32, QByteArray(32, 'x'));

    // Starts from the sample so the checks show what decoding overwrites (address follows ip,
    // channels and Art-Net return to the block's defaults) and what it leaves alone.
    DimmerConfig c = sampleConfig();
    QVERIFY(decodeGeneralBlock(block, c));
    QCOMPARE(c.ip, QHostAddress(QStringLiteral("192.168.1.10")));
    QCOMPARE(c.address, c.ip);
    QCOMPARE(c.netmask, QHostAddress(QStringLiteral("255.0.0.0")));
    QCOMPARE(c.lcdcfg.active, true);
    QCOMPARE(int(c.lcdcfg.saverMin), 7);
    QCOMPARE(c.lcdcfg.screen, 255);
    QCOMPARE(c.passwords, true);
    QCOMPARE(c.admin, QStringLiteral("258"));
    QCOMPARE(c.user, QStringLiteral("0"));
    QCOMPARE(c.expert, QStringLiteral("12345"));
    QCOMPARE(c.reserved, QList<quint8>({7, 8, 9}));
    QCOMPARE(c.name, QString(32, 'x'));
    QCOMPARE(c.channels, DimmerConfig().channels);
    QCOMPARE(c.artnet, DimmerConfig().artnet);
    // Scenes, program and curves are not part of the block.
    QVERIFY(c.scenes == sampleConfig().scenes);
    QCOMPARE(c.programscenes, sampleConfig().programscenes);
    QVERIFY(c.curves == sampleConfig().curves);
}

void TestConfigCodec::generalBlockWrongSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("523") << 523;
    QTest::newRow("525") << 525;
}

void TestConfigCodec::generalBlockWrongSize()
{
    QFETCH(int, size);
    QByteArray block = defaultGeneralBlock();
    // Only exactly 524 bytes are accepted; a refused block must leave the sample record untouched.
    block.resize(size);
    // resize does not initialise a new byte, so the 525th is set to keep the block's content
    // defined.
    if (size > 524)
        block[524] = 0;
    DimmerConfig c = sampleConfig();
    QVERIFY(!decodeGeneralBlock(block, c));
    QVERIFY(c == sampleConfig());
}

void TestConfigCodec::nameField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("decoded");

    // Forty characters, eight more than the field holds.
    const QString forty = QStringLiteral("0123456789ABCDEFGHIJabcdefghij0123456789");
    QTest::newRow("5 characters") << "Hello" << QByteArray("Hello") + zeros(27) << "Hello";
    QTest::newRow("empty") << "" << zeros(32) << "";
    QTest::newRow("40 characters") << forty << forty.left(32).toLatin1() << forty.left(32);
    // Characters outside Latin-1 become '?'. The literal is split after \xF3 because "\xF3d" would
    // read d as a further hex digit.
    QTest::newRow("outside Latin-1") << QStringLiteral("\u0141\u00f3d\u017a")
                                     << QByteArray("?\xF3"
                                                   "d?") +
                                            zeros(28)
                                     << QStringLiteral("?\u00f3d?");
}

void TestConfigCodec::nameField()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    QFETCH(QString, decoded);

    // The name field sits at offset 492, the last 32 bytes of the general block.
    QCOMPARE(encodeNameField(name), field);
    DimmerConfig c;
    c.name = name;
    const QByteArray block = encodeGeneralBlock(c);
    QCOMPARE(block.size(), 524);
    QCOMPARE(block.mid(492), field);
    DimmerConfig back;
    QVERIFY(decodeGeneralBlock(block, back));
    QCOMPARE(back.name, decoded);
}

void TestConfigCodec::password_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("decoded");
    // Only plain decimal text from 0 to 65535 is accepted; signs, blanks, letters, empty text and
    // larger numbers fail, write 00 00 and decode back as "0".
    QTest::newRow("5937") << "5937" << true << hex("31 17") << "5937";
    QTest::newRow("258") << "258" << true << hex("02 01") << "258";
    QTest::newRow("65535") << "65535" << true << hex("FF FF") << "65535";
    QTest::newRow("65536") << "65536" << false << hex("00 00") << "0";
    QTest::newRow("70000") << "70000" << false << hex("00 00") << "0";
    QTest::newRow("abc") << "abc" << false << hex("00 00") << "0";
    QTest::newRow("empty") << "" << false << hex("00 00") << "0";
    QTest::newRow("negative") << "-1" << false << hex("00 00") << "0";
    QTest::newRow("trailing letter") << "12a" << false << hex("00 00") << "0";
    QTest::newRow("plus sign") << "+12" << false << hex("00 00") << "0";
    QTest::newRow("blank") << " 12" << false << hex("00 00") << "0";
}

void TestConfigCodec::password()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, wire);
    QFETCH(QString, decoded);

    // Starts at 1 so that the 00 00 rows prove a failed parse writes zero rather than leaving the
    // value alone.
    quint16 value = 1;
    QCOMPARE(passwordValue(text, value), ok);
    // Rebuilds the two wire bytes low byte first.
    QCOMPARE(QByteArray(1, char(value & 0xff)) + char(value >> 8), wire);

    DimmerConfig c;
    c.admin = text;
    c.user = text;
    c.expert = text;
    const QByteArray block = encodeGeneralBlock(c);
    // Admin, user and expert fill six bytes from offset 483, two each.
    QCOMPARE(block.mid(483, 6), wire + wire + wire);
    DimmerConfig back;
    QVERIFY(decodeGeneralBlock(block, back));
    QCOMPARE(back.admin, decoded);
    QCOMPARE(back.user, decoded);
    QCOMPARE(back.expert, decoded);
}

void TestConfigCodec::sceneBlocks()
{
    // 128 scenes of 28 bytes go out in four blocks of 32 (896 bytes), each led by the number of
    // its first scene: 0, 32, 64 and 96.
    const QList<QByteArray> blank = encodeSceneBlocks(DimmerConfig());
    QCOMPARE(blank.size(), 4);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(blank[k], char(32 * k) + zeros(896));

    DimmerConfig c;
    for (int l = 0; l < 24; ++l)
        c.scenes[33].channels[l] = quint8(l + 1);
    c.scenes[33].intime = SceneTime{75, 30};
    c.scenes[33].durtime = SceneTime{0, 5};
    c.scenes[127].durtime = SceneTime{1, 60}; // written as stored
    const QList<QByteArray> blocks = encodeSceneBlocks(c);
    QCOMPARE(blocks.size(), 4);
    QCOMPARE(blocks[1].size(), 897);
    // Scene 33 is the second scene of block 1, at 1 + 28: its 24 levels, then in-time and duration
    // as two bytes each.
    QCOMPARE(blocks[1].mid(1 + 28, 28),
             hex("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18"
                 "4B 1E 00 05"));
    // Scene 127 is the last of block 3, so its duration ends that block.
    QCOMPARE(blocks[3].right(2), hex("01 3C"));
    QCOMPARE(blocks[0], blank[0]);

    c.scenes.erase(c.scenes.begin() + 100, c.scenes.end());
    QCOMPARE(encodeSceneBlocks(c).size(), 3);
}

void TestConfigCodec::scenesDecode()
{
    // Four reply bodies back to back, without index bytes; scene 37 sits at 37 * 28.
    QByteArray replies = zeros(4 * 896);
    replies.replace(37 * 28, 28,
                    hex("FF 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 80"
                        "4B 1E 02 3B"));
    DimmerConfig c = sampleConfig();
    QVERIFY(decodeScenes(replies, c));
    QCOMPARE(c.scenes.size(), 128);
    SceneConfig expected;
    expected.channels = {255, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                         12,  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 128};
    expected.intime = SceneTime{75, 30};
    expected.durtime = SceneTime{2, 59};
    // Decoding replaces all 128 scenes, so every scene of the sample other than 37 comes back
    // default.
    for (int s = 0; s < 128; ++s)
        QCOMPARE(c.scenes[s], s == 37 ? expected : SceneConfig());
}

void TestConfigCodec::scenesShortOrLong_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("three replies") << 3 * 896 << false;
    QTest::newRow("one byte short") << 4 * 896 - 1 << false;
    QTest::newRow("exact") << 4 * 896 << true;
    QTest::newRow("longer") << 4 * 896 + 10 << true;
}

void TestConfigCodec::scenesShortOrLong()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);
    QByteArray replies;
    for (const QByteArray &block : encodeSceneBlocks(sampleConfig()))
        replies += block.mid(1);
    // Pads with 7F or cuts to size. Less than 4 * 896 bytes is refused and leaves the record
    // default; extra bytes are ignored.
    replies = replies.leftJustified(size, '\x7f', true);

    DimmerConfig c;
    QCOMPARE(decodeScenes(replies, c), accepted);
    if (accepted)
        QVERIFY(c.scenes == sampleConfig().scenes);
    else
        QVERIFY(c == DimmerConfig());
}

void TestConfigCodec::programEncode_data()
{
    QTest::addColumn<QList<quint8>>("steps");
    QTest::addColumn<QByteArray>("bytes");
    // A count byte, then each step stored as scene + 1, zero-padded to 65 bytes (one count and 64
    // steps).
    QTest::newRow("0 4 2") << QList<quint8>{0, 4, 2} << hex("03 01 05 03") + zeros(61);
    QTest::newRow("empty") << QList<quint8>{} << zeros(65);
    QTest::newRow("scene 128") << QList<quint8>{127} << hex("01 80") + zeros(63);
    QList<quint8> seventy;
    for (int i = 0; i < 70; ++i)
        seventy.append(quint8(i));
    QByteArray block = hex("46");
    for (int i = 0; i < 64; ++i)
        block += char(i + 1);
    // The count byte holds 70 (46) while only the first 64 steps are written.
    QTest::newRow("70 steps") << seventy << block;
}

void TestConfigCodec::programEncode()
{
    QFETCH(QList<quint8>, steps);
    QFETCH(QByteArray, bytes);
    DimmerConfig c;
    c.programscenes = steps;
    QCOMPARE(encodeProgramBlock(c).toHex(' '), bytes.toHex(' '));
}

void TestConfigCodec::programDecode_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<quint8>>("steps");
    // Each byte after the count gives scene byte - 1, so 00 wraps to 255; bytes past the count are
    // ignored.
    QTest::newRow("02 01 05") << hex("02 01 05") << true << QList<quint8>{0, 4};
    QTest::newRow("no steps") << hex("00") << true << QList<quint8>{};
    QTest::newRow("zero wraps") << hex("02 00 05") << true << QList<quint8>{255, 4};
    QTest::newRow("longer") << hex("01 02 09 09") << true << QList<quint8>{1};
    QTest::newRow("full block") << hex("03 01 05 03") + zeros(61) << true << QList<quint8>{0, 4, 2};
    // A count of 3 with two steps is refused, and the sample's steps stay.
    QTest::newRow("short") << hex("03 01 05") << false << QList<quint8>{5, 0, 127, 64};
    QTest::newRow("empty") << QByteArray() << false << QList<quint8>{5, 0, 127, 64};
}

void TestConfigCodec::programDecode()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QFETCH(QList<quint8>, steps);
    DimmerConfig c = sampleConfig();
    QCOMPARE(decodeProgramBlock(reply, c), accepted);
    DimmerConfig expected = sampleConfig();
    expected.programscenes = steps;
    QCOMPARE(c.programscenes, steps);
    QVERIFY(c == expected);
}

void TestConfigCodec::curveEncode()
{
    DimmerConfig c;
    CurveConfig &curve = c.curves[6];
    for (int i = 0; i < 256; ++i)
        curve.values[i] = quint16(i * 3);
    for (int j = 0; j < 13; ++j)
        curve.setpoints[j] = CurvePoint{quint16(j * 20 + 1), quint16(j * 7)};

    // 565 bytes: the index, 256 values of two bytes low byte first, then the 13 set point x values
    // followed by the 13 y values.
    const QByteArray block = encodeCurveBlock(c, 6);
    QCOMPARE(block.size(), 565);
    QCOMPARE(block.left(7), hex("06 00 00 03 00 06 00"));
    // Values 254 and 255: 762 and 765.
    QCOMPARE(block.mid(509, 4), hex("FA 02 FD 02"));
    QCOMPARE(block.mid(513).toHex(' '),
             hex("01 00 15 00 29 00 3D 00 51 00 65 00 79 00 8D 00 A1 00 B5 00 C9 00 DD 00 F1 00"
                 "00 00 07 00 0E 00 15 00 1C 00 23 00 2A 00 31 00 38 00 3F 00 46 00 4D 00 54 00")
                 .toHex(' '));

    const QByteArray standard = encodeCurveBlock(DimmerConfig(), 2);
    QCOMPARE(standard.size(), 565);
    QCOMPARE(standard.left(1), hex("02"));
    QCOMPARE(standard.mid(1 + 2 * 255, 2), hex("E7 03")); // 999
    QCOMPARE(standard.right(2), hex("63 00"));            // last set point y 99

    // Indices outside 0 to 9 give an empty block.
    QVERIFY(encodeCurveBlock(c, -1).isEmpty());
    QVERIFY(encodeCurveBlock(c, 10).isEmpty());
}

void TestConfigCodec::curveDecode_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("takesSetpoints");
    // Curves 0 to 4 take only the values from a reply and keep their default set points; curves 5
    // to 9 also take the set points.
    QTest::newRow("logarythmic") << 0 << false;
    QTest::newRow("exponential") << 2 << false;
    QTest::newRow("reversed") << 4 << false;
    QTest::newRow("user 1") << 5 << true;
    QTest::newRow("user 2") << 6 << true;
    QTest::newRow("user 5") << 9 << true;
}

void TestConfigCodec::curveDecode()
{
    QFETCH(int, index);
    QFETCH(bool, takesSetpoints);

    QByteArray reply;
    for (int i = 0; i < 256; ++i)
        reply += char(i) + hex("01"); // value 256 + i
    reply += hex("00 00 0A 00 14 00 1E 00 28 00 32 00 3C 00 46 00 50 00 5A 00 64 00 6E 00 FF 00"
                 "05 00 06 00 07 00 08 00 09 00 0A 00 0B 00 0C 00 0D 00 0E 00 0F 00 10 00 64 00");
    // The reply is the 565-byte curve block minus its index byte.
    QCOMPARE(reply.size(), 564);

    DimmerConfig c = sampleConfig();
    QVERIFY(decodeCurveBlock(reply, index, c));

    CurveConfig expected = DimmerConfig::defaultCurve(index);
    for (int i = 0; i < 256; ++i)
        expected.values[i] = quint16(256 + i);
    if (takesSetpoints) {
        const int xs[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 255};
        const int ys[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 100};
        for (int j = 0; j < 13; ++j)
            expected.setpoints[j] = CurvePoint{quint16(xs[j]), quint16(ys[j])};
    }
    DimmerConfig expectedConfig = sampleConfig();
    expectedConfig.curves[index] = expected;
    QCOMPARE(c.curves[index].values, expected.values);
    QCOMPARE(c.curves[index].setpoints.size(), 13);
    QVERIFY(c.curves[index].setpoints == expected.setpoints);
    // Every other curve and field of the sample is unchanged.
    QVERIFY(c == expectedConfig);
}

void TestConfigCodec::curveRefused_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << 7 << 564 << true;
    QTest::newRow("longer") << 7 << 600 << true;
    QTest::newRow("one byte short") << 7 << 563 << false;
    QTest::newRow("values only") << 7 << 512 << false;
    QTest::newRow("empty") << 7 << 0 << false;
    QTest::newRow("index 10") << 10 << 564 << false;
    QTest::newRow("index -1") << -1 << 564 << false;
}

void TestConfigCodec::curveRefused()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(bool, accepted);
    const QByteArray block = encodeCurveBlock(sampleConfig(), 7);
    // The encoded curve 7 without its index byte, padded with 01 or cut to size. Fewer than 564
    // bytes or an index outside 0 to 9 is refused and leaves the record default.
    const QByteArray reply = block.mid(1).leftJustified(size, '\x01', true);
    DimmerConfig c;
    QCOMPARE(decodeCurveBlock(reply, index, c), accepted);
    DimmerConfig expected;
    if (accepted)
        expected.curves[7] = sampleConfig().curves[7];
    QVERIFY(c == expected);
}

void TestConfigCodec::fullRoundTrip()
{
    const DimmerConfig sample = sampleConfig();
    DimmerConfig c;
    QVERIFY(decodeGeneralBlock(encodeGeneralBlock(sample), c));
    QByteArray replies;
    for (const QByteArray &block : encodeSceneBlocks(sample))
        replies += block.mid(1);
    QVERIFY(decodeScenes(replies, c));
    QVERIFY(decodeProgramBlock(encodeProgramBlock(sample), c));
    // Each of the ten curve blocks leads with its own index, which is stripped before decoding.
    for (int k = 0; k < 10; ++k) {
        const QByteArray block = encodeCurveBlock(sample, k);
        QCOMPARE(quint8(block.at(0)), quint8(k));
        QVERIFY(decodeCurveBlock(block.mid(1), k, c));
    }

    DimmerConfig expected = sample;
    expected.reserved = {0, 0, 0};
    // Curves below CurveUser1 ignore decoded set points, so the sample's set points for them do
    // not survive and the defaults are expected.
    for (int k = 0; k < ChannelConfig::CurveUser1; ++k)
        expected.curves[k].setpoints = DimmerConfig::defaultCurve(k).setpoints;
    QVERIFY(c == expected);
}

QTEST_GUILESS_MAIN(TestConfigCodec)
#include "tst_configcodec.moc"
