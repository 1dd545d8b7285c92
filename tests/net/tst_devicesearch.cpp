/*
 * Checks DeviceSearch, which works out where a discovery request goes and then collects and
 * filters the answers. The pure checks feed fake interface lists through broadcastTargets and the
 * target defaults. The run checks start a set of UdpResponders on a worker thread, bound to
 * loopback addresses at TestPort, and then run a real search against them from the test thread.
 * startResponders must succeed before runSearch, and cleanup stops that thread after every test so
 * the next test can start fresh responders. Answers are built with Discovery::encodeAnswer and
 * edited byte by byte to make the invalid cases.
 */
#include "devicesearch.h"
#include "discovery.h"
#include "udpresponders.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <memory>

// Every run in this file goes to explicit addresses in 127.0.20.0/24.

namespace {

// The responders and every search here share this port, so a search set to any other port would
// get no answers.
constexpr quint16 TestPort = 46707;

// Turns hex text written with spaces into raw bytes, so datagrams can be written out byte by byte.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QHostAddress testAddress(int host)
{
    return QHostAddress(QStringLiteral("127.0.20.%1").arg(host));
}

// Builds the DeviceInfo that a dimmer at testAddress(host) sends and that a search should report
// for it. Fields not set here keep their defaults, so one helper serves both for encoding answers
// and for the expected results.
DeviceInfo device(const QString &name, int host, int channelCount = 24, bool loginRequired = false)
{
    DeviceInfo info;
    info.name = name;
    info.address = testAddress(host);
    info.channelCount = channelCount;
    info.loginRequired = loginRequired;
    return info;
}

// A responder sends these bytes, so comparing the search result with the same info checks encoding
// and evaluation through a real socket.
QByteArray answerFor(const DeviceInfo &info)
{
    return Discovery::encodeAnswer(info);
}

// An edited answer with its checksum made right again.
QByteArray withChecksum(QByteArray datagram)
{
    // Recomputes the checksum over the edited bytes and stores it as a little-endian 32-bit value
    // at offset 8. This way only the deliberate edit, not a stale checksum, decides whether the
    // answer is refused.
    qToLittleEndian<qint32>(Discovery::checksum(datagram), datagram.data() + 8);
    return datagram;
}

void sortDevices(QList<DeviceInfo> &devices)
{
    std::sort(devices.begin(), devices.end(), [](const DeviceInfo &a, const DeviceInfo &b) {
        if (a.address != b.address)
            return a.address.toIPv4Address() < b.address.toIPv4Address();
        return a.name < b.name;
    });
}

// Builds an address entry with an optional broadcast address. Passing nullptr leaves the broadcast
// unset, as for the loopback and IPv6 entries below.
QNetworkAddressEntry entry(const char *ip, const char *broadcast)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(QString::fromLatin1(ip)));
    if (broadcast)
        e.setBroadcast(QHostAddress(QString::fromLatin1(broadcast)));
    return e;
}

// Reports a fixed interface list, so targets can be worked out without touching the real machine.
class FakeHostNetwork : public HostNetwork
{
public:
    explicit FakeHostNetwork(const QList<HostInterface> &list) : m_list(list) {}
    QList<HostInterface> interfaces() const override { return m_list; }

private:
    QList<HostInterface> m_list;
};

using AddressList = QList<QHostAddress>;

} // namespace

// Lets QList<HostInterface> be used as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(QList<HostInterface>)

class TestDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void broadcastTargets_data();
    void broadcastTargets();
    void targetsFollowNetwork();
    void systemNetworkListsInterfaces();

    void runEvaluatesAnswers();
    void runCollectsManyAnswers();
    void runKeepsOneEntryPerDimmer();
    void runWithoutAnswer();

private:
    // Starts the responders on their own thread; false when a bind failed.
    bool startResponders(const QList<UdpResponders::Responder> &responders);
    // Runs one search from the test thread against the given targets and returns the devices it
    // accepted.
    QList<DeviceInfo> runSearch(const AddressList &targets);

    // The responders live on this thread, so their event loop can answer while search.run() keeps
    // the test thread busy.
    std::unique_ptr<QThread> m_thread;
    // The thread, not this object, ends the life of the responders: they are deleted through
    // deleteLater when the thread finishes.
    UdpResponders *m_responders = nullptr;
};

