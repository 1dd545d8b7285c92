/*
 * Checks the Discovery wire format directly on bytes, without sockets. request, checksum and
 * isValidRequest cover the fixed request and the checksum rules. encodeAnswer turns a DeviceInfo
 * into an answer of Discovery::AnswerSize bytes, and evaluateAnswer parses an answer back for a
 * given sender address, filling in the DeviceInfo only when it accepts. The rows built in each
 * _data function run one by one through the matching test with QFETCH, and the round-trip test
 * ties encoding and evaluation together.
 */
#include "discovery.h"

#include <QtTest>

namespace {

// Turns spaced hex text into raw bytes, so datagrams can be written out byte by byte.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A complete answer for "Stage1", extra1 0x1234, 24 channels, flag 1, extra2 0x01020304.
const char *const Stage1Answer =
    "4B 56 44 00 00 00 35 00 C8 ED 09 96 53 74 61 67 65 31 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 34 12 18 00 01 04 03 02 01";

// The address is fixed to the sender that the evaluation tests pass in, so a whole DeviceInfo can
// be compared with QCOMPARE.
DeviceInfo device(const QString &name, quint16 extra1, int channelCount, bool loginRequired,
                  qint32 extra2)
{
    DeviceInfo info;
    info.name = name;
    info.address = QHostAddress(QStringLiteral("192.168.7.20"));
    info.extra1 = extra1;
    info.channelCount = channelCount;
    info.loginRequired = loginRequired;
    info.extra2 = extra2;
    return info;
}

} // namespace

class TestDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void request();
    void checksum_data();
    void checksum();
    void isValidRequest_data();
    void isValidRequest();
    void encodeAnswer();
    void encodeAnswerCutsLongName();
    void evaluateAnswer_data();
    void evaluateAnswer();
    void evaluateAnswerRoundTrip();
    void senderAddress_data();
    void senderAddress();
};

void TestDiscovery::request()
{
    // The request is a fixed 12-byte datagram and is compared byte for byte.
    QCOMPARE(Discovery::request(), hex("4B 56 44 00 00 00 0C 00 B5 A9 AF FF"));
}

void TestDiscovery::checksum_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<quint32>("expected");

    // The sum treats the field at offset 8 as zero, so rows that differ only there give the same
    // result. An empty datagram sums to 0.
    QTest::newRow("request") << hex("4B 56 44 00 00 00 0C 00 00 00 00 00") << 0xFFAFA9B5u;
    // The stored checksum field counts as zero.
    QTest::newRow("field ignored") << hex("4B 56 44 00 00 00 0C 00 12 34 56 78") << 0xFFAFA9B5u;
    // A trailing fragment of 1..3 bytes is not added.
    QTest::newRow("trailing bytes")
        << hex("4B 56 44 00 00 00 0C 00 00 00 00 00 FF FF FF") << 0xFFAFA9B5u;
    // The sum wraps around at 32 bits.
    QTest::newRow("wrap-around") << hex("FF FF FF FF 02 00 00 00 00 00 00 00") << 0xFFFFFFFFu;
    QTest::newRow("empty") << QByteArray() << 0u;
}

void TestDiscovery::checksum()
{
    QFETCH(QByteArray, datagram);
    QFETCH(quint32, expected);
    // The result is cast to unsigned so that it compares with the hex literals of the rows.
    QCOMPARE(quint32(Discovery::checksum(datagram)), expected);
}

void TestDiscovery::isValidRequest_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("valid");

    // Only the exact 12-byte request with the right checksum passes. A missing or extra byte,
    // another command or header, and a full answer are all refused.
    QTest::newRow("request") << hex("4B 56 44 00 00 00 0C 00 B5 A9 AF FF") << true;
    QTest::newRow("bad checksum") << hex("4B 56 44 00 00 00 0C 00 B6 A9 AF FF") << false;
    QTest::newRow("command 1") << hex("4B 56 44 00 01 00 0C 00 B4 A9 AF FF") << false;
    QTest::newRow("too short") << hex("4B 56 44 00 00 00 0C 00 B5 A9 AF") << false;
    QTest::newRow("extra byte") << hex("4B 56 44 00 00 00 0C 00 B5 A9 AF FF 00") << false;
    QTest::newRow("other magic") << hex("4B 56 45 00 00 00 0C 00 B5 A9 AE FF") << false;
    QTest::newRow("an answer") << hex(Stage1Answer) << false;
}

