/*
 * Checks the status codec against hand-built byte blocks. channelStates builds a channel-state
 * payload of 24 records of 24 or 25 bytes each, and statusBlock builds a 184-byte status block.
 * record0, record23 and statusRecord are the values those bytes must decode to, and the values
 * whose encoding must give the same bytes back. Further tests probe the fuse byte, the name field,
 * a truncated block, and the per-channel alarm level derived from ErrorFlags.
 */
#include "statusinfo.h"

#include <QtTest>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Overwrites bytes in place from offset, so the block keeps its size as long as the value fits.
void put(QByteArray &bytes, int offset, const QByteArray &value)
{
    bytes.replace(offset, value.size(), value);
}

// Channel record 0 as the dimmer sends it: output 1000, input 255, fuse byte 2,
// spare 0x1234, source 6, inputs 1..8, then (long layout) override 1.
const char *const Record0 = "E8 03 FF 00 02 34 12 06 01 00 02 00 03 00 04 00 05 00 06 00 07 00 "
                            "08 00";

// The decoded form of Record0, where fuse byte 2 reads as an intact fuse. override comes from the
// caller because only the 25-byte layout carries it.
ChannelInfo record0(quint8 override)
{
    ChannelInfo channel;
    channel.output = 1000;
    channel.inputValue = 255;
    channel.fuseOk = true;
    channel.spare = 0x1234;
    channel.source = 6;
    channel.inputs = {1, 2, 3, 4, 5, 6, 7, 8};
    channel.override = override;
    return channel;
}

// Channel 23: output 0x0102, fuse byte 0, inputs[7] = 0xABCD.
ChannelInfo record23(quint8 override)
{
    // Every other field keeps its default, and fuse byte 0 makes fuseOk false.
    ChannelInfo channel;
    channel.output = 0x0102;
    channel.fuseOk = false;
    channel.inputs[7] = 0xABCD;
    channel.override = override;
    return channel;
}

// First sets each record's fuse byte (offset 4) to 1, so the 22 middle records decode as a default
// ChannelInfo. Then writes record 0 at offset 0 and record 23 at 23 * recordSize. inputs[7] lands
// at +22 because the eight two-byte inputs start at +8, and 8 + 7 * 2 = 22.
QByteArray channelStates(int recordSize)
{
    QByteArray payload(24 * recordSize, '\0');
    for (int i = 0; i < 24; ++i)
        payload[i * recordSize + 4] = 1; // fuse intact
    put(payload, 0, hex(Record0));
    put(payload, 23 * recordSize, hex("02 01 00 00 00"));
    put(payload, 23 * recordSize + 22, hex("CD AB"));
    // Only the 25-byte layout has an override byte, at offset 24 of each record: byte 24 for
    // record 0 and 23 * 25 + 24 = 599 for record 23.
    if (recordSize == 25) {
        payload[24] = 1;
        payload[23 * 25 + 24] = 3;
    }
    return payload;
}

// The status block of the dimmer "TenLetters" used by several tests.
QByteArray statusBlock()
{
    // Layout: the name in bytes 0..31, then little-endian 16-bit values up to 47, then one byte
    // per flag. The five 24-channel arrays start at 48, 72, 96, 120 and 144, then come 2 + 3 + 3 +
    // 3 + 2 + 2 bytes from 168, and anyError at 183, 184 bytes in all.
    QByteArray block(184, '\0');
    put(block, 0, QByteArray("TenLetters"));
    put(block, 32, hex("F4 01"));             // 50.0 Hz
    put(block, 34, hex("95 01 02 01"));       // 40.5 and 25.8 degrees
    put(block, 38, hex("E6 00 E7 00 E8 00")); // 230, 231, 232 V
    put(block, 44, hex("7B 00"));             // 12.3 A
    put(block, 46, hex("01 00"));             // fan 1 running
    block[48 + 3] = 1;                        // overload, channel 4
    block[72 + 4] = 1;                        // output shorted, channel 5
    block[96 + 5] = 1;                        // fuse missing, channel 6
    block[120 + 6] = 1;                       // open circuit, channel 7
    block[144 + 7] = 1;                       // triac shorted, channel 8
    block[168 + 1] = 1;                       // temperature warning, sensor 2
    block[170 + 2] = 1;                       // phase L3 lost
    block[173 + 0] = 1;                       // module 1 not responding
    block[176 + 1] = 1;                       // phase L2 error
    block[179 + 1] = 1;                       // thermistor 2 missing
    block[181 + 0] = 1;                       // thermistor 1 shorted
    block[183] = 1;                           // any error
    return block;
}

