// The simulated dimmer as a client sees it: discovery, log-in, the whole
// configuration down and up, label, status and refusal of bad requests.
// Addresses 127.0.30.0/24.

#include "simclient.h"
#include "simprocess.h"

#include "configcodec.h"
#include "deviceprotocol.h"
#include "devicesearch.h"
#include "discovery.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>
#include <algorithm>

using namespace SimClient;

namespace {
QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Encodes a request as it goes on the wire, for sending through rawExchange.
QByteArray frame(quint8 command, quint8 operation, const QByteArray &payload = {})
{
    return Request(command, operation, payload).encode();
}

// The four-byte answer a refused request gets: the command byte followed by three fixed bytes,
// which is why rawExchange callers wait for 4.
QByteArray refusal(quint8 command)
{
    return QByteArray(1, char(command)) + bytes("010400");
}

// A discovery request with its checksum made right again after an edit.
QByteArray resealed(QByteArray datagram)
{
    // The four checksum bytes at offset 8 are zeroed before summing and then filled low byte
    // first: a sum of 0x01020304 is stored as 04 03 02 01.
    datagram.replace(8, 4, QByteArray(4, '\0'));
    const qint32 sum = Discovery::checksum(datagram);
    for (int i = 0; i < 4; ++i)
        datagram[8 + i] = char((quint32(sum) >> (8 * i)) & 0xff);
    return datagram;
}

// A record with something changed in every part of the configuration.
DimmerConfig edited(DimmerConfig c)
{
    c.name = "Upload test";
    c.nosignalaction = 4;
    c.nosignalscene = 7;
    c.netmask = QHostAddress("255.255.0.0");
    c.gateway = QHostAddress("127.0.30.254");
    c.artnet[1].subnet = 2;
    c.artnet[1].port = 5;
    ChannelConfig &ch = c.channels[2];
    ch.merge = ChannelConfig::MERGE_ISA;
    ch.curve = ChannelConfig::CurveUser2;
    ch.offsets = {11, 12, 13, 14, 15, 16};
    ch.preheat = 3;
    ch.maxcurrent = 10;
    ch.maxvoltage = 90;
    ch.dmxlimit = 200;
    ch.precision = 1;
    c.fancfg.mode = 1;
    c.fancfg.min = 10;
    c.fancfg.max = 40;
    c.lcdcfg.active = true;
    c.lcdcfg.saverMin = 20;
    c.lcdcfg.screen = LcdConfig::Settings;
    c.user = "1111";
    c.expert = "2222";
    for (int i = 0; i < SceneConfig::LevelCount; ++i)
        c.scenes[0].channels[i] = quint8(10 * i + 1);
    c.scenes[40].channels[5] = 255;
    c.scenes[40].intime = {75, 30};
    c.scenes[40].durtime = {0, 59};
    c.scenes[127].channels[23] = 128;
    c.programscenes = {0, 4, 2};
    for (int i = 0; i < CurveConfig::ValueCount; ++i) {
        // Curve 6 falls from 1000 by 3 per value and curve 2 rises by 2, so every value differs
        // from its neighbour.
        c.curves[6].values[i] = quint16(1000 - 3 * i);
        c.curves[2].values[i] = quint16(2 * i);
    }
    for (int j = 0; j < c.curves[6].setpoints.size(); ++j)
        c.curves[6].setpoints[j] = CurvePoint{quint16(20 * j), quint16(100 - 5 * j)};
    return c;
}
} // namespace

class TestSimDevice : public QObject
{
    Q_OBJECT
private slots:
    void discoveryByUnicast_data();
    void discoveryByUnicast();
    void discoveryIgnoresMalformedDatagrams_data();
    void discoveryIgnoresMalformedDatagrams();
    void logIn_data();
    void logIn();
    void unprotectedDimmerNeedsNoLogIn();
    void downloadAndUpload();
    void label_data();
    void label();
    void statusSizes_data();
    void statusSizes();
    void outputsFollowTheStoredScenes();
    void alarmsRaisedAndCleared();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();
};