void TestDiscovery::isValidRequest()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, valid);
    QCOMPARE(Discovery::isValidRequest(datagram), valid);
}

void TestDiscovery::encodeAnswer()
{
    // loginRequired set to true is written out as flag 1, and extra1 and extra2 are written in the
    // places shown in Stage1Answer.
    const DeviceInfo info = device(QStringLiteral("Stage1"), 0x1234, 24, true, 0x01020304);
    const QByteArray answer = Discovery::encodeAnswer(info);
    // The size is checked separately, so a wrong length is reported before the byte comparison
    // fails.
    QCOMPARE(answer.size(), Discovery::AnswerSize);
    QCOMPARE(answer, hex(Stage1Answer));

    // The name goes out as it is, blanks included; the flag goes out as 1.
    const DeviceInfo other = device(QStringLiteral("  Dimmer 7"), 7, 12, true, -2);
    QCOMPARE(Discovery::encodeAnswer(other),
             hex("4B 56 44 00 00 00 35 00 00 E7 D0 23 20 20 44 69 6D 6D 65 72 20 37 00 00 00 00 "
                 "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 07 00 0C 00 01 FE FF FF "
                 "FF"));
}

void TestDiscovery::encodeAnswerCutsLongName()
{
    // The name has 35 letters, but only the first 32 fit, so XYZ is dropped and no terminating NUL
    // follows. The bytes equal the "32 letters, no NUL" row of the evaluation table.
    const DeviceInfo info =
        device(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefXYZ"), 1, 24, false, 5);
    QCOMPARE(Discovery::encodeAnswer(info),
             hex("4B 56 44 00 00 00 35 00 36 1C D8 60 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E "
                 "4F 50 51 52 53 54 55 56 57 58 59 5A 61 62 63 64 65 66 01 00 18 00 00 05 00 00 "
                 "00"));
}

void TestDiscovery::evaluateAnswer_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<DeviceInfo>("expected");

    // The accepted rows show how evaluation works: leading blanks are stripped, flag 2 counts as
    // login required just as flag 1 does, and an all-blank name becomes a null string.
    QTest::newRow("complete answer")
        << hex(Stage1Answer) << true
        << device(QStringLiteral("Stage1"), 0x1234, 24, true, 0x01020304);
    QTest::newRow("leading blanks, flag 2")
        << hex("4B 56 44 00 00 00 35 00 FF E6 D0 23 20 20 44 69 6D 6D 65 72 20 37 00 00 00 00 "
               "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 07 00 0C 00 02 FE FF FF "
               "FF")
        << true << device(QStringLiteral("Dimmer 7"), 7, 12, true, -2);
    QTest::newRow("32 letters, no NUL")
        << hex("4B 56 44 00 00 00 35 00 36 1C D8 60 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F "
               "50 51 52 53 54 55 56 57 58 59 5A 61 62 63 64 65 66 01 00 18 00 00 05 00 00 00")
        << true << device(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"), 1, 24, false, 5);
    QTest::newRow("all blank name")
        << hex("4B 56 44 00 00 00 35 00 B5 A8 6D FE 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 "
               "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00 00 18 00 00 00 00 00 00")
        << true << device(QString(), 0, 24, false, 0);
    // The 53rd byte is a trailing fragment outside the checksum.
    QTest::newRow("last byte outside checksum")
        << hex(Stage1Answer).replace(52, 1, "\x7F") << true
        << device(QStringLiteral("Stage1"), 0x1234, 24, true, 0x7F020304);
    // A bare header is accepted as a device with no name, no channels and no login.
    QTest::newRow("header only") << hex("4B 56 44 00 00 00 0C 00 B5 A9 AF FF") << true
                                 << device(QString(), 0, 0, false, 0);

    // The refused rows are: fewer bytes than a header, fewer bytes than the length field promises,
    // a bad checksum, another command, another header, and a header missing its NUL. Each leaves
    // the output untouched.
    QTest::newRow("shorter than a header")
        << hex("4B 56 44 00 00 00 0C 00 B5 A9 AF") << false << DeviceInfo();
    QTest::newRow("length 53, 52 bytes arrived")
        << hex(Stage1Answer).left(52) << false << DeviceInfo();
    QTest::newRow("bad checksum") << hex(Stage1Answer).replace(8, 1, "\xC9") << false
                                  << DeviceInfo();
    // The content is that of Stage1 with another command and a matching checksum, so the command
    // alone causes the refusal.
    QTest::newRow("command 1, checksum right")
        << hex("4B 56 44 00 01 00 35 00 C7 ED 09 96 53 74 61 67 65 31 00 00 00 00 00 00 00 00 00 "
               "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 34 12 18 00 01 04 03 02 "
               "01")
        << false << DeviceInfo();
    // Checksums right, but not a dimmer's header.
    QTest::newRow("other magic") << hex("4B 56 45 00 00 00 0C 00 B5 A9 AE FF") << false
                                 << DeviceInfo();
    QTest::newRow("magic without its NUL")
        << hex("4B 56 44 20 00 00 0C 00 B5 A9 AF DF") << false << DeviceInfo();
}

void TestDiscovery::evaluateAnswer()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, accepted);
    QFETCH(DeviceInfo, expected);

    DeviceInfo info;
    // The name is preset so that the test can see a refused answer leave the output unchanged.
    info.name = QStringLiteral("untouched");
    QCOMPARE(
        Discovery::evaluateAnswer(datagram, QHostAddress(QStringLiteral("192.168.7.20")), info),
        accepted);
    if (accepted) {
        // The name is compared first, which gives a readable failure before the whole record is
        // compared.
        QCOMPARE(info.name, expected.name);
        QCOMPARE(info, expected);
    } else {
        QCOMPARE(info.name, QStringLiteral("untouched"));
    }
}

