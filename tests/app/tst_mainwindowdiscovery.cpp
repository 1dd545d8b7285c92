// Devices > Network... and Devices > Add dimmer by address... in the real
// window, against zq707-sim dimmers on loopback. Searches here never
// broadcast: either every interface of the host is left out in the stored
// choices, or the search asks one loopback address.
// Addresses: 127.0.71.0/24.

#include "appsetup.h"
#include "channelswidget.h"
#include "connectionmanager.h"
#include "hostnetwork.h"
#include "loginwidget.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "networkdialog.h"
#include "simprocess.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

namespace {

// Limits in milliseconds: BoxTimeoutMs bounds the wait for all expected dialogs, and NetTimeoutMs
// bounds the wait for network-driven updates such as the device list filling.
constexpr int BoxTimeoutMs = 60000;
constexpr int NetTimeoutMs = 60000;

// Gathers the name of every interface the host reports, so discoverAsksChosenAddresses can store
// all of them as excluded.
QStringList systemInterfaceNames()
{
    QStringList names;
    for (const HostInterface &iface : HostNetwork::system().interfaces())
        names.append(iface.name);
    return names;
}

// Reads a string-list setting from the default QSettings; a missing key yields an empty list,
// which addBySilentAddress checks for.
QStringList stored(const char *key)
{
    return QSettings().value(QLatin1String(key)).toStringList();
}

// The selection dialog: `rows` rows expected, all checked, OK.
ModalAnswerer::Action selectAll(int rows, QStringList *problems)
{
    // The lambda captures rows and the problems pointer by value, so the list behind the pointer
    // must outlive the dialog. A wrong row count (one LoginWidget per row) is only recorded, and
    // the box is still accepted so the flow goes on.
    return [=](QWidget *box) {
        const auto logins = box->findChildren<LoginWidget *>();
        if (logins.size() != rows)
            problems->append(QStringLiteral("%1 rows instead of %2").arg(logins.size()).arg(rows));
        box->findChild<QCheckBox *>(QStringLiteral("chBoxAll"))->setChecked(true);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBOk")), Qt::LeftButton);
    };
}

// The address dialog: `refused` must be marked and keep OK disabled; then
// `address` is typed and OK pressed.
ModalAnswerer::Action typeAddress(const QString &refused, const QString &address,
                                  QStringList *problems)
{
    return [=](QWidget *box) {
        auto *edit = box->findChild<QLineEdit *>(QStringLiteral("lEAddress"));
        auto *ok = box->findChild<QPushButton *>(QStringLiteral("pBOk"));
        // An empty refused skips the rejection check, as in the second round of addByAddress.
        if (!refused.isEmpty()) {
            QTest::keyClicks(edit, refused);
            // Refusal needs both a true "invalid" property on the edit and a disabled OK; either
            // one failing is recorded.
            if (!edit->property("invalid").toBool() || ok->isEnabled())
                problems->append(QStringLiteral("'%1' not refused").arg(refused));
            // Clearing first makes the good address land in an empty field instead of being
            // appended to the refused text.
            edit->clear();
        }
        QTest::keyClicks(edit, address);
        if (!ok->isEnabled())
            problems->append(QStringLiteral("'%1' not taken").arg(address));
        QTest::mouseClick(ok, Qt::LeftButton);
    };
}

// Builds the full text expected in the No answer box for a given address.
QString noAnswerText(const QString &address)
{
    return QStringLiteral("No dimmer answered at %1. Check that the dimmer is switched on and "
                          "connected, that the address is right, and that this PC can reach that "
                          "network (cable, router, firewall letting UDP port 6667 through).")
        .arg(address);
}

} // namespace

// Polls done() until every expected box has been handled or BoxTimeoutMs runs out, then requires
// errors() to be empty. report() gives the failure message for both checks. It expands to two
// statements.
#define WAIT_FOR_BOXES(answerer)                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((answerer).done(), qPrintable((answerer).report()), BoxTimeoutMs);   \
    QVERIFY2((answerer).errors().isEmpty(), qPrintable((answerer).report()))

class TestMainWindowDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void networkChoicesStored();
    void discoverAsksChosenAddresses();
    void addByAddress();
    void addBySilentAddress();

private:
    // The named QAction must exist among the window's children.
    static void trigger(MainWindow &w, const char *action)
    {
        w.findChild<QAction *>(QString::fromLatin1(action))->trigger();
    }
};