void TestSimDevice::discoveryByUnicast_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("login");
    QTest::addColumn<int>("channels");

    QTest::newRow("three protected")
        << QStringList{"--address", "127.0.30.1", "--count", "3", "--password", "1234"}
        << QStringList{"ZQ707 sim 1", "ZQ707 sim 2", "ZQ707 sim 3"} << true << 24;
    QTest::newRow("one named, 12 channels")
        << QStringList{"--address", "127.0.30.5", "--name", "Rack A", "--channels", "12"}
        << QStringList{"Rack A"} << false << 12;
}

void TestSimDevice::discoveryByUnicast()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, names);
    QFETCH(bool, login);
    QFETCH(int, channels);

    SimProcess sim;
    QVERIFY2(sim.start(arguments), qPrintable(sim.log()));
    const quint32 first = QHostAddress(arguments.at(1)).toIPv4Address();
    QList<QHostAddress> targets;
    for (int k = 0; k < names.size(); ++k)
        targets << QHostAddress(first + k);

    DeviceSearch search;
    search.setTargets(targets);
    QList<DeviceInfo> found = search.run();
    // Sorted by address so the k-th answer can be matched to the k-th target whatever order run()
    // returns.
    std::sort(found.begin(), found.end(), [](const DeviceInfo &a, const DeviceInfo &b) {
        return a.address.toIPv4Address() < b.address.toIPv4Address();
    });
    QCOMPARE(found.size(), names.size());
    for (int k = 0; k < names.size(); ++k) {
        QCOMPARE(found[k].address.toIPv4Address(), targets[k].toIPv4Address());
        QCOMPARE(found[k].name, names[k]);
        QCOMPARE(found[k].loginRequired, login);
        QCOMPARE(found[k].channelCount, channels);
        // extra2 counts up from 7070001 with each dimmer of a --count run.
        QCOMPARE(found[k].extra2, qint32(7070001 + k));
    }
}

void TestSimDevice::discoveryIgnoresMalformedDatagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    // The request is 12 bytes: the rows cut it to 11, flip the low bit of the first checksum byte,
    // set byte 4 to 1 or byte 6 to 13, or send nothing at all.
    const QByteArray request = Discovery::request();
    QByteArray badSum = request;
    badSum[8] = char(badSum[8] ^ 1);
    QByteArray answerCommand = request;
    answerCommand[4] = 1;
    QByteArray longer = request;
    longer[6] = 13;

    QTest::newRow("11 bytes") << request.left(11);
    QTest::newRow("bad checksum") << badSum;
    // resealed gives the edited copies a correct checksum, so only the edited field is wrong.
    QTest::newRow("command 1") << resealed(answerCommand);
    QTest::newRow("length 13 in 12 bytes") << resealed(longer);
    QTest::newRow("empty") << QByteArray();
}

void TestSimDevice::discoveryIgnoresMalformedDatagrams()
{
    QFETCH(QByteArray, datagram);
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.30.10"}), qPrintable(sim.log()));

    QUdpSocket udp;
    // Port 0 lets the system pick a free port for the answers.
    QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QSignalSpy arrived(&udp, &QUdpSocket::readyRead);
    const QHostAddress dimmer("127.0.30.10");
    udp.writeDatagram(datagram, dimmer, Protocol::DiscoveryPort);
    // Waiting for the simulator's ignored line keeps the valid request from overtaking the bad
    // one.
    QVERIFY(sim.waitForOutput("ignored"));
    // The valid request after it gets the one and only answer.
    udp.writeDatagram(Discovery::request(), dimmer, Protocol::DiscoveryPort);
    QVERIFY(arrived.wait(5000));
    const QNetworkDatagram answer = udp.receiveDatagram();
    QCOMPARE(answer.data().size(), Discovery::AnswerSize);
    QCOMPARE(answer.senderAddress(), dimmer);
    DeviceInfo info;
    QVERIFY(Discovery::evaluateAnswer(answer.data(), answer.senderAddress(), info));
    QCOMPARE(info.name, QString("ZQ707 sim"));
    // No pending datagram and no further readyRead within 300 ms: the malformed datagram got no
    // answer of its own.
    QVERIFY(!udp.hasPendingDatagrams());
    QVERIFY(!arrived.wait(300));
}