StatusInfo statusRecord()
{
    // The decoded twin of statusBlock. Frequency, temperatures and current stay as raw numbers, so
    // F4 01 stays 500 for 50.0 Hz.
    StatusInfo status;
    status.name = QStringLiteral("TenLetters");
    status.frequency = 500;
    status.temperatures = {405, 258};
    status.phaseVoltages = {230, 231, 232};
    status.current = 123;
    status.fans = {1, 0};
    ErrorFlags &e = status.errors;
    e.overload[3] = 1;
    e.outputShorted[4] = 1;
    e.fuseMissing[5] = 1;
    e.openCircuit[6] = 1;
    e.triacShorted[7] = 1;
    e.temperatureWarning[1] = 1;
    e.phaseLoss[2] = 1;
    e.moduleNotResponding[0] = 1;
    e.phaseError[1] = 1;
    e.thermistorMissing[1] = 1;
    e.thermistorShorted[0] = 1;
    e.anyError = 1;
    return status;
}

} // namespace

class TestStatusInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void decodeChannelStates_data();
    void decodeChannelStates();
    void fuseByte_data();
    void fuseByte();
    void encodeChannelStates_data();
    void encodeChannelStates();
    void decodeStatus();
    void decodeStatusName_data();
    void decodeStatusName();
    void decodeStatusShortPayload();
    void encodeStatus();
    void channelAlarmLevel_data();
    void channelAlarmLevel();
};

// A fresh ChannelInfo reports an intact fuse, and a fresh StatusInfo already gives every list its
// full size, so indexing by channel or sensor needs no resizing.
void TestStatusInfo::defaults()
{
    const ChannelInfo channel;
    QCOMPARE(channel.output, quint16(0));
    QCOMPARE(channel.fuseOk, true);
    QCOMPARE(channel.inputs, QList<quint16>({0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(channel.override, quint8(0));

    const StatusInfo status;
    QVERIFY(status.name.isEmpty());
    QCOMPARE(status.channels.size(), 24);
    QCOMPARE(status.temperatures, QList<quint16>({0, 0}));
    QCOMPARE(status.phaseVoltages, QList<quint16>({0, 0, 0}));
    QCOMPARE(status.fans, QList<quint8>({0, 0}));

    const ErrorFlags &e = status.errors;
    QCOMPARE(e.overload.size(), 24);
    QCOMPARE(e.outputShorted.size(), 24);
    QCOMPARE(e.fuseMissing.size(), 24);
    QCOMPARE(e.openCircuit.size(), 24);
    QCOMPARE(e.triacShorted.size(), 24);
    QCOMPARE(e.temperatureWarning.size(), 2);
    QCOMPARE(e.phaseLoss.size(), 3);
    QCOMPARE(e.moduleNotResponding.size(), 3);
    QCOMPARE(e.phaseError.size(), 3);
    QCOMPARE(e.thermistorMissing.size(), 2);
    QCOMPARE(e.thermistorShorted.size(), 2);
    QCOMPARE(e.anyError, quint8(0));
    QVERIFY(!e.overload.contains(1));
}

void TestStatusInfo::decodeChannelStates_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("answerSize");
    QTest::addColumn<int>("override0");
    QTest::addColumn<int>("override23");

    // The answer size picks the record size: 4 header bytes + 24 * 24 = 580, and 4 + 24 * 25 =
    // 604. With 24-byte records, override decodes as 0.
    QTest::newRow("580: 24-byte records") << channelStates(24) << 580 << 0 << 0;
    QTest::newRow("604: 25-byte records") << channelStates(25) << 604 << 1 << 3;
}

void TestStatusInfo::decodeChannelStates()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, answerSize);
    QFETCH(int, override0);
    QFETCH(int, override23);

    // The payload holds only the records, while answerSize is the whole answer including its
    // 4-byte header.
    const QList<ChannelInfo> channels = ::decodeChannelStates(payload, answerSize);
    QCOMPARE(channels.size(), 24);
    QCOMPARE(channels.at(0), record0(quint8(override0)));
    QCOMPARE(channels.at(23), record23(quint8(override23)));
    // Records 1..22 carry nothing but fuse byte 1, so each must equal a default ChannelInfo.
    for (int i = 1; i < 23; ++i)
        QCOMPARE(channels.at(i), ChannelInfo());
}

