// Where a search asks: extra entries as typed, and the destinations made of
// the host's interfaces (a fake host list; nothing is sent here).

#include "discoveryscope.h"

#include <QtTest>

namespace {

// Builds an address entry with an optional netmask and broadcast address. Passing nullptr leaves a
// field unset, as for the IPv6 entries.
QNetworkAddressEntry entry(const char *ip, const char *netmask, const char *broadcast)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(QString::fromLatin1(ip)));
    if (netmask)
        e.setNetmask(QHostAddress(QString::fromLatin1(netmask)));
    if (broadcast)
        e.setBroadcast(QHostAddress(QString::fromLatin1(broadcast)));
    return e;
}

// Stands in for the system's interface list, so destinations and covers work on known data.
class FakeHostNetwork : public HostNetwork
{
public:
    explicit FakeHostNetwork(const QList<HostInterface> &list) : m_list(list) {}
    QList<HostInterface> interfaces() const override { return m_list; }

private:
    QList<HostInterface> m_list;
};

// The system reports a broadcast address for loopback too.
const HostInterface Lo{
    "lo",
    {entry("127.0.0.1", "255.0.0.0", "127.255.255.255"), entry("::1", nullptr, nullptr)},
    true};
// Stage has two IPv4 /24 subnets and one IPv6 link-local entry, and only the IPv4 entries give
// destinations.
const HostInterface Stage{"eth0",
                          {entry("192.168.1.10", "255.255.255.0", "192.168.1.255"),
                           entry("fe80::1", nullptr, nullptr),
                           entry("192.168.5.3", "255.255.255.0", "192.168.5.255")}};
const HostInterface Office{"eth1", {entry("10.1.2.3", "255.0.0.0", "10.255.255.255")}};
// Wifi has only an IPv6 entry, so it adds no destination even when it is searched.
const HostInterface Wifi{"wlan0", {entry("fe80::2", nullptr, nullptr)}};

// Converting the addresses to strings makes a failed comparison show readable addresses.
QStringList texts(const QList<QHostAddress> &addresses)
{
    QStringList result;
    for (const QHostAddress &a : addresses)
        result.append(a.toString());
    return result;
}

} // namespace

// Lets QList<HostInterface> be used as a QTest data column.
Q_DECLARE_METATYPE(QList<HostInterface>)

class TestDiscoveryScope : public QObject
{
    Q_OBJECT

private slots:
    void parseEntry_data();
    void parseEntry();
    void extraEntriesKeptOnce();
    void destinations_data();
    void destinations();
    void covers_data();
    void covers();
};

