// The network dialog on a fake host of three interfaces: what it shows, how
// it marks entries, and that its choices decide where a search sends (to
// stand-in dimmers whose "broadcast addresses" are loopback addresses in
// 127.0.72.0 .. 127.0.76.255; nothing leaves loopback).

#include "devicesearch.h"
#include "discovery.h"
#include "networkdialog.h"
#include "udpresponders.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

constexpr quint16 TestPort = 46716;

QNetworkAddressEntry entry(const QString &ip, const QString &netmask, const QString &broadcast)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(ip));
    e.setNetmask(QHostAddress(netmask));
    if (!broadcast.isEmpty())
        e.setBroadcast(QHostAddress(broadcast));
    return e;
}

class FakeHostNetwork : public HostNetwork
{
public:
    explicit FakeHostNetwork(const QList<HostInterface> &list) : m_list(list) {}
    QList<HostInterface> interfaces() const override { return m_list; }

private:
    QList<HostInterface> m_list;
};

// Three interfaces whose broadcast addresses are on loopback, the loopback
// interface, and one without IPv4.
const QList<HostInterface> &threeInterfaces()
{
    static const QList<HostInterface> list{
        {"stage", {entry("127.0.72.1", "255.255.255.0", "127.0.72.255")}},
        {"office", {entry("127.0.73.1", "255.255.255.0", "127.0.73.255")}},
        {"truss", {entry("127.0.74.1", "255.255.255.0", "127.0.74.255")}},
        {"lo", {entry("127.0.0.1", "255.0.0.0", "127.255.255.255")}, true},
        {"wlan0", {}},
    };
    return list;
}

DeviceInfo dimmer(const QString &name, const QString &address)
{
    DeviceInfo info;
    info.name = name;
    info.address = QHostAddress(address);
    return info;
}

} // namespace

class TestNetworkDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void showsInterfacesAndEntries();
    void marksBadEntries();
    void overrideIsShown();
    void uncheckedInterfaceGetsNothing();

private:
    static QTableWidget *table(NetworkDialog &d)
    {
        return d.findChild<QTableWidget *>(QStringLiteral("tWInterfaces"));
    }
    static QListWidget *list(NetworkDialog &d)
    {
        return d.findChild<QListWidget *>(QStringLiteral("lWAddresses"));
    }
    static QLineEdit *field(NetworkDialog &d)
    {
        return d.findChild<QLineEdit *>(QStringLiteral("lEAddress"));
    }
    static QPushButton *button(NetworkDialog &d, const char *name)
    {
        return d.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // Types `text` into the address field and presses Add.
    static void addEntry(NetworkDialog &d, const QString &text)
    {
        field(d)->clear();
        QTest::keyClicks(field(d), text);
        QTest::mouseClick(button(d, "pBAddAddress"), Qt::LeftButton);
    }
    // Toggles the tick box of interface row `row` from the keyboard.
    static void toggleInterface(NetworkDialog &d, int row)
    {
        table(d)->setFocus();
        table(d)->setCurrentCell(row, 0);
        QTest::keyClick(table(d), Qt::Key_Space);
    }

    std::unique_ptr<QThread> m_thread;
};

void TestNetworkDialog::cleanup()
{
    if (m_thread) {
        m_thread->quit();
        QVERIFY(m_thread->wait(10000));
        m_thread.reset();
    }
    qunsetenv("ZQ707_DISCOVERY_ADDRESSES");
}