// QtTest calls this after every test function. It quits the responder thread and waits up to ten
// seconds for it, which lets the deleteLater queued on finished destroy the responders before the
// next test starts new ones.
void TestDeviceSearch::cleanup()
{
    if (m_thread) {
        m_thread->quit();
        QVERIFY(m_thread->wait(10000));
        m_thread.reset();
    }
    // The object goes away with its thread, so a later test must not use the old pointer.
    m_responders = nullptr;
}

bool TestDeviceSearch::startResponders(const QList<UdpResponders::Responder> &responders)
{
    m_thread = std::make_unique<QThread>();
    // Created without a parent so that it can be moved to the worker thread, since moveToThread
    // refuses objects that have a parent.
    m_responders = new UdpResponders(TestPort);
    for (const UdpResponders::Responder &r : responders)
        m_responders->add(r);
    m_responders->moveToThread(m_thread.get());
    // Deletion is tied to the end of the thread, so the object is destroyed on its own thread and
    // cleanup needs no explicit delete.
    connect(m_thread.get(), &QThread::finished, m_responders, &QObject::deleteLater);
    m_thread->start();

    bool bound = false;
    // start runs on the worker thread, and the blocking queued call waits for its bool. Every bind
    // has therefore finished, in the responders' own thread, before any request is sent.
    QMetaObject::invokeMethod(m_responders, "start", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, bound));
    return bound;
}

QList<DeviceInfo> TestDeviceSearch::runSearch(const AddressList &targets)
{
    // Never leave the targets to the host's interfaces here: that would broadcast.
    for (const QHostAddress &target : targets) {
        // A target outside loopback is a fatal error, so a slip in a test can never send requests
        // onto a real network.
        if (!target.isLoopback())
            qFatal("discovery test run with a target outside loopback");
    }
    // With an empty interface list, targets left to the network would also be empty and never a
    // broadcast.
    const FakeHostNetwork network({});
    DeviceSearch search(network);
    search.setTargets(targets);
    search.setPort(TestPort);
    return search.run();
}

void TestDeviceSearch::broadcastTargets_data()
{
    QTest::addColumn<QList<HostInterface>>("interfaces");
    QTest::addColumn<QStringList>("targets"); // "" for a null address

    // lo has no broadcast addresses, eth0 has two IPv4 entries and one IPv6 entry, and wlan0 has
    // no entries at all.
    const HostInterface lo{"lo", {entry("127.0.0.1", nullptr), entry("::1", nullptr)}};
    const HostInterface eth0{"eth0",
                             {entry("192.168.1.10", "192.168.1.255"), entry("fe80::1", nullptr),
                              entry("192.168.5.3", "192.168.5.255")}};
    const HostInterface eth1{"eth1", {entry("10.1.2.3", "10.255.255.255")}};
    const HostInterface down{"wlan0", {}};

    // The rows show the rules. No interfaces give nothing, and a lone interface gives the limited
    // broadcast even if it is loopback. Otherwise there is one target per IPv4 entry in interface
    // order, and IPv6 entries and empty interfaces are skipped.
    QTest::newRow("none") << QList<HostInterface>() << QStringList();
    QTest::newRow("single interface")
        << QList<HostInterface>{eth0} << QStringList{"255.255.255.255"};
    QTest::newRow("single loopback interface")
        << QList<HostInterface>{lo} << QStringList{"255.255.255.255"};
    // Loopback has no broadcast address: its entry yields a null target.
    QTest::newRow("several interfaces")
        << QList<HostInterface>{lo, eth0, down, eth1}
        << QStringList{"", "192.168.1.255", "192.168.5.255", "10.255.255.255"};
    QTest::newRow("two without IPv4") << QList<HostInterface>{down, down} << QStringList();
}

void TestDeviceSearch::broadcastTargets()
{
    QFETCH(QList<HostInterface>, interfaces);
    QFETCH(QStringList, targets);

    // Empty strings in a row become null addresses, so the null target from lo is compared as
    // such.
    AddressList expected;
    for (const QString &text : targets)
        expected.append(text.isEmpty() ? QHostAddress() : QHostAddress(text));
    QCOMPARE(DeviceSearch::broadcastTargets(interfaces), expected);
}

void TestDeviceSearch::targetsFollowNetwork()
{
    const HostInterface eth0{"eth0", {entry("192.168.1.10", "192.168.1.255")}};
    const HostInterface eth1{"eth1", {entry("10.1.2.3", "10.255.255.255")}};
    const FakeHostNetwork network({eth0, eth1});

    DeviceSearch search(network);
    // Without setTargets, the search asks the network it was given, and the result matches
    // broadcastTargets of the same list.
    QCOMPARE(search.targets(), DeviceSearch::broadcastTargets({eth0, eth1}));

    const AddressList explicitTargets{testAddress(1), testAddress(2)};
    search.setTargets(explicitTargets);
    // Explicit targets replace the ones taken from the interfaces entirely.
    QCOMPARE(search.targets(), explicitTargets);
}