void TestDiscoveryScope::parseEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("subnet");
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<QString>("destination");

    QTest::newRow("address") << "192.168.10.20" << true << false << "192.168.10.20"
                             << "192.168.10.20";
    QTest::newRow("blanks around") << "  10.0.0.7 " << true << false << "10.0.0.7"
                                   << "10.0.0.7";
    QTest::newRow("loopback (a simulator)") << "127.0.0.5" << true << false << "127.0.0.5"
                                            << "127.0.0.5";
    QTest::newRow("subnet /24") << "192.168.10.0/24" << true << true << "192.168.10.0/24"
                                << "192.168.10.255";
    QTest::newRow("subnet with host bits")
        << "192.168.10.77/24" << true << true << "192.168.10.0/24"
        << "192.168.10.255";
    QTest::newRow("subnet /22") << "172.16.5.1/22" << true << true << "172.16.4.0/22"
                                << "172.16.7.255";
    QTest::newRow("subnet /8") << "10.20.30.40/8" << true << true << "10.0.0.0/8"
                               << "10.255.255.255";
    // For /30, the last byte is kept with mask 252: 9 AND 252 gives 8, and 8 OR 3 gives 11.
    QTest::newRow("subnet /30") << "192.168.1.9/30" << true << true << "192.168.1.8/30"
                                << "192.168.1.11";
    // A /32 counts as one address, not a subnet, and its canonical text drops the prefix.
    QTest::newRow("/32 is one address") << "192.168.1.9/32" << true << false << "192.168.1.9"
                                        << "192.168.1.9";

    // A refused entry keeps the text as typed as its canonical form and gets no destination.
    // Refused are prefixes outside 8 to 30, leading zeros, signs, blanks inside, shorthand forms
    // and host names. So are the unspecified, limited broadcast and multicast addresses, and any
    // subnet of 0.x.
    QTest::newRow("empty") << "" << false << false << ""
                           << "";
    QTest::newRow("shorthand") << "192.168.1" << false << false << "192.168.1"
                               << "";
    QTest::newRow("leading zero") << "192.168.1.010" << false << false << "192.168.1.010"
                                  << "";
    QTest::newRow("host name") << "dimmer.local" << false << false << "dimmer.local"
                               << "";
    QTest::newRow("blank inside") << "192.168.1.0 /24" << false << false << "192.168.1.0 /24"
                                  << "";
    QTest::newRow("prefix /31") << "192.168.1.0/31" << false << false << "192.168.1.0/31"
                                << "";
    QTest::newRow("prefix /7") << "10.0.0.0/7" << false << false << "10.0.0.0/7"
                               << "";
    QTest::newRow("prefix /33") << "10.0.0.0/33" << false << false << "10.0.0.0/33"
                                << "";
    QTest::newRow("prefix leading zero") << "10.0.0.0/08" << false << false << "10.0.0.0/08"
                                         << "";
    QTest::newRow("prefix missing") << "10.0.0.0/" << false << false << "10.0.0.0/"
                                    << "";
    QTest::newRow("prefix sign") << "10.0.0.0/+8" << false << false << "10.0.0.0/+8"
                                 << "";
    QTest::newRow("two slashes") << "10.0.0.0/8/8" << false << false << "10.0.0.0/8/8"
                                 << "";
    QTest::newRow("unspecified") << "0.0.0.0" << false << false << "0.0.0.0"
                                 << "";
    QTest::newRow("limited broadcast") << "255.255.255.255" << false << false << "255.255.255.255"
                                       << "";
    QTest::newRow("multicast") << "239.1.2.3" << false << false << "239.1.2.3"
                               << "";
    QTest::newRow("subnet of 0.x") << "0.0.0.0/8" << false << false << "0.0.0.0/8"
                                   << "";
}

void TestDiscoveryScope::parseEntry()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, subnet);
    QFETCH(QString, canonical);
    QFETCH(QString, destination);

    const DiscoveryScope::Entry e = DiscoveryScope::parseEntry(text);
    QCOMPARE(e.valid, valid);
    QCOMPARE(e.subnet, subnet);
    QCOMPARE(e.text, canonical);
    // A null destination is compared as an empty string, which matches the refused rows.
    QCOMPARE(e.destination.isNull() ? QString() : e.destination.toString(), destination);
    // A refused entry always says why.
    QCOMPARE(e.problem.isEmpty(), valid);
}

void TestDiscoveryScope::extraEntriesKeptOnce()
{
    DiscoveryScope scope;
    scope.setExtraEntries({"192.168.10.7/24", " 192.168.10.0/24", "10.0.0.1", "10.0.0.1/32",
                           "bad entry", "", "bad entry"});
    // Canonical, each once; a bad entry is kept to be mended, an empty one is not.
    QCOMPARE(scope.extraEntries(), QStringList({"192.168.10.0/24", "10.0.0.1", "bad entry"}));
    QVERIFY(scope.hasEntry("192.168.10.99/24"));
    QVERIFY(!scope.hasEntry("192.168.11.0/24"));
    // Duplicate and empty names are dropped from the excluded list as well.
    scope.setExcludedInterfaces({"eth1", "eth1", ""});
    QCOMPARE(scope.excludedInterfaces(), QStringList{"eth1"});
    QVERIFY(!scope.isSearched("eth1"));
    QVERIFY(scope.isSearched("eth0"));
    // Changing either list makes the scope non-default, while a fresh scope is default.
    QVERIFY(!scope.isDefault());
    QVERIFY(DiscoveryScope().isDefault());
}