void TestSimDevice::logIn_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "1234" << true;
    QTest::newRow("wrong") << "1235" << false;
    QTest::newRow("letters") << "abcd" << false;
    QTest::newRow("empty") << "" << false;
    // Not sent at all: its low 16 bits would pass for the right password.
    QTest::newRow("same low 16 bits") << QString::number(1234 + 65536) << false;
}

void TestSimDevice::logIn()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.30.20", "--password", "1234"}), qPrintable(sim.log()));
    const QHostAddress dimmer("127.0.30.20");

    auto socket = connectTo(dimmer);
    QVERIFY(socket);
    // Before log-in every command but log-in is refused.
    QCOMPARE(rawExchange(socket.get(), frame(Protocol::CmdStatus, Protocol::OpRead), 4),
             refusal(Protocol::CmdStatus));
    // ::logIn names the library function; unqualified inside this class, logIn would find the slot
    // of the same name.
    QCOMPARE(::logIn(socket.get(), password), accepted);
    QByteArray payload;
    // A status read succeeds exactly when the log-in was accepted, so a refused log-in leaves the
    // connection locked.
    QCOMPARE(readData(socket.get(), Request(Protocol::CmdStatus, Protocol::OpRead), payload),
             accepted);

    // Log-in holds for its own connection only.
    auto other = connectTo(dimmer);
    QVERIFY(other);
    QCOMPARE(rawExchange(other.get(), frame(Protocol::CmdConfig, Protocol::OpRead), 4),
             refusal(Protocol::CmdConfig));
}

void TestSimDevice::unprotectedDimmerNeedsNoLogIn()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.30.21"}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.30.21"));
    QVERIFY(socket);
    QByteArray payload;
    QVERIFY(readData(socket.get(), Request(Protocol::CmdStatus, Protocol::OpRead), payload));
    // Log-in succeeds with any password when the dimmer was started without --password.
    QVERIFY(::logIn(socket.get(), "9"));
}

void TestSimDevice::downloadAndUpload()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.30.30", "--password", "4321", "--name", "Round trip"}),
             qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.30.30"));
    QVERIFY(socket);
    QVERIFY(::logIn(socket.get(), "4321"));

    DimmerConfig fresh;
    QVERIFY(download(socket.get(), fresh));
    // ip and address both come from --address, and admin and passwords from --password.
    QCOMPARE(fresh.ip, QHostAddress("127.0.30.30"));
    QCOMPARE(fresh.address, QHostAddress("127.0.30.30"));
    QCOMPARE(fresh.name, QString("Round trip"));
    QVERIFY(fresh.passwords);
    QCOMPARE(fresh.admin, QString("4321"));
    DimmerConfig expected; // a new dimmer holds the defaults apart from identity
    expected.ip = expected.address = fresh.ip;
    expected.name = fresh.name;
    expected.passwords = true;
    expected.admin = "4321";
    QCOMPARE(fresh, expected);

    const DimmerConfig changed = edited(fresh);
    // Guards against a round trip that would pass with an unchanged record.
    QVERIFY(changed != fresh);
    QVERIFY(upload(socket.get(), changed));
    DimmerConfig back;
    QVERIFY(download(socket.get(), back));
    // Every field that edited sets has to survive encoding, upload, storage on the simulator and
    // decoding.
    QCOMPARE(back, changed);

    // Another connection sees the same stored configuration.
    auto other = connectTo(QHostAddress("127.0.30.30"));
    QVERIFY(other);
    QVERIFY(::logIn(other.get(), "4321"));
    DimmerConfig again;
    QVERIFY(download(other.get(), again));
    QCOMPARE(again, changed);
}

