// What a configuration must be before it is sent to a dimmer.

#include "uploadcheck.h"

#include <QTest>

class TestUploadCheck : public QObject
{
    Q_OBJECT

private slots:
    void defaultConfigMaySend();
    void hostAddress_data();
    void hostAddress();
    void netmask_data();
    void netmask();
    void problem_data();
    void problem();
    void loopbackDevice_data();
    void loopbackDevice();
};

// A default DimmerConfig must pass as it is: uploadProblem returns an empty QString when it finds
// no problem, and every other row below changes one field away from this passing default.
void TestUploadCheck::defaultConfigMaySend()
{
    QCOMPARE(uploadProblem(DimmerConfig()), QString());
}

void TestUploadCheck::hostAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("usable");
    QTest::newRow("private") << "192.168.1.20" << true;
    QTest::newRow("default device address") << "2.0.0.2" << true;
    QTest::newRow("subnet broadcast form") << "10.0.0.255" << true;
    QTest::newRow("null") << "" << false;
    QTest::newRow("any") << "0.0.0.0" << false;
    QTest::newRow("broadcast") << "255.255.255.255" << false;
    QTest::newRow("multicast") << "224.0.0.1" << false;
    QTest::newRow("multicast top") << "239.255.255.250" << false;
    QTest::newRow("loopback") << "127.0.0.1" << false;
    QTest::newRow("loopback range") << "127.3.2.1" << false;
    QTest::newRow("IPv6") << "fe80::1" << false;
    QTest::newRow("IPv4-mapped IPv6") << "::ffff:192.168.1.20" << false;
}

void TestUploadCheck::hostAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, usable);
    QCOMPARE(isUsableHostAddress(QHostAddress(address)), usable);
}

void TestUploadCheck::netmask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("valid");
    QTest::newRow("/8") << "255.0.0.0" << true;
    QTest::newRow("/24") << "255.255.255.0" << true;
    QTest::newRow("/20") << "255.255.240.0" << true;
    QTest::newRow("/1") << "128.0.0.0" << true;
    QTest::newRow("/32") << "255.255.255.255" << true;
    QTest::newRow("no bits") << "0.0.0.0" << false;
    QTest::newRow("gap") << "255.0.255.0" << false;
    QTest::newRow("reversed") << "0.0.0.255" << false;
    QTest::newRow("one stray bit") << "255.255.255.1" << false;
    QTest::newRow("null") << "" << false;
    QTest::newRow("IPv6") << "ffff:ffff::" << false;
}

void TestUploadCheck::netmask()
{
    QFETCH(QString, mask);
    QFETCH(bool, valid);
    QCOMPARE(isValidNetmask(QHostAddress(mask)), valid);
}