void TestStatusInfo::fuseByte_data()
{
    QTest::addColumn<char>("byte");
    QTest::addColumn<bool>("fuseOk");

    // Any nonzero fuse byte means intact, and only 0 reads as a missing fuse.
    QTest::newRow("0") << char(0) << false;
    QTest::newRow("1") << char(1) << true;
    QTest::newRow("2") << char(2) << true;
    QTest::newRow("255") << char(0xff) << true;
}

void TestStatusInfo::fuseByte()
{
    QFETCH(char, byte);
    QFETCH(bool, fuseOk);

    QByteArray payload = channelStates(25);
    // Record 5's fuse byte sits at 5 * 25 + 4 = 129.
    payload[5 * 25 + 4] = byte;
    QCOMPARE(::decodeChannelStates(payload, 604).at(5).fuseOk, fuseOk);
}

void TestStatusInfo::encodeChannelStates_data()
{
    QTest::addColumn<bool>("shortRecords");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("25-byte records") << false << channelStates(25);
    QTest::newRow("24-byte records") << true << channelStates(24);
}

void TestStatusInfo::encodeChannelStates()
{
    QFETCH(bool, shortRecords);
    QFETCH(QByteArray, expected);

    // Starts from the 24 default channels, so the middle records encode as fuse byte 1 and zeros.
    QList<ChannelInfo> channels = StatusInfo().channels;
    // Overrides 1 and 3 appear only in the 25-byte encoding. With short records they are dropped,
    // which channelStates(24) already reflects.
    channels[0] = record0(1);
    channels[23] = record23(3);
    expected[4] = 1; // an intact fuse goes out as 1
    QCOMPARE(::encodeChannelStates(channels, shortRecords), expected);
}

void TestStatusInfo::decodeStatus()
{
    QList<ChannelInfo> channels = StatusInfo().channels;
    channels[2].output = 777;

    // decodeStatus takes the channel list as given and decodes only the block. Channel 2's output
    // of 777 checks that the list comes back untouched.
    const StatusInfo status = ::decodeStatus(statusBlock(), channels);
    QCOMPARE(status.channels, channels);
    QCOMPARE(status.name, QStringLiteral("TenLetters"));
    QCOMPARE(status.frequency, quint16(500));
    QCOMPARE(status.temperatures, QList<quint16>({405, 258}));
    QCOMPARE(status.phaseVoltages, QList<quint16>({230, 231, 232}));
    QCOMPARE(status.current, quint16(123));
    QCOMPARE(status.fans, QList<quint8>({1, 0}));

    const ErrorFlags &e = status.errors;
    // True when flags is all zeros except a 1 at index, so a flag written one slot or one array
    // off fails.
    const auto onlyAt = [](const QList<quint8> &flags, int index) {
        QList<quint8> expected = QList<quint8>::fromVector(QVector<quint8>(flags.size(), 0));
        expected[index] = 1;
        return flags == expected;
    };
    QVERIFY(onlyAt(e.overload, 3));
    QVERIFY(onlyAt(e.outputShorted, 4));
    QVERIFY(onlyAt(e.fuseMissing, 5));
    QVERIFY(onlyAt(e.openCircuit, 6));
    QVERIFY(onlyAt(e.triacShorted, 7));
    QVERIFY(onlyAt(e.temperatureWarning, 1));
    QVERIFY(onlyAt(e.phaseLoss, 2));
    QVERIFY(onlyAt(e.moduleNotResponding, 0));
    QVERIFY(onlyAt(e.phaseError, 1));
    QVERIFY(onlyAt(e.thermistorMissing, 1));
    QVERIFY(onlyAt(e.thermistorShorted, 0));
    QCOMPARE(e.anyError, quint8(1));

    StatusInfo expected = statusRecord();
    expected.channels = channels;
    // A final compare of the whole struct catches any field the single checks above do not cover.
    QCOMPARE(status, expected);
}

void TestStatusInfo::decodeStatusName_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("name");

    // A name shorter than the 32-byte field is followed by NULs from the zeroed block.
    QTest::newRow("ten letters") << QByteArray("Ten letter") << QStringLiteral("Ten letter");
    QTest::newRow("32 letters, no NUL") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef")
                                        << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
    // Leading and trailing blanks are not trimmed.
    QTest::newRow("blanks kept") << QByteArray("  Rig  ") << QStringLiteral("  Rig  ");
    QTest::newRow("stops at NUL") << QByteArray("Rig\0junk", 8) << QStringLiteral("Rig");
    QTest::newRow("Latin-1") << hex("53 63 E8 6E 65") << QStringLiteral("Sc\u00e8ne");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestStatusInfo::decodeStatusName()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, name);

    QByteArray block(184, '\0');
    put(block, 0, field);
    block[32] = 0x10; // a value right after the name field must not leak into it
    // An empty channel list is passed because only the name is checked.
    QCOMPARE(::decodeStatus(block, {}).name, name);
}