void TestDiscoveryScope::destinations_data()
{
    QTest::addColumn<QList<HostInterface>>("interfaces");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("destinations");

    const QList<HostInterface> host{Lo, Stage, Wifi, Office};
    // By default there is one broadcast per IPv4 entry of every interface, in order. This includes
    // loopback's broadcast, because the fake reports one, and wlan0 adds nothing.
    QTest::newRow("default: every broadcast")
        << host << QStringList() << QStringList()
        << QStringList{"127.255.255.255", "192.168.1.255", "192.168.5.255", "10.255.255.255"};
    // A lone interface gives the limited broadcast, even though it has two IPv4 subnets.
    QTest::newRow("single interface: limited broadcast")
        << QList<HostInterface>{Stage} << QStringList() << QStringList()
        << QStringList{"255.255.255.255"};
    QTest::newRow("office left out")
        << host << QStringList{"eth1"} << QStringList()
        << QStringList{"127.255.255.255", "192.168.1.255", "192.168.5.255"};
    QTest::newRow("loopback left out")
        << host << QStringList{"lo"} << QStringList()
        << QStringList{"192.168.1.255", "192.168.5.255", "10.255.255.255"};
    // With one of two interfaces left, never the limited broadcast: it would
    // leave through whatever interface the default route names.
    QTest::newRow("one of two left") << QList<HostInterface>{Stage, Office} << QStringList{"eth0"}
                                     << QStringList() << QStringList{"10.255.255.255"};
    // Leaving out the only interface gives no destination at all, not the limited broadcast.
    QTest::newRow("the only interface left out")
        << QList<HostInterface>{Stage} << QStringList{"eth0"} << QStringList() << QStringList();
    // Naming an interface the host lacks changes nothing, so the lone Stage still gets the limited
    // broadcast.
    QTest::newRow("an absent interface left out")
        << QList<HostInterface>{Stage} << QStringList{"usb0"} << QStringList()
        << QStringList{"255.255.255.255"};
    QTest::newRow("extras after the broadcasts")
        << host << QStringList{"eth1"}
        << QStringList{"192.168.20.0/24", "10.9.8.7", "not an address"}
        << QStringList{"127.255.255.255", "192.168.1.255", "192.168.5.255", "192.168.20.255",
                       "10.9.8.7"};
    // Each destination once, however it is reached.
    QTest::newRow("repeated destinations")
        << host << QStringList()
        << QStringList{"192.168.1.0/24", "10.0.0.0/8", "192.168.1.255", "10.9.8.7"}
        << QStringList{"127.255.255.255", "192.168.1.255", "192.168.5.255", "10.255.255.255",
                       "10.9.8.7"};
    QTest::newRow("everything left out, extras only")
        << host << QStringList{"lo", "eth0", "wlan0", "eth1"} << QStringList{"172.16.0.0/16"}
        << QStringList{"172.16.255.255"};
}

void TestDiscoveryScope::destinations()
{
    QFETCH(QList<HostInterface>, interfaces);
    QFETCH(QStringList, excluded);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, destinations);

    DiscoveryScope scope;
    scope.setExcludedInterfaces(excluded);
    scope.setExtraEntries(entries);
    // Each row gets a fresh scope and a fake network built from that row's interfaces.
    QCOMPARE(texts(scope.destinations(FakeHostNetwork(interfaces))), destinations);
}

void TestDiscoveryScope::covers_data()
{
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("covered");

    QTest::newRow("on a searched interface") << QStringList() << "192.168.5.40" << true;
    QTest::newRow("on a left-out interface") << QStringList{"eth0"} << "192.168.5.40" << false;
    QTest::newRow("an extra address") << QStringList() << "172.20.0.9" << true;
    QTest::newRow("in an extra subnet") << QStringList() << "192.168.30.200" << true;
    QTest::newRow("behind a router") << QStringList() << "192.168.31.5" << false;
    // A broadcast on loopback reaches nobody else, whatever the system reports.
    QTest::newRow("loopback") << QStringList() << "127.0.0.9" << false;
}

void TestDiscoveryScope::covers()
{
    QFETCH(QStringList, excluded);
    QFETCH(QString, address);
    QFETCH(bool, covered);

    DiscoveryScope scope;
    scope.setExcludedInterfaces(excluded);
    // Every row gets one plain address and one subnet as extra entries.
    scope.setExtraEntries({"172.20.0.9", "192.168.30.0/24"});
    const FakeHostNetwork network({Lo, Stage, Office});
    QCOMPARE(scope.covers(QHostAddress(address), network), covered);
}

QTEST_GUILESS_MAIN(TestDiscoveryScope)
#include "tst_discoveryscope.moc"