void TestNetworkDialog::showsInterfacesAndEntries()
{
    const FakeHostNetwork host(threeInterfaces());
    DiscoveryScope stored;
    stored.setExcludedInterfaces({"office", "usb0"});
    stored.setExtraEntries({"192.168.10.0/24", "10.0.0.7"});
    NetworkDialog dialog(stored, host);
    dialog.show();

    // Only interfaces with IPv4, each with its address and mask.
    QTableWidget *t = table(dialog);
    QCOMPARE(t->rowCount(), 4);
    const QStringList names{"stage", "office", "truss", "lo"};
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(t->item(row, 0)->text(), names.at(row));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("127.0.73.1"));
    QCOMPARE(t->item(1, 2)->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(t->item(0, 0)->checkState(), Qt::Checked);
    QCOMPARE(t->item(1, 0)->checkState(), Qt::Unchecked);
    // A broadcast on loopback reaches nothing: nothing to tick.
    QVERIFY(!(t->item(3, 0)->flags() & Qt::ItemIsEnabled));
    QVERIFY(!t->item(3, 0)->toolTip().isEmpty());
    QCOMPARE(list(dialog)->count(), 2);
    QCOMPARE(list(dialog)->item(0)->text(), QStringLiteral("192.168.10.0/24"));
    QCOMPARE(list(dialog)->item(0)->toolTip(), QStringLiteral("Broadcast address 192.168.10.255"));

    // Tick office again, leave truss out, add and remove entries.
    toggleInterface(dialog, 1);
    toggleInterface(dialog, 2);
    addEntry(dialog, "172.16.3.9/16");
    addEntry(dialog, "192.168.10.5/24"); // the same subnet: not a second entry
    QCOMPARE(list(dialog)->count(), 3);
    QCOMPARE(list(dialog)->currentRow(), 0);
    list(dialog)->setCurrentRow(1);
    QTest::mouseClick(button(dialog, "pBRemoveAddress"), Qt::LeftButton);

    const DiscoveryScope chosen = dialog.scope();
    // An interface left out that is not plugged in now stays left out.
    QCOMPARE(chosen.excludedInterfaces(), QStringList({"usb0", "truss"}));
    QCOMPARE(chosen.extraEntries(), QStringList({"192.168.10.0/24", "172.16.0.0/16"}));

    // Stored and read back unchanged.
    NetworkDialog::storeScope(chosen);
    QCOMPARE(NetworkDialog::storedScope(), chosen);
    NetworkDialog again(NetworkDialog::storedScope(), host);
    QCOMPARE(table(again)->item(1, 0)->checkState(), Qt::Checked);
    QCOMPARE(table(again)->item(2, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(again.scope(), chosen);
}

void TestNetworkDialog::marksBadEntries()
{
    const FakeHostNetwork host(threeInterfaces());
    DiscoveryScope stored;
    stored.setExtraEntries({"192.168.1"}); // edited by hand in the settings file
    NetworkDialog dialog(stored, host);
    dialog.show();

    // A bad stored entry is shown marked, with its reason.
    QListWidgetItem *bad = list(dialog)->item(0);
    QCOMPARE(bad->text(), QStringLiteral("192.168.1"));
    QVERIFY(!bad->toolTip().isEmpty());
    QCOMPARE(bad->foreground().color(), QColor(0xe0, 0x40, 0x3a));

    QLineEdit *edit = field(dialog);
    QPushButton *add = button(dialog, "pBAddAddress");
    const QStringList refused{"192.168.1", "10.0.0.0/31", "300.1.1.1", "10.1.1.1 /24"};
    for (const QString &text : refused) {
        edit->clear();
        QTest::keyClicks(edit, text);
        QVERIFY2(edit->property("invalid").toBool(), qPrintable(text));
        QVERIFY2(!edit->toolTip().isEmpty(), qPrintable(text));
        QVERIFY2(!add->isEnabled(), qPrintable(text));
        QTest::mouseClick(add, Qt::LeftButton);
    }
    QCOMPARE(list(dialog)->count(), 1);

    // Mended, the mark goes; Return adds it without closing the dialog.
    edit->clear();
    QTest::keyClicks(edit, "192.168.1.20");
    QVERIFY(!edit->property("invalid").toBool());
    QVERIFY(add->isEnabled());
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(list(dialog)->count(), 2);
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!edit->property("invalid").toBool());

    // The bad entry is kept for mending, but no search asks it.
    QCOMPARE(dialog.scope().extraEntries(), QStringList({"192.168.1", "192.168.1.20"}));
    QVERIFY(!dialog.scope().destinations(host).contains(QHostAddress("192.168.1.0")));
}

void TestNetworkDialog::overrideIsShown()
{
    const FakeHostNetwork host(threeInterfaces());
    {
        NetworkDialog dialog(DiscoveryScope(), host);
        dialog.show();
        QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("lOverride"))->isVisible());
    }
    qputenv("ZQ707_DISCOVERY_ADDRESSES", "127.0.76.1,127.0.76.2");
    NetworkDialog dialog(DiscoveryScope(), host);
    dialog.show();
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("lOverride"));
    QVERIFY(label->isVisible());
    QVERIFY2(label->text().contains("ZQ707_DISCOVERY_ADDRESSES"), qPrintable(label->text()));
    QVERIFY2(label->text().contains("127.0.76.1,127.0.76.2"), qPrintable(label->text()));
}

void TestNetworkDialog::uncheckedInterfaceGetsNothing()
{
    const FakeHostNetwork host(threeInterfaces());
    NetworkDialog dialog(DiscoveryScope(), host);
    dialog.show();
    toggleInterface(dialog, 1); // office left out
    addEntry(dialog, "127.0.75.0/24");
    QTest::mouseClick(button(dialog, "pBOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Stand-in dimmers listen on the four broadcast addresses.
    const QStringList listening{"127.0.72.255", "127.0.73.255", "127.0.74.255", "127.0.75.255"};
    m_thread = std::make_unique<QThread>();
    auto *responders = new UdpResponders(TestPort);
    for (const QString &address : listening)
        responders->add(
            {QHostAddress(address), {Discovery::encodeAnswer(dimmer("D " + address, address))}});
    responders->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, responders, &QObject::deleteLater);
    m_thread->start();
    bool bound = false;
    QMetaObject::invokeMethod(responders, "start", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, bound));
    QVERIFY(bound);

    const QList<QHostAddress> destinations = dialog.scope().destinations(host);
    for (const QHostAddress &d : destinations)
        QVERIFY2(d.isLoopback(), qPrintable(d.toString())); // never off this machine
    DeviceSearch search(host);
    search.setTargets(destinations);
    search.setPort(TestPort);
    const QList<DeviceInfo> found = search.run();

    // One request to each searched destination, none to the office.
    QCOMPARE(responders->received(0).size(), 1);
    QCOMPARE(responders->received(1).size(), 0);
    QCOMPARE(responders->received(2).size(), 1);
    QCOMPARE(responders->received(3).size(), 1);
    QStringList names;
    for (const DeviceInfo &d : found)
        names.append(d.name);
    names.sort();
    QCOMPARE(names, QStringList({"D 127.0.72.255", "D 127.0.74.255", "D 127.0.75.255"}));
}

QTEST_MAIN(TestNetworkDialog)
#include "tst_networkdialog.moc"