void TestSimDevice::label_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stored");
    // The 40-character label comes back as its first 32 characters, and the ü in Bühne comes back
    // unchanged.
    QTest::newRow("short") << "Stage left"
                           << "Stage left";
    QTest::newRow("40 characters") << QString(40, 'x') << QString(32, 'x');
    QTest::newRow("Latin-1") << QString::fromUtf8("Bühne") << QString::fromUtf8("Bühne");
}

void TestSimDevice::label()
{
    QFETCH(QString, label);
    QFETCH(QString, stored);
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.30.40"}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.30.40"));
    QVERIFY(socket);

    // The label is checked in three places afterwards: the status name, the downloaded config name
    // and the discovery answer.
    QVERIFY(writeWithAck(socket.get(),
                         Request(Protocol::CmdLabel, Protocol::OpWrite, labelPayload(label))));
    StatusInfo status;
    QVERIFY(poll(socket.get(), status));
    QCOMPARE(status.name, stored);
    DimmerConfig config;
    QVERIFY(download(socket.get(), config));
    QCOMPARE(config.name, stored);

    DeviceSearch search;
    search.setTargets({QHostAddress("127.0.30.40")});
    const QList<DeviceInfo> found = search.run();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].name, stored);
}

void TestSimDevice::statusSizes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("channelStateSize");
    // The channel-state answer is 604 bytes by default and 24 bytes shorter with
    // --short-channel-states; the status block's size does not change.
    QTest::newRow("long records") << QStringList{"--address", "127.0.30.50"} << 604;
    QTest::newRow("short records")
        << QStringList{"--address", "127.0.30.51", "--short-channel-states"} << 580;
}

void TestSimDevice::statusSizes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, channelStateSize);
    SimProcess sim;
    QVERIFY2(sim.start(arguments), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress(arguments.at(1)));
    QVERIFY(socket);

    StatusInfo status;
    int answerSize = 0, statusSize = 0;
    QVERIFY(poll(socket.get(), status, &answerSize, &statusSize));
    QCOMPARE(answerSize, channelStateSize);
    QCOMPARE(statusSize, StatusCodec::StatusBlockSize);
    QCOMPARE(status.name, QString("ZQ707 sim"));
    QCOMPARE(status.channels.size(), 24);
    // The fresh dimmer's readings lie inside fixed ranges; temperatures are in tenths of a degree,
    // so 150 to 700 is 15 to 70 degrees.
    QVERIFY(status.frequency >= 495 && status.frequency <= 505);
    for (quint16 volts : status.phaseVoltages)
        QVERIFY(volts >= 220 && volts <= 240);
    for (quint16 temperature : status.temperatures)
        QVERIFY(temperature > 150 && temperature < 700);
    // A dimmer started without --alarm reports no error flags.
    QCOMPARE(status.errors, ErrorFlags());
}

void TestSimDevice::outputsFollowTheStoredScenes()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.30.60"}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.30.60"));
    QVERIFY(socket);

    // Blank scenes: the outputs move by themselves.
    StatusInfo first, later;
    QVERIFY(poll(socket.get(), first));
    // poll runs inside the condition, so each retry reads a fresh status until the outputs differ
    // or 10 s pass.
    QTRY_VERIFY_WITH_TIMEOUT(poll(socket.get(), later) && later.channels != first.channels, 10000);

    // A program of one scene at level 128 holds every output there: 128 on the
    // linear curve is 50.1 %; channel 2 limited to 50 % gives half of that.
    DimmerConfig config;
    QVERIFY(download(socket.get(), config));
    // Scene index 5 gets 128 on every channel and becomes the program's only step; channels[1] is
    // channel 2.
    for (quint8 &level : config.scenes[5].channels)
        level = 128;
    config.programscenes = {5};
    config.channels[1].maxvoltage = 50;
    QVERIFY(upload(socket.get(), config));
    StatusInfo status;
    QVERIFY(poll(socket.get(), status));
    // Outputs are in tenths of a percent: 501 is 50.1 %, and level 255 gives 1000, as the override
    // below shows.
    QCOMPARE(status.channels[0].output, quint16(501));
    QCOMPARE(status.channels[1].output, quint16(250));
    QCOMPARE(status.channels[0].inputValue, quint16(128));
    // The scene level arrives as the DMX1 input and is picked as the channel's source.
    QCOMPARE(status.channels[0].source, quint8(ChannelConfig::DMX1));
    QCOMPARE(status.channels[0].inputs[ChannelConfig::DMX1], quint16(128));

    // An override from the operator's console.
    sim.send("override 3 255");
    // Waiting for the acknowledgement keeps the poll from reading the state before the override.
    QVERIFY(sim.waitForOutput("ok: override"));
    QVERIFY(poll(socket.get(), status));
    QCOMPARE(status.channels[2].output, quint16(1000));
    QCOMPARE(status.channels[2].override, quint8(1));
    QCOMPARE(status.channels[3].override, quint8(0));
}