void TestStatusInfo::decodeStatusShortPayload()
{
    // Bytes missing at the end read as zero.
    const StatusInfo status = ::decodeStatus(statusBlock().left(46), {});
    QCOMPARE(status.name, QStringLiteral("TenLetters"));
    QCOMPARE(status.current, quint16(123));
    QCOMPARE(status.fans, QList<quint8>({0, 0}));
    QCOMPARE(status.errors, ErrorFlags());

    // Even an empty block gives two temperatures rather than an empty list.
    QCOMPARE(::decodeStatus(QByteArray(), {}).temperatures, QList<quint16>({0, 0}));
}

void TestStatusInfo::encodeStatus()
{
    const QByteArray block = ::encodeStatus(statusRecord());
    // StatusCodec::StatusBlockSize must match the 184 bytes statusBlock builds.
    QCOMPARE(block.size(), StatusCodec::StatusBlockSize);
    QCOMPARE(block, statusBlock());

    // Short lists go out as zeros, the block keeps its size.
    StatusInfo sparse;
    // One temperature of 7 fills byte 34 and leaves byte 36 zero, and the emptied overload list
    // still yields 24 zero bytes. The default channels do not appear in the block.
    sparse.temperatures = {7};
    sparse.errors.overload.clear();
    QByteArray expected(184, '\0');
    expected[34] = 7;
    QCOMPARE(::encodeStatus(sparse), expected);
}

void TestStatusInfo::channelAlarmLevel_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("level");

    // Expected levels: 0 with no flag, 1 for overload, fuse missing or open circuit, and 2 for
    // output or triac shorted. With several flags the higher level wins.
    QTest::newRow("none") << QStringList() << 0 << 0;
    QTest::newRow("overload") << QStringList{"overload"} << 0 << 1;
    QTest::newRow("fuse missing") << QStringList{"fuseMissing"} << 5 << 1;
    QTest::newRow("open circuit") << QStringList{"openCircuit"} << 23 << 1;
    QTest::newRow("output shorted") << QStringList{"outputShorted"} << 1 << 2;
    QTest::newRow("triac shorted") << QStringList{"triacShorted"} << 1 << 2;
    QTest::newRow("overload and triac") << QStringList{"overload", "triacShorted"} << 9 << 2;
    QTest::newRow("all") << QStringList{"overload", "fuseMissing", "openCircuit", "outputShorted",
                                        "triacShorted"}
                         << 12 << 2;
    // Flags set on channel 4 must not raise channel 3.
    QTest::newRow("other channel") << QStringList{"overload", "triacShorted", "other"} << 3 << 0;
    // Channel 24 is past the last index, 23, and gives 0 even though channel 23 is flagged.
    QTest::newRow("index out of range") << QStringList{"overload"} << 24 << 0;
}

void TestStatusInfo::channelAlarmLevel()
{
    QFETCH(QStringList, flags);
    QFETCH(int, channel);
    QFETCH(int, level);

    // "other" moves the flags to the next channel; anyError stays 0 throughout.
    const int index = flags.contains(QStringLiteral("other")) ? channel + 1 : qMin(channel, 23);
    ErrorFlags e;
    if (flags.contains(QStringLiteral("overload")))
        e.overload[index] = 1;
    if (flags.contains(QStringLiteral("fuseMissing")))
        e.fuseMissing[index] = 1;
    if (flags.contains(QStringLiteral("openCircuit")))
        e.openCircuit[index] = 1;
    if (flags.contains(QStringLiteral("outputShorted")))
        e.outputShorted[index] = 1;
    if (flags.contains(QStringLiteral("triacShorted")))
        e.triacShorted[index] = 2;
    // With anyError at 0, the level has to come from the per-channel arrays alone.
    QCOMPARE(e.anyError, quint8(0));
    QCOMPARE(::channelAlarmLevel(e, channel), level);
}

QTEST_GUILESS_MAIN(TestStatusInfo)
#include "tst_statusinfo.moc"