void TestDiscovery::evaluateAnswerRoundTrip()
{
    // The name has no leading blanks, because evaluation strips them and the round trip would then
    // differ. An extra1 above 0x7FFF and a negative extra2 check that no sign or width is lost on
    // the way.
    const DeviceInfo sent = device(QStringLiteral("Front truss"), 0xBEEF, 24, false, -123456);
    DeviceInfo received;
    // The sent address is also used as the sender, so the address part of the comparison matches
    // too.
    QVERIFY(Discovery::evaluateAnswer(Discovery::encodeAnswer(sent), sent.address, received));
    QCOMPARE(received, sent);
}

void TestDiscovery::senderAddress_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("address");

    QTest::newRow("IPv4") << "10.0.0.7"
                          << "10.0.0.7";
    // As a dual-stack socket reports an IPv4 sender.
    QTest::newRow("IPv4-mapped") << "::ffff:10.0.0.7"
                                 << "10.0.0.7";
}

void TestDiscovery::senderAddress()
{
    QFETCH(QString, sender);
    QFETCH(QString, address);

    DeviceInfo info;
    QVERIFY(Discovery::evaluateAnswer(hex(Stage1Answer), QHostAddress(sender), info));
    // The protocol is checked on its own, so the result must be a plain IPv4 address and not a
    // mapped IPv6 address that might compare equal.
    QCOMPARE(info.address.protocol(), QAbstractSocket::IPv4Protocol);
    QCOMPARE(info.address, QHostAddress(address));
}

// Runs the tests without a GUI application, and the moc include supplies the meta-object for the
// test slots.
QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