void TestDeviceSearch::systemNetworkListsInterfaces()
{
    // Only looks at the list; nothing is sent.
    const QList<HostInterface> interfaces = HostNetwork::system().interfaces();
    // The system list must mirror QNetworkInterface::allInterfaces in size, order, names, address
    // entries and loopback flag.
    const QList<QNetworkInterface> expected = QNetworkInterface::allInterfaces();
    QCOMPARE(interfaces.size(), expected.size());
    for (int i = 0; i < interfaces.size(); ++i) {
        QCOMPARE(interfaces.at(i).name, expected.at(i).name());
        QCOMPARE(interfaces.at(i).addressEntries, expected.at(i).addressEntries());
        QCOMPARE(interfaces.at(i).loopback,
                 expected.at(i).flags().testFlag(QNetworkInterface::IsLoopBack));
    }
}

void TestDeviceSearch::runEvaluatesAnswers()
{
    const QByteArray stage1 = answerFor(device(QStringLiteral("Stage1"), 1));
    QByteArray badChecksum = answerFor(device(QStringLiteral("Bad"), 3));
    // Raising the first checksum byte by one leaves a stored checksum that no longer matches the
    // content.
    badChecksum[8] = char(badChecksum[8] + 1);
    QByteArray commandOne = answerFor(device(QStringLiteral("Cmd"), 5));
    // Only this byte changes, and withChecksum then makes the checksum right again, so the refusal
    // comes from this byte alone.
    commandOne[4] = 1;
    commandOne = withChecksum(commandOne);
    // These are the same 12 bytes as the request. As an answer they are accepted and give a device
    // with an empty name and no channels.
    const QByteArray headerOnly = hex("4B 56 44 00 00 00 0C 00 B5 A9 AF FF");
    // Leading blanks in the name are stripped on evaluation, so this device is reported as
    // Balcony.
    QByteArray blanks = answerFor(device(QStringLiteral("  Balcony"), 7, 12, true));
    blanks[48] = 2; // flag 2 means protected as well
    blanks = withChecksum(blanks);

    // Expected outcome per host. Host 1 is accepted. Hosts 2 to 5 are refused: a fragment shorter
    // than a header, a bad checksum, one byte short of the length field, and another command. Host
    // 6 sends a header only. Host 7 has its blanks stripped. Host 8 answers twice but appears
    // once. Host 9 has an extra value of 1200 and is still collected.
    QVERIFY(startResponders({
        {testAddress(1), {stage1}},
        {testAddress(2), {stage1.left(11)}},
        {testAddress(3), {badChecksum}},
        {testAddress(4), {stage1.left(52)}}, // length field 53
        {testAddress(5), {commandOne}},
        {testAddress(6), {headerOnly}},
        {testAddress(7), {blanks}},
        {testAddress(8),
         {answerFor(device(QStringLiteral("Twice"), 8)),
          answerFor(device(QStringLiteral("Twice"), 8))}},
        {testAddress(9), {answerFor(device(QStringLiteral("Late"), 9))}, 1200},
    }));

    // The targets follow the order of the responders, so received(i) below refers to the i-th
    // responder.
    AddressList targets;
    for (int host = 1; host <= 9; ++host)
        targets.append(testAddress(host));
    QList<DeviceInfo> devices = runSearch(targets);

    // Each responder got the request exactly once, as fixed bytes.
    for (int i = 0; i < targets.size(); ++i)
        QCOMPARE(m_responders->received(i),
                 QList<QByteArray>{hex("4B 56 44 00 00 00 0C 00 B5 A9 AF FF")});

    // Host 6 decodes to an empty name and zero channels, and every other field keeps its default.
    DeviceInfo empty = device(QString(), 6, 0);
    QList<DeviceInfo> expected{
        device(QStringLiteral("Stage1"), 1), empty, device(QStringLiteral("Balcony"), 7, 12, true),
        device(QStringLiteral("Twice"), 8), device(QStringLiteral("Late"), 9)};
    sortDevices(devices);
    QCOMPARE(devices.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // The address is compared first, so a mismatch names the host before the whole record
        // fails.
        QCOMPARE(devices.at(i).address, expected.at(i).address);
        QCOMPARE(devices.at(i), expected.at(i));
    }
}