// field picks which part of a default config is changed, value is its text, and message is the
// exact text uploadProblem must return. Each message begins with the field name and then the
// offending value, and a null address is shown as "(none)".
void TestUploadCheck::problem_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("ip usable") << "ip"
                               << "10.1.2.3"
                               << "";
    QTest::newRow("ip null") << "ip"
                             << ""
                             << "ip: (none) is not a usable device address";
    QTest::newRow("ip any") << "ip"
                            << "0.0.0.0"
                            << "ip: 0.0.0.0 is not a usable device address";
    QTest::newRow("ip broadcast") << "ip"
                                  << "255.255.255.255"
                                  << "ip: 255.255.255.255 is not a usable device address";
    QTest::newRow("ip multicast") << "ip"
                                  << "230.1.1.1"
                                  << "ip: 230.1.1.1 is not a usable device address";
    QTest::newRow("ip loopback") << "ip"
                                 << "127.0.0.1"
                                 << "ip: 127.0.0.1 is not a usable device address";
    QTest::newRow("ip IPv6") << "ip"
                             << "2001:db8::5"
                             << "ip: 2001:db8::5 is not a usable device address";

    QTest::newRow("netmask valid") << "netmask"
                                   << "255.255.0.0"
                                   << "";
    QTest::newRow("netmask gap") << "netmask"
                                 << "255.0.255.0"
                                 << "netmask: 255.0.255.0 is not a valid network mask";
    QTest::newRow("netmask zero") << "netmask"
                                  << "0.0.0.0"
                                  << "netmask: 0.0.0.0 is not a valid network mask";

    // For steps rows, programscenes is filled with value entries numbered from zero. Up to 64
    // entries pass, and 65 gives a message with the count.
    QTest::newRow("program empty") << "steps"
                                   << "0"
                                   << "";
    QTest::newRow("program 64 steps") << "steps"
                                      << "64"
                                      << "";
    QTest::newRow("program 65 steps") << "steps"
                                      << "65"
                                      << "programscenes: 65 steps, at most 64";
    // For index rows, value goes in at position 3 of a five-entry list, so the message names
    // programscenes[3]. Entries must lie in 0..127, and 200 still fits a quint8, so it reaches the
    // check unwrapped.
    QTest::newRow("program index 127") << "index"
                                       << "127"
                                       << "";
    QTest::newRow("program index 128") << "index"
                                       << "128"
                                       << "programscenes[3]: 128 is out of range 0..127";
    QTest::newRow("program index 200") << "index"
                                       << "200"
                                       << "programscenes[3]: 200 is out of range 0..127";

    // A password passes as a decimal number from 0 to 10000. The rows fail 65536 as well as 10001,
    // and fail letters, a plus sign and a leading blank. They also fail a run of leading zeros
    // whose value is 1, so the check looks at the text and not only at the number it parses to.
    QTest::newRow("password 0") << "admin"
                                << "0"
                                << "";
    QTest::newRow("password 10000") << "admin"
                                    << "10000"
                                    << "";
    // Sent as 0, as a dimmer gives it back.
    QTest::newRow("password empty") << "admin"
                                    << ""
                                    << "";
    QTest::newRow("password 10001") << "admin"
                                    << "10001"
                                    << "admin: \"10001\" is not a password of digits 0..10000";
    QTest::newRow("password 65536") << "admin"
                                    << "65536"
                                    << "admin: \"65536\" is not a password of digits 0..10000";
    QTest::newRow("password letters") << "admin"
                                      << "12a"
                                      << "admin: \"12a\" is not a password of digits 0..10000";
    QTest::newRow("password sign") << "admin"
                                   << "+5"
                                   << "admin: \"+5\" is not a password of digits 0..10000";
    QTest::newRow("password blank") << "admin"
                                    << " 5"
                                    << "admin: \" 5\" is not a password of digits 0..10000";
    QTest::newRow("password long zeros")
        << "admin"
        << "0000000000000000000001"
        << "admin: \"0000000000000000000001\" is not a password of digits 0..10000";
    // The expert and user passwords follow the same rule and message form as admin, each under its
    // own field name.
    QTest::newRow("expert password") << "expert"
                                     << "99999"
                                     << "expert: \"99999\" is not a password of digits 0..10000";
    QTest::newRow("user password") << "user"
                                   << "-1"
                                   << "user: \"-1\" is not a password of digits 0..10000";
}

// Starts from a passing default so that only the one field the row sets can produce the message;
// any field name not matched earlier sets user.
void TestUploadCheck::problem()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);

    DimmerConfig config;
    if (field == "ip") {
        config.ip = QHostAddress(value);
    } else if (field == "netmask") {
        config.netmask = QHostAddress(value);
    } else if (field == "steps") {
        // The list is cleared first so that its size is exactly value, whatever the default config
        // already holds.
        config.programscenes.clear();
        for (int i = 0; i < value.toInt(); ++i)
            config.programscenes.append(quint8(i));
    } else if (field == "index") {
        config.programscenes = {0, 5, 9, quint8(value.toInt()), 3};
    } else if (field == "admin") {
        config.admin = value;
    } else if (field == "expert") {
        config.expert = value;
    } else {
        config.user = value;
    }
    QCOMPARE(uploadProblem(config), message);
}

void TestUploadCheck::loopbackDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("accepted");
    // A dimmer simulated on this computer lives on a loopback address.
    QTest::newRow("simulated, stays") << "127.0.60.1"
                                      << "127.0.60.1" << true;
    QTest::newRow("simulated, moves") << "127.0.60.1"
                                      << "127.0.60.9" << true;
    QTest::newRow("simulated, to a real address") << "127.0.60.1"
                                                  << "192.168.0.7" << true;
    QTest::newRow("simulated, to no address") << "127.0.60.1"
                                              << "0.0.0.0" << false;
    QTest::newRow("real, to loopback") << "192.168.0.7"
                                       << "127.0.0.1" << false;
    QTest::newRow("unknown, to loopback") << ""
                                          << "127.0.0.1" << false;
}

void TestUploadCheck::loopbackDevice()
{
    QFETCH(QString, device);
    QFETCH(QString, ip);
    QFETCH(bool, accepted);
    DimmerConfig config;
    config.ip = QHostAddress(ip);
    // Only accepted versus refused is checked here, not the message text.
    QCOMPARE(uploadProblem(config, QHostAddress(device)).isEmpty(), accepted);
}

// A GUI-less main is enough because only model functions are called, with no widgets.
QTEST_GUILESS_MAIN(TestUploadCheck)
#include "tst_uploadcheck.moc"