void TestMainWindowDiscovery::initTestCase()
{
    AppSetup::configureApplication(*qApp);
    // Removes the variable named by DiscoveryAddressesVariable, so a value set in the environment
    // cannot change what the searches ask.
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

void TestMainWindowDiscovery::init()
{
    // Each test starts from empty settings, so choices stored by one test do not reach the next;
    // addBySilentAddress expects no extra addresses.
    QSettings().clear();
}

void TestMainWindowDiscovery::networkChoicesStored()
{
    MainWindow window;
    ModalAnswerer answerer;
    QStringList problems;
    // On a host with no interfaces, value(0) gives a default entry with an empty name, and the box
    // then records "no interface row".
    const QString first = HostNetwork::system().interfaces().value(0).name;

    // Untick the first interface, add two entries (one refused on the way), OK.
    answerer.expect("Network", QString(), [&problems](QWidget *box) {
        auto *table = box->findChild<QTableWidget *>(QStringLiteral("tWInterfaces"));
        // Rejecting closes the box, so the answerer is not left waiting on a dialog nobody
        // answers.
        if (!table || table->rowCount() < 1) {
            problems.append("no interface row");
            QMetaObject::invokeMethod(box, "reject");
            return;
        }
        table->item(0, 0)->setCheckState(Qt::Unchecked);
        auto *edit = box->findChild<QLineEdit *>(QStringLiteral("lEAddress"));
        auto *add = box->findChild<QPushButton *>(QStringLiteral("pBAddAddress"));
        // The edit is cleared before each entry so the texts do not run together. "10.1" is the
        // refused entry, so only the other two are expected in the stored list.
        for (const char *text : {"192.168.10.0/24", "10.1", "127.0.71.40"}) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            QTest::mouseClick(add, Qt::LeftButton);
        }
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBOk")), Qt::LeftButton);
    });
    trigger(window, "actionNetwork");
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // Only row 0 was unticked, so exactly its interface name is stored as excluded.
    QCOMPARE(stored(NetworkDialog::ExcludedInterfacesKey), QStringList{first});
    QCOMPARE(stored(NetworkDialog::ExtraAddressesKey),
             QStringList({"192.168.10.0/24", "127.0.71.40"}));

    // Read back: a new window's dialog shows the same choices; Cancel keeps them.
    MainWindow later;
    // A second window reads the same settings, so this checks that the stored choices come back
    // into a new dialog.
    answerer.expect("Network", QString(), [&problems](QWidget *box) {
        auto *table = box->findChild<QTableWidget *>(QStringLiteral("tWInterfaces"));
        if (table->item(0, 0)->checkState() != Qt::Unchecked)
            problems.append("first interface ticked again");
        // Every row after the first must still be ticked.
        for (int row = 1; row < table->rowCount(); ++row) {
            if (table->item(row, 0)->checkState() != Qt::Checked)
                problems.append("another interface unticked");
        }
        auto *list = box->findChild<QListWidget *>(QStringLiteral("lWAddresses"));
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->item(i)->text());
        if (entries != QStringList({"192.168.10.0/24", "127.0.71.40"}))
            problems.append("entries " + entries.join(", "));
        // An entry is removed and then Cancel is pressed; the check after the box shows that the
        // removal was not saved.
        list->setCurrentRow(0);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBRemoveAddress")),
                          Qt::LeftButton);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBCancel")),
                          Qt::LeftButton);
    });
    trigger(later, "actionNetwork");
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    QCOMPARE(stored(NetworkDialog::ExtraAddressesKey),
             QStringList({"192.168.10.0/24", "127.0.71.40"}));
}

