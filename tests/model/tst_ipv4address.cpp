/*
 * Checks that parseStrictIPv4 accepts only four dot-separated decimal octets 0..255, with no
 * leading zeros, blanks, signs or other characters. It must refuse the shorthand, hexadecimal,
 * IPv6, host-name, port and prefix forms that looser parsers take. Each row pairs an input with
 * the address it should print, or an empty string for refusal. parse checks the ok flag, the
 * protocol, the printed text, and that the call without the flag gives the same result.
 */
#include "ipv4address.h"

#include <QtTest>

class TestIpv4Address : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestIpv4Address::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: refused

    // An accepted address must print back as exactly its input, so every accepted row is already
    // in canonical form.
    QTest::newRow("all zero") << "0.0.0.0"
                              << "0.0.0.0";
    QTest::newRow("all ones") << "255.255.255.255"
                              << "255.255.255.255";
    QTest::newRow("private") << "10.0.0.1"
                             << "10.0.0.1";
    QTest::newRow("loopback") << "127.0.60.20"
                              << "127.0.60.20";
    QTest::newRow("three digits") << "192.168.100.254"
                                  << "192.168.100.254";

    // Shorthands a resolver would take, each meaning another host.
    QTest::newRow("three parts") << "192.168.1" << QString();
    QTest::newRow("two parts") << "127.1" << QString();
    // Other parsers read one bare 32-bit number as a whole address; here it must be refused.
    QTest::newRow("one number") << "2130706433" << QString();
    QTest::newRow("hexadecimal") << "0x7f.0.0.1" << QString();
    // Leading zeros: octal to some programs, decimal to others.
    QTest::newRow("leading zero") << "01.2.3.4" << QString();
    // A single 0 octet is accepted, but 00 counts as a leading zero.
    QTest::newRow("double zero") << "1.2.3.00" << QString();
    QTest::newRow("zero-padded") << "010.000.000.001" << QString();
    QTest::newRow("trailing blank") << "1.2.3.4 " << QString();
    QTest::newRow("leading blank") << " 1.2.3.4" << QString();
    QTest::newRow("inner blank") << "1.2. 3.4" << QString();
    // Octets above 255 are refused rather than wrapped or truncated.
    QTest::newRow("octet 256") << "256.1.1.1" << QString();
    QTest::newRow("octet 1000") << "1.1.1.1000" << QString();
    QTest::newRow("five parts") << "1.2.3.4.5" << QString();
    QTest::newRow("trailing dot") << "1.2.3.4." << QString();
    QTest::newRow("empty part") << "1..3.4" << QString();
    QTest::newRow("sign") << "+1.2.3.4" << QString();
    QTest::newRow("minus") << "1.2.3.-4" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("dots only") << "..." << QString();
    QTest::newRow("IPv6") << "::1" << QString();
    QTest::newRow("IPv4-mapped") << "::ffff:1.2.3.4" << QString();
    QTest::newRow("host name") << "dimmer.local" << QString();
    QTest::newRow("with port") << "1.2.3.4:6666" << QString();
    QTest::newRow("with prefix") << "1.2.3.4/24" << QString();
    // Only ASCII digits count: a digit from another script makes the whole text invalid.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661.2.3.4") << QString();
    QTest::newRow("full-width digit") << QString::fromUtf8("\uFF11.2.3.4") << QString();
    QTest::newRow("line feed") << "1.2.3.4\n" << QString();
}

void TestIpv4Address::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, address);

    // Starting the flag at the wrong value shows that parseStrictIPv4 writes it on both success
    // and failure instead of leaving it as it was.
    bool ok = !address.isEmpty(); // the opposite of what is expected
    const QHostAddress parsed = parseStrictIPv4(text, &ok);
    if (address.isEmpty()) {
        QVERIFY(!ok);
        // A refused text yields a null address, never a partly parsed one.
        QVERIFY(parsed.isNull());
    } else {
        QVERIFY(ok);
        QCOMPARE(parsed.protocol(), QAbstractSocket::IPv4Protocol);
        QCOMPARE(parsed, QHostAddress(address));
        // The printed text must equal the expected string exactly, so nothing is reformatted on
        // the way through.
        QCOMPARE(parsed.toString(), address);
    }
    // The flag is optional.
    QCOMPARE(parseStrictIPv4(text), parsed);
}

QTEST_GUILESS_MAIN(TestIpv4Address)
#include "tst_ipv4address.moc"