void TestDeviceSearch::runCollectsManyAnswers()
{
    // 40 dimmers answering at once, and one sending 40 answers in a burst:
    // far more than one answer per 100 ms pass.
    QList<UdpResponders::Responder> responders;
    AddressList targets;
    // Hosts 100 to 139 each answer once, with the name D followed by the host number.
    for (int host = 100; host < 140; ++host) {
        responders.append(
            {testAddress(host), {answerFor(device(QStringLiteral("D%1").arg(host), host))}});
        targets.append(testAddress(host));
    }
    QList<QByteArray> burst;
    // All 40 burst answers come from host 150 and are named B00 to B39, each with two digits.
    for (int i = 0; i < 40; ++i)
        burst.append(answerFor(device(QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')), 150)));
    responders.append({testAddress(150), burst});
    targets.append(testAddress(150));
    QVERIFY(startResponders(responders));

    QList<DeviceInfo> devices = runSearch(targets);
    sortDevices(devices);
    // The burst comes from one dimmer: one entry, its first answer.
    QCOMPARE(devices.size(), 41);
    for (int i = 0; i < 40; ++i)
        QCOMPARE(devices.at(i), device(QStringLiteral("D%1").arg(100 + i), 100 + i));
    // Only the first answer of the burst, B00, is kept.
    QCOMPARE(devices.at(40), device(QStringLiteral("B00"), 150));
}

void TestDeviceSearch::runKeepsOneEntryPerDimmer()
{
    // A dimmer answering twice with different content, one whose answer is
    // not a dimmer's (wrong header) before its valid one, and a plain one.
    QByteArray otherMagic = answerFor(device(QStringLiteral("Impostor"), 33));
    // Changing one header byte and fixing the checksum gives a well-formed answer that is still
    // refused.
    otherMagic[2] = 'X';
    otherMagic = withChecksum(otherMagic);
    QVERIFY(startResponders({
        {testAddress(31),
         {answerFor(device(QStringLiteral("First"), 31)),
          answerFor(device(QStringLiteral("Second"), 31, 12, true))}},
        {testAddress(32), {answerFor(device(QStringLiteral("Plain"), 32))}},
        {testAddress(33), {otherMagic, answerFor(device(QStringLiteral("Real"), 33))}},
    }));
    // The same dimmer asked through two targets, as two broadcast addresses would.
    QList<DeviceInfo> devices =
        runSearch({testAddress(31), testAddress(32), testAddress(33), testAddress(31)});
    // ... but asked only once.
    QCOMPARE(m_responders->received(0).size(), 1);
    sortDevices(devices);
    QCOMPARE(devices.size(), 3);
    // For host 31, the first answer wins over the later one with other content. For host 33, the
    // refused answer does not count, so the valid answer after it is kept.
    QCOMPARE(devices.at(0), device(QStringLiteral("First"), 31));
    QCOMPARE(devices.at(1), device(QStringLiteral("Plain"), 32));
    QCOMPARE(devices.at(2), device(QStringLiteral("Real"), 33));
}

void TestDeviceSearch::runWithoutAnswer()
{
    // Nothing listens at these addresses; one responder is there but stays silent.
    QVERIFY(startResponders({{testAddress(201), {}}}));

    // The search must emit exactly this warning, or QtTest fails the test for an expected message
    // that never came.
    QTest::ignoreMessage(QtWarningMsg, "No data on socket");
    QElapsedTimer timer;
    timer.start();
    const QList<DeviceInfo> devices = runSearch({testAddress(200), testAddress(201)});
    const qint64 elapsed = timer.elapsed();
    QVERIFY(devices.isEmpty());
    // The silent responder still received the single request.
    QCOMPARE(m_responders->received(0).size(), 1);
    // Waited for a first answer, but collected nothing after it.
    QVERIFY2(elapsed >= 950, qPrintable(QString::number(elapsed)));
    // Together the two bounds require about one second of waiting: not cut short, and not drawn
    // out past 2.9 s. The measured time is printed if a check fails.
    QVERIFY2(elapsed < 2900, qPrintable(QString::number(elapsed)));
}

// Runs the tests without a GUI application, and the moc include supplies the meta-object for the
// test slots.
QTEST_GUILESS_MAIN(TestDeviceSearch)
#include "tst_devicesearch.moc"