void TestMainWindowDiscovery::discoverAsksChosenAddresses()
{
    // start returns false when the simulator fails to come up, and log() explains why.
    SimProcess dimmer;
    QVERIFY2(dimmer.start({"--address", "127.0.71.1", "--name", "Behind router"}),
             qPrintable(dimmer.log()));
    // Every interface left out: the search broadcasts nowhere and asks the
    // extra address only.
    DiscoveryScope scope;
    scope.setExcludedInterfaces(systemInterfaceNames());
    scope.setExtraEntries({"127.0.71.1"});
    // Written to settings before the action is triggered, so the search uses only the extra
    // address.
    NetworkDialog::storeScope(scope);

    MainWindow window;
    ModalAnswerer answerer;
    QStringList problems;
    answerer.expect("Devices", "", [&problems](QWidget *box) {
        const auto rows = box->findChildren<LoginWidget *>();
        // Exactly one row, labelled "Behind router", must appear. The lName lookup is tested for
        // null before its text is read.
        if (rows.size() != 1 || !rows.first()->findChild<QLabel *>("lName") ||
            rows.first()->findChild<QLabel *>("lName")->text() != "Behind router")
            problems.append(QStringLiteral("%1 rows").arg(rows.size()));
        // Rejecting closes the device list without connecting anything.
        QMetaObject::invokeMethod(box, "reject");
    });
    trigger(window, "actionDiscover");
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

void TestMainWindowDiscovery::addByAddress()
{
    SimProcess dimmer;
    QVERIFY2(dimmer.start({"--address", "127.0.71.2", "--name", "Balcony"}),
             qPrintable(dimmer.log()));

    MainWindow window;
    window.show();
    // devices() on this widget is used later to confirm that the dimmer got connected.
    auto *monitor = window.findChild<ChannelsWidget *>();
    QVERIFY(monitor);
    ModalAnswerer answerer;
    QStringList problems;

    // "127.0.71" lacks its last part and must be refused before the full address is typed. The
    // four boxes that follow are the ones a single successful add raises.
    answerer.expect("Add dimmer by address", QString(),
                    typeAddress("127.0.71", "127.0.71.2", &problems));
    answerer.expect("Extra addresses",
                    "The dimmer at 127.0.71.2 answered. Add this address to the extra addresses "
                    "that every Discover asks?",
                    ModalAnswerer::press(QMessageBox::Yes));
    answerer.expect("Devices", "", selectAll(1, &problems));
    answerer.expect("Get configs", "Would you like to get configs from devices?",
                    ModalAnswerer::press(QMessageBox::Yes));
    trigger(window, "actionAddByAddress");
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));

    // Connection happens asynchronously, so the count is polled. The address is then compared as a
    // 32-bit IPv4 number, which ignores how each QHostAddress stores it.
    QTRY_COMPARE_WITH_TIMEOUT(monitor->devices().size(), 1, NetTimeoutMs);
    QCOMPARE(monitor->devices().first().address.toIPv4Address(),
             QHostAddress("127.0.71.2").toIPv4Address());
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lWDimmers"));
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, NetTimeoutMs);
    // The dimmer list shows each entry as "name [address]".
    QCOMPARE(list->item(0)->text(), QStringLiteral("Balcony [127.0.71.2]"));
    // Answering Yes to the offer stored the address as the only extra entry.
    QCOMPARE(stored(NetworkDialog::ExtraAddressesKey), QStringList{"127.0.71.2"});

    // Again: the address is kept already (no offer) and the dimmer is connected.
    answerer.expect("Add dimmer by address", QString(),
                    typeAddress(QString(), "127.0.71.2", &problems));
    // In the second round no "Extra addresses" box is expected, because the address is already
    // stored. The add ends at "Already connected", and the device count stays 1.
    answerer.expect("Already connected", "The dimmer at 127.0.71.2 is already connected.",
                    ModalAnswerer::press(QMessageBox::Ok));
    trigger(window, "actionAddByAddress");
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    QCOMPARE(monitor->devices().size(), 1);
}

void TestMainWindowDiscovery::addBySilentAddress()
{
    MainWindow window;
    ModalAnswerer answerer;
    QStringList problems;
    answerer.expect("Add dimmer by address", QString(),
                    typeAddress("127.0.71.99/24", "127.0.71.99", &problems));
    answerer.expect("No answer", noAnswerText("127.0.71.99"),
                    ModalAnswerer::press(QMessageBox::Ok));
    trigger(window, "actionAddByAddress");
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // Nothing offered for the list.
    QVERIFY(stored(NetworkDialog::ExtraAddressesKey).isEmpty());

    // Cancel asks nobody.
    answerer.expect("Add dimmer by address", QString(), ModalAnswerer::reject());
    // Only the address box is expected; any further box would mean a search ran.
    trigger(window, "actionAddByAddress");
    WAIT_FOR_BOXES(answerer);
    QTest::qWait(1500); // a search would have answered by now
    // errors() is checked again after the wait, so anything the answerer recorded during it fails
    // the test.
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));
}

// QTEST_MAIN creates the application and runs each private slot as a test: initTestCase once at
// the start, and init before every test.
QTEST_MAIN(TestMainWindowDiscovery)
#include "tst_mainwindowdiscovery.moc"
