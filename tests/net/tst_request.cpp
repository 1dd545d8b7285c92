/*
 * Checks the request frame helpers with data-driven Qt tests. A Request's length counts its four
 * header bytes plus the payload. encode writes the command, the operation, that length as
 * little-endian 16 bits, and then the payload. announcedFrameLength reads the length from a
 * buffer's first four bytes. labelPayload turns a label into a fixed 32-byte Latin-1 field.
 */
#include "deviceprotocol.h"
#include "request.h"

#include <QtTest>

namespace {

// Drops the blanks before decoding, so "D2 04" gives the two bytes 0xD2 and 0x04.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

class TestRequest : public QObject
{
    Q_OBJECT

private slots:
    void constructorFillsLength();
    void encode_data();
    void encode();
    void announcedFrameLength_data();
    void announcedFrameLength();
    void labelPayload_data();
    void labelPayload();
};

void TestRequest::constructorFillsLength()
{
    // The test expects CmdCurve to be 7 and OpRead to be 3. The length is 4 header bytes plus 1
    // payload byte, which is 5.
    const Request request(Protocol::CmdCurve, Protocol::OpRead, QByteArray(1, '\x03'));
    QCOMPARE(request.command, quint8(7));
    QCOMPARE(request.operation, quint8(3));
    QCOMPARE(request.length, quint16(5));
    QCOMPARE(request.payload, QByteArray(1, '\x03'));

    const Request defaults;
    QCOMPARE(defaults.length, quint16(4));
    QVERIFY(defaults.payload.isEmpty());
}

void TestRequest::encode_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("recordLength");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");

    // 1234 is 0x04D2, sent low byte first as D2 04. The length is 4 + 2 = 6.
    QTest::newRow("log in 1234") << 3 << 2 << 6 << hex("D2 04") << hex("03 02 06 00 D2 04");
    QTest::newRow("read status") << 9 << 3 << 4 << QByteArray() << hex("09 03 04 00");
    QTest::newRow("read program") << 6 << 3 << 5 << hex("60") << hex("06 03 05 00 60");
    QTest::newRow("clear errors") << 12 << 2 << 4 << QByteArray() << hex("0C 02 04 00");
    // The length on the wire is the true size, whatever the record says.
    QTest::newRow("stale record length") << 5 << 3 << 99 << hex("20") << hex("05 03 05 00 20");
    // 4 + 300 = 304 = 0x0130, so the length goes out as 30 01 and the record's 0 plays no part.
    QTest::newRow("length above 255")
        << 8 << 2 << 0 << QByteArray(300, 'x') << hex("08 02 30 01") + QByteArray(300, 'x');
}

void TestRequest::encode()
{
    QFETCH(int, command);
    QFETCH(int, operation);
    QFETCH(int, recordLength);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);

    Request request;
    request.command = quint8(command);
    request.operation = quint8(operation);
    request.length = quint16(recordLength);
    request.payload = payload;
    QCOMPARE(request.encode(), frame);
}

void TestRequest::announcedFrameLength_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("length");

    QTest::newRow("empty") << QByteArray() << -1;
    // With fewer than four bytes there is no whole length field, which gives -1.
    QTest::newRow("three bytes") << hex("01 00 04") << -1;
    QTest::newRow("ack") << hex("01 00 04 00") << 4;
    // The length sits in bytes 2..3, low byte first, so 5C 02 reads as 0x025C = 604. Bytes after
    // the header are not looked at.
    QTest::newRow("channel states") << hex("0A 00 5C 02 00 00") << 604;
    QTest::newRow("largest") << hex("04 00 FF FF") << 65535;
}

void TestRequest::announcedFrameLength()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, length);
    QCOMPARE(::announcedFrameLength(buffer), length);
}

void TestRequest::labelPayload_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("payload");

    // The field is always 32 bytes: here 5 letters and 27 NULs.
    QTest::newRow("five letters") << QStringLiteral("Truss")
                                  << hex("54 72 75 73 73") + QByteArray(27, '\0');
    // Only the first 32 of the 40 letters are kept, with no NUL at the end.
    QTest::newRow("forty letters") << QStringLiteral("0123456789abcdefghijABCDEFGHIJ0123456789")
                                   << QByteArray("0123456789abcdefghijABCDEFGHIJ01");
    QTest::newRow("empty") << QString() << QByteArray(32, '\0');
    // è becomes the single Latin-1 byte E8.
    QTest::newRow("Latin-1") << QStringLiteral("Sc\u00e8ne")
                             << hex("53 63 E8 6E 65") + QByteArray(27, '\0');
}

void TestRequest::labelPayload()
{
    QFETCH(QString, label);
    QFETCH(QByteArray, payload);
    QCOMPARE(::labelPayload(label), payload);
}

QTEST_GUILESS_MAIN(TestRequest)
#include "tst_request.moc"