void TestSimDevice::alarmsRaisedAndCleared()
{
    SimProcess sim;
    // Channels, phases and sensors are numbered from 1 in the alarm arguments, so channel 3 is
    // overload index 2 and sensor 1 is index 0.
    QVERIFY2(sim.start({"--address", "127.0.30.70", "--alarm", "3:overload", "--alarm",
                        "phase:2:loss", "--alarm", "sensor:1:missing", "--alarm", "7:fuse"}),
             qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.30.70"));
    QVERIFY(socket);

    StatusInfo status;
    QVERIFY(poll(socket.get(), status));
    ErrorFlags expected;
    expected.overload[2] = 1;
    expected.phaseLoss[1] = 1;
    expected.thermistorMissing[0] = 1;
    expected.fuseMissing[6] = 1;
    expected.anyError = 1;
    QCOMPARE(status.errors, expected);
    // A lost phase reads 0 V, a missing sensor reads 0, and a missing fuse on channel 7 gives
    // fuseOk false with output 0.
    QCOMPARE(status.phaseVoltages[1], quint16(0));
    QCOMPARE(status.temperatures[0], quint16(0));
    QCOMPARE(status.channels[6].fuseOk, false);
    QCOMPARE(status.channels[6].output, quint16(0));
    // An overload rates level 1 here, while the shorted triac below rates 2.
    QCOMPARE(channelAlarmLevel(status.errors, 2), 1);

    // One clear-errors write clears every flag, the fuse included.
    QVERIFY(writeWithAck(socket.get(), Request(Protocol::CmdClearErrors, Protocol::OpWrite)));
    QVERIFY(poll(socket.get(), status));
    QCOMPARE(status.errors, ErrorFlags());
    QCOMPARE(status.channels[6].fuseOk, true);

    // One console line raises two alarms: a shorted triac on channel 5 and module 2 not
    // responding.
    sim.send("alarm 5:triac module:2 @1");
    QVERIFY(sim.waitForOutput("ok: alarm"));
    QVERIFY(poll(socket.get(), status));
    QCOMPARE(status.errors.triacShorted[4], quint8(1));
    QCOMPARE(status.errors.moduleNotResponding[1], quint8(1));
    QCOMPARE(status.errors.anyError, quint8(1));
    QCOMPARE(status.channels[4].output, quint16(1000)); // a shorted triac lets everything through
    QCOMPARE(channelAlarmLevel(status.errors, 4), 2);

    // Channel 25 is refused with an error line.
    sim.send("alarm 25:overload");
    QVERIFY(sim.waitForOutput("error:"));
}

void TestSimDevice::malformedRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<quint8>("command");

    // Each row pairs an encoded frame with the command byte its refusal must echo.
    auto add = [](const char *name, quint8 command, quint8 operation, const QByteArray &payload) {
        QTest::newRow(name) << frame(command, operation, payload) << command;
    };
    const DimmerConfig defaults;
    QByteArray program = encodeProgramBlock(defaults);
    QByteArray tooManySteps = program;
    // Byte 0 of the program block is its step count, as both edited copies use it.
    tooManySteps[0] = 65;
    QByteArray sceneZero = program;
    sceneZero[0] = 2; // step 2 holds slot value 0: no scene
    DimmerConfig nullAddress;
    nullAddress.ip = QHostAddress("0.0.0.0");
    QByteArray sceneBlock = encodeSceneBlocks(defaults).first();
    QByteArray sceneBlock128 = sceneBlock;
    // Byte 0 of a scene block is its index; 128 is refused, while download reads index 0 without
    // trouble.
    sceneBlock128[0] = char(128);
    QByteArray curve = encodeCurveBlock(defaults, 0);
    QByteArray curve10 = curve;
    // Curve index 10 lies past the ten curves 0 to 9.
    curve10[0] = 10;

    // Unknown commands 2, 11 and 200, a read-only status that is written, and an unknown
    // operation.
    add("command 2", 2, Protocol::OpRead, {});
    add("command 11", 11, Protocol::OpRead, {});
    add("command 200", 200, Protocol::OpWrite, bytes("0102"));
    add("status written", Protocol::CmdStatus, Protocol::OpWrite, {});
    add("operation 7", Protocol::CmdConfig, 7, {});
    add("log-in 3 bytes", Protocol::CmdLogIn, Protocol::OpWrite, bytes("d20400"));
    // Index 5 is refused, while download reads its blocks at multiples of ScenesPerBlock; a read
    // with no index is refused too.
    add("scene index 5", Protocol::CmdScenes, Protocol::OpRead, bytes("05"));
    add("scene index 128", Protocol::CmdScenes, Protocol::OpRead, bytes("80"));
    add("scene read without index", Protocol::CmdScenes, Protocol::OpRead, {});
    // Wrong lengths: the general block is 524 bytes here, since 523 cuts one byte off and 525 adds
    // one; the scene, program and curve blocks are cut short.
    add("scene block 896 bytes", Protocol::CmdScenes, Protocol::OpWrite, sceneBlock.left(896));
    add("scene block index 128", Protocol::CmdScenes, Protocol::OpWrite, sceneBlock128);
    add("program 64 bytes", Protocol::CmdProgram, Protocol::OpWrite, program.left(64));
    add("program 65 steps", Protocol::CmdProgram, Protocol::OpWrite, tooManySteps);
    add("program step without scene", Protocol::CmdProgram, Protocol::OpWrite, sceneZero);
    add("curve index 10", Protocol::CmdCurve, Protocol::OpRead, bytes("0a"));
    add("curve block 514 bytes", Protocol::CmdCurve, Protocol::OpWrite, curve.left(514));
    add("curve block index 10", Protocol::CmdCurve, Protocol::OpWrite, curve10);
    add("label 31 bytes", Protocol::CmdLabel, Protocol::OpWrite, QByteArray(31, 'a'));
    add("label read", Protocol::CmdLabel, Protocol::OpRead, {});
    add("general block 523 bytes", Protocol::CmdConfig, Protocol::OpWrite,
        encodeGeneralBlock(defaults).left(523));
    add("general block 525 bytes", Protocol::CmdConfig, Protocol::OpWrite,
        encodeGeneralBlock(defaults) + '\0');
    add("general block with address 0.0.0.0", Protocol::CmdConfig, Protocol::OpWrite,
        encodeGeneralBlock(nullAddress));
    // A hand-built frame for command 5 whose header length does not match the bytes sent.
    QTest::newRow("length 2 in the header") << bytes("05020200") << quint8(5);
}

void TestSimDevice::malformedRequestsAreRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(quint8, command);
    // Each row starts a fresh simulator, so an earlier refusal cannot leave state behind.
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.30.80"}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.30.80"));
    QVERIFY(socket);
    DimmerConfig before;
    // Started without --password, so no log-in is needed; the downloads before and after show that
    // the refused request left the stored configuration as it was.
    QVERIFY(download(socket.get(), before));

    QCOMPARE(rawExchange(socket.get(), request, 4), refusal(command));

    // Still serving on the same connection, with the configuration untouched.
    DimmerConfig after;
    QVERIFY(download(socket.get(), after));
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(TestSimDevice)
#include "tst_simdevice.moc"
