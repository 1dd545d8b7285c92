// The main window against real zq707-sim dimmers on loopback: discovery,
// device selection with a refused password, downloads, read, send (also a
// local entry to a dimmer at another address), the clear-connections
// question, and closing the window while a download runs.
// Addresses: 127.0.70.0/24.

#include "appsetup.h"
#include "channelitem.h"
#include "channelswidget.h"
#include "comparedialog.h"
#include "connectionmanager.h"
#include "devicewidget.h"
#include "dimmerschannelslistwidget.h"
#include "graphicpreviewview.h"
#include "graphicpreviewwidget.h"
#include "loginwidget.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "simprocess.h"
#include "uploadcheck.h"
#include "waitdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Each wait for the expected boxes may take up to a minute before the test fails with the
// answerer's report.
constexpr int BoxTimeoutMs = 60000;
// The limit for waits on what the network brings about, such as rows appearing in the list, the
// monitored devices or a status bar message.
constexpr int NetTimeoutMs = 60000;

// The row texts in list order, so a comparison checks both the labels and how they are ordered.
QStringList labels(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The dimmers the layout's channel list offers for dragging, by address.
QStringList listedAddresses(DimmersChannelsListWidget *channelList)
{
    // The list is sorted at the end, so the order of the tree's top-level items does not matter to
    // the tests.
    QStringList addresses;
    for (int i = 0; i < channelList->topLevelItemCount(); ++i) {
        const QString text = channelList->topLevelItem(i)->text(0);
        addresses.append(text.mid(text.lastIndexOf('[') + 1).chopped(1));
    }
    addresses.sort();
    return addresses;
}

// The monitored devices' addresses as sorted dotted strings, so tests can compare them with a
// fixed list.
QStringList deviceAddresses(ChannelsWidget *monitor)
{
    QStringList addresses;
    for (const DeviceInfo &d : monitor->devices())
        addresses.append(QHostAddress(d.address.toIPv4Address()).toString());
    addresses.sort();
    return addresses;
}

// The device selection answered: every row checked, `password` typed into
// the rows that ask for one, OK pressed. `rows` and `message` are checked.
ModalAnswerer::Action selectAll(int rows, const QString &message, const QString &password,
                                QStringList *problems)
{
    // Mismatches are collected in `problems` rather than verified here, because a QVERIFY inside
    // this lambda would only return from the lambda. The caller checks the list after the boxes
    // are done, so `problems` must outlive the box.
    return [=](QWidget *box) {
        const auto logins = box->findChildren<LoginWidget *>();
        if (logins.size() != rows)
            problems->append(QStringLiteral("%1 rows instead of %2").arg(logins.size()).arg(rows));
        auto *label = box->findChild<QLabel *>(QStringLiteral("label"));
        // A hidden label counts as no message. An expected QString() therefore matches both a
        // hidden label and one with empty text, since a null and an empty QString compare equal.
        const QString shown = label && !label->isHidden() ? label->text() : QString();
        if (shown != message)
            problems->append(QStringLiteral("message \"%1\"").arg(shown));
        // The "all" box is checked rather than each row one by one.
        box->findChild<QCheckBox *>(QStringLiteral("chBoxAll"))->setChecked(true);
        // Only rows that have a password edit get `password`. Rows without one are left as they
        // are.
        for (LoginWidget *row : logins) {
            if (auto *edit = row->findChild<QLineEdit *>(QStringLiteral("lEPasswd")))
                edit->setText(password);
        }
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBOk")), Qt::LeftButton);
    };
}

ModalAnswerer::Action chooseContaining(const QString &part)
{
    return [part](QWidget *box) {
        auto *input = qobject_cast<QInputDialog *>(box);
        const QStringList items = input ? input->comboBoxItems() : QStringList();
        for (const QString &item : items) {
            if (item.contains(part)) {
                input->setTextValue(item);
                input->accept();
                return;
            }
        }
        // No matching item, or a box that is not a QInputDialog, rejects the dialog. The window
        // then sees a cancel instead of the test hanging on an open box. reject is called by name
        // because the box is only known as a QWidget.
        QMetaObject::invokeMethod(box, "reject");
    };
}

// The message shown above the rows when the device selection is offered again after a refused
// password.
const QString
    WrongPasswords("You inserted wrong passwords to those devices. Try another one or cancel.");

} // namespace

// Lists compared as text, so that a failure shows both in full.
#define COMPARE_LINES(actual, expected)                                                            \
    QCOMPARE(QStringList(actual).join(QStringLiteral("\n    ")),                                   \
             QStringList(expected).join(QStringLiteral("\n    ")))

// First waits until every expected box has appeared and been answered, then fails if the answerer
// recorded any error. Both checks print the answerer's report.
#define WAIT_FOR_BOXES(answerer)                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((answerer).done(), qPrintable((answerer).report()), BoxTimeoutMs);   \
    QVERIFY2((answerer).errors().isEmpty(), qPrintable((answerer).report()))

// Each test starts zq707-sim processes on loopback and drives a real MainWindow through its
// buttons, actions and modal boxes.
class TestMainWindowNet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before every test.
    void init();
    void notConnected();
    void discoverNothing();
    void mainRoad();
    void closeWhileDownloading();
    void refusedLoginShownOnPanel();
    void compareBeforeSend();
    void readBackMismatch();
    void sendAllChanged();
    void compareBeforeReaddressing();

private:
    // The list of downloaded and local configuration entries, with labels such as "Name [address]"
    // or "Name [Local]".
    static QListWidget *list(MainWindow &w)
    {
        return w.findChild<QListWidget *>(QStringLiteral("lWDimmers"));
    }
    // Clicks the push button with the given object name; the name is taken as Latin-1.
    static void release(MainWindow &w, const char *name)
    {
        QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    // Discovery with all rows taken and the configurations fetched.
    void discoverAndConnect(MainWindow &window, ModalAnswerer &answerer, int rows);

    // Holds the simulators' state directories and the .cfg707 files the tests write. It is created
    // once for all tests and removed with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMainWindowNet::initTestCase()
{
    // Set up once, before any window is made.
    AppSetup::configureApplication(*qApp);
    m_dir.reset(new QTemporaryDir(QDir::tempPath() + "/zq707-windownet-XXXXXX"));
    QVERIFY(m_dir->isValid());
}

void TestMainWindowNet::init()
{
    // Settings are cleared before each test, so no value set by one test reaches the next.
    QSettings().clear();
    // The tests that are not about the comparison send straight away.
    QSettings().setValue(QStringLiteral("compareBeforeSending"), false);
}

// The two boxes are expected before either button is pressed. The answerer answers each one as it
// opens, one for Read and one for Send.
void TestMainWindowNet::notConnected()
{
    MainWindow window;
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    ModalAnswerer answerer;
    const QString text("You are not connected with any dimmer. Try to connect first");
    answerer.expect("Connection error", text, ModalAnswerer::press(QMessageBox::Ok));
    answerer.expect("Connection error", text, ModalAnswerer::press(QMessageBox::Ok));
    release(window, "pBReadConfig");
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);
}

// The discovery addresses variable limits the search to the listed addresses. It is unset at the
// end so later tests do not inherit it.
void TestMainWindowNet::discoverNothing()
{
    // Nobody answers at this address.
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.70.99");
    MainWindow window;
    ModalAnswerer answerer;
    answerer.expect("No devices", "No devices found", ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

// A full session: discovery with a refused password, download, read again, a refused readdressing,
// rename and send, a refused upload, an upload to another address, and finally clearing the
// connections.
void TestMainWindowNet::mainRoad()
{
    SimProcess stage;
    QVERIFY2(stage.start({"--address", "127.0.70.1", "--count", "2", "--name", "Stage",
                          "--restart-delay-ms", "300", "--state", m_dir->filePath("stage")}),
             qPrintable(stage.log()));
    SimProcess balcony;
    // The only protected dimmer. The wrong password "999" leaves it out of the first log-in round,
    // while the two unprotected ones connect.
    QVERIFY2(balcony.start({"--address", "127.0.70.3", "--name", "Balcony", "--password", "1234",
                            "--alarm", "5:overload"}),
             qPrintable(balcony.log()));
    // No simulator answers at .2 on its own; .1 and .2 both belong to the stage simulator.
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.70.1,127.0.70.2,127.0.70.3");

    MainWindow window;
    window.show();
    auto *monitor = window.findChild<ChannelsWidget *>();
    QVERIFY(monitor);
    ModalAnswerer answerer;
    QStringList problems;

    // Discover; the protected dimmer refuses a wrong password and is offered again.
    // Each log-in round downloads the dimmers it connected.
    answerer.expect("Devices", "", selectAll(3, QString(), "999", &problems));
    answerer.expect("Get configs", "Would you like to get configs from devices?",
                    ModalAnswerer::press(QMessageBox::Yes));
    // The second selection offers only the refused dimmer, with WrongPasswords above its row.
    answerer.expect("Devices", "", selectAll(1, WrongPasswords, "1234", &problems));
    answerer.expect("Get configs", "Would you like to get configs from devices?",
                    ModalAnswerer::press(QMessageBox::Yes));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // All three dimmers end up monitored, so the second round did not replace the first.
    QTRY_COMPARE_WITH_TIMEOUT(deviceAddresses(monitor),
                              QStringList({"127.0.70.1", "127.0.70.2", "127.0.70.3"}),
                              NetTimeoutMs);
    // The dimmers of the first log-in round stay beside the one of the second.
    auto *channelList = window.findChild<DimmersChannelsListWidget *>();
    QTRY_COMPARE_WITH_TIMEOUT(listedAddresses(channelList),
                              QStringList({"127.0.70.1", "127.0.70.2", "127.0.70.3"}),
                              NetTimeoutMs);
    // Squares for channel 0 of .1 and channel 4 of .3 take their labels from the connected
    // dimmers. They are checked again after .2 is readdressed.
    GraphicPreviewView *layout = window.findChild<GraphicPreviewWidget *>()->previewView();
    layout->addChannelItem(QHostAddress("127.0.70.1"), 0, QPointF());
    layout->addChannelItem(QHostAddress("127.0.70.3"), 4, QPointF(1, 0));
    QCOMPARE(layout->channelItem(QHostAddress("127.0.70.1"), 0)->label(), QString("Stage 1"));
    QCOMPARE(layout->channelItem(QHostAddress("127.0.70.3"), 4)->label(), QString("Balcony"));

    // Every connected dimmer downloaded once, sorted by name.
    QTRY_COMPARE_WITH_TIMEOUT(list(window)->count(), 3, NetTimeoutMs);
    // Rows are sorted by name, and configurations() follows the same order: index 0 is Balcony.
    QCOMPARE(labels(list(window)),
             QStringList({"Balcony [127.0.70.3]", "Stage 1 [127.0.70.1]", "Stage 2 [127.0.70.2]"}));
    QCOMPARE(window.configurations().at(0).name, QString("Balcony"));

    // Read again: the same entry, not overwritten.
    answerer.expect("Device", "Select device to download config.",
                    chooseContaining("(127.0.70.1)"));
    // No keeps the existing entry, so the row count stays at 3.
    answerer.expect("Config", "Configuration Stage 1 exists on list. Overwrite?",
                    ModalAnswerer::press(QMessageBox::No));
    release(window, "pBReadConfig");
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(list(window)->count(), 3);

    // A configuration that would give a dimmer the address another connected
    // dimmer has is refused, naming both; nothing is sent.
    QSignalSpy requests(&window, &MainWindow::sendDimmerConfig);
    // Row 1 is Stage 1. editingFinished is emitted by hand because setText does not emit it, and
    // the window reacts only to that signal.
    list(window)->setCurrentRow(1);
    auto *ip = window.findChild<QLineEdit *>(QStringLiteral("lEIp"));
    ip->setText("127.0.70.2");
    emit ip->editingFinished();
    answerer.expect("Error",
                    "The configuration would give Stage 1 (127.0.70.1) the IP 127.0.70.2, which "
                    "Stage 2 (127.0.70.2) already uses. Change the IP on the Settings page first.",
                    ModalAnswerer::press(QMessageBox::Ok));
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);
    // The refusal comes before any request leaves the window: the spy on sendDimmerConfig saw
    // none.
    QCOMPARE(requests.size(), 0);
    // The '*' marks an entry that differs from what was downloaded. Setting the IP back removes
    // it, so the mark follows the content, not whether an edit happened.
    QCOMPARE(list(window)->item(1)->text(), QString("Stage 1 [127.0.70.1] *"));
    ip->setText("127.0.70.1");
    emit ip->editingFinished();
    QCOMPARE(list(window)->item(1)->text(), QString("Stage 1 [127.0.70.1]"));

    // Rename, send, read back: the dimmer holds the new name.
    list(window)->setCurrentRow(1);
    // The rename dialog opens from a double click on the row, emitted here as a signal.
    answerer.expect("Change name", "Set new name", ModalAnswerer::enter("Front"));
    emit list(window)->itemDoubleClicked(list(window)->item(1));
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(labels(list(window)),
             QStringList({"Balcony [127.0.70.3]", "Front [127.0.70.1] *", "Stage 2 [127.0.70.2]"}));
    QCOMPARE(list(window)->currentRow(), 1);
    // init turned off the comparison, so this press sends at once. The '*' is gone without any
    // wait.
    release(window, "pBSendConfig");
    // Sent: nothing left to lose.
    QCOMPARE(list(window)->item(1)->text(), QString("Front [127.0.70.1]"));
    // The overwrite question names "Front", which shows the dimmer sent back the new name.
    answerer.expect("Device", "Select device to download config.",
                    chooseContaining("(127.0.70.1)"));
    answerer.expect("Config", "Configuration Front exists on list. Overwrite?",
                    ModalAnswerer::press(QMessageBox::No));
    release(window, "pBReadConfig");
    WAIT_FOR_BOXES(answerer);

    // A configuration a dimmer would refuse is not sent.
    DimmerConfig refused;
    refused.name = "Refused";
    refused.ip = QHostAddress("0.0.0.0");
    const QString problem = uploadProblem(refused, QHostAddress("127.0.70.1"));
    QVERIFY(!problem.isEmpty());
    const QString refusedPath = m_dir->filePath("refused.cfg707");
    {
        QFile file(refusedPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(refused.toJson());
    }
    // An opened file becomes a local entry; it later shows as "Refused [Local]".
    QVERIFY(window.openConfigFile(refusedPath));
    answerer.expect("Device", "Select device to upload config.", chooseContaining("(127.0.70.1)"));
    answerer.expect("Error", problem, ModalAnswerer::press(QMessageBox::Ok));
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);

    // A local entry sent to a dimmer at another address after "Different IP":
    // the entry takes its own address and the dimmer's old entry goes.
    DimmerConfig local;
    local.name = "Local one";
    local.ip = QHostAddress("127.0.70.9");
    local.netmask = QHostAddress("255.0.0.0");
    local.gateway = QHostAddress("127.0.70.254");
    const QString localPath = m_dir->filePath("local.cfg707");
    {
        QFile file(localPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(local.toJson());
    }
    QVERIFY(window.openConfigFile(localPath));
    QCOMPARE(list(window)->currentItem()->text(), QString("Local one [Local]"));
    // Sent to Stage 2 at .2, whose address differs from the entry's .9, hence the "Different IP"
    // question.
    answerer.expect("Device", "Select device to upload config.", chooseContaining("(127.0.70.2)"));
    answerer.expect("Different IP", "Device IP and config's IP are different. Continue?",
                    ModalAnswerer::press(QMessageBox::Yes));
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);
    // Stage 2's row is gone, and the local entry now carries the dimmer's new address.
    QCOMPARE(labels(list(window)), QStringList({"Balcony [127.0.70.3]", "Front [127.0.70.1]",
                                                "Refused [Local]", "Local one [127.0.70.9]"}));
    QCOMPARE(list(window)->currentItem()->text(), QString("Local one [127.0.70.9]"));
    // The dimmer came back at its new address and is monitored there.
    QTRY_COMPARE_WITH_TIMEOUT(deviceAddresses(monitor),
                              QStringList({"127.0.70.1", "127.0.70.3", "127.0.70.9"}),
                              NetTimeoutMs);
    // The readdressed dimmer moved in the channel list; the others stayed,
    // and their squares keep their names.
    QTRY_COMPARE_WITH_TIMEOUT(listedAddresses(channelList),
                              QStringList({"127.0.70.1", "127.0.70.3", "127.0.70.9"}),
                              NetTimeoutMs);
    // The readdressing of .2 did not disturb the squares of the other dimmers.
    QCOMPARE(layout->channelItem(QHostAddress("127.0.70.1"), 0)->label(), QString("Stage 1"));
    QCOMPARE(layout->channelItem(QHostAddress("127.0.70.3"), 4)->label(), QString("Balcony"));

    // Discover while connected: No changes nothing; Yes keeps the local entries only.
    answerer.expect("Clear connections",
                    "This operation will clear all current connections and downloaded configs. "
                    "Are you sure?",
                    ModalAnswerer::press(QMessageBox::No));
    // No is only proven by the absence of a device selection.
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    // The wait gives a search time to open the selection. The errors check then catches such an
    // unexpected box.
    QTest::qWait(2500); // a search would have shown the selection by now
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));
    QCOMPARE(list(window)->count(), 4);

    // Yes drops every connection and downloaded entry. Rejecting the new selection connects
    // nothing, so only the entry that never had a dimmer stays.
    answerer.expect("Clear connections", QString(), ModalAnswerer::press(QMessageBox::Yes));
    answerer.expect("Devices", "", ModalAnswerer::reject());
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(labels(list(window)), QStringList({"Refused [Local]"}));
    QVERIFY(monitor->devices().isEmpty());
    // Every view shows the dimmers as gone.
    QCOMPARE(channelList->topLevelItemCount(), 0);
    // Each remaining square shows no text in column 2 and is gray.
    for (const ChannelKey &key : layout->channelKeys()) {
        const ChannelItem *item = layout->channelItem(key.first, key.second);
        QCOMPARE(item->text(2), QString());
        QCOMPARE(item->brush().color(), QColor(Qt::gray));
    }
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

// Closing the window during a download must end quickly and leave the dimmer unasked. The
// simulator delays each answer by 250 ms, so the download lasts long enough to be interrupted.
void TestMainWindowNet::closeWhileDownloading()
{
    SimProcess slow;
    QVERIFY2(slow.start({"--address", "127.0.70.20", "--name", "Slow", "--answer-delay-ms", "250"}),
             qPrintable(slow.log()));
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.70.20");

    // Made on the heap so that its deletion can be timed apart from its closing.
    auto *window = new MainWindow;
    window->show();
    // A QPointer, so the test can see the manager become null once it is deleted.
    QPointer<ConnectionManager> manager(ConnectionManager::instance());
    auto *monitor = window->findChild<ChannelsWidget *>();
    ModalAnswerer answerer;
    QStringList problems;
    // OK without a choice connects to nothing.
    answerer.expect("Devices", "", [](QWidget *box) {
        // OK with no row checked leads to the "No selected devices." box.
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBOk")), Qt::LeftButton);
    });
    answerer.expect("No devices", "No selected devices.", ModalAnswerer::press(QMessageBox::Ok));
    window->findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);

    answerer.expect("Devices", "", selectAll(1, QString(), QString(), &problems));
    answerer.expect("Get configs", QString(), ModalAnswerer::press(QMessageBox::No));
    window->findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QTRY_COMPARE_WITH_TIMEOUT(monitor->devices().size(), 1, NetTimeoutMs);

    // After the choice, the download runs behind the wait box, with no other box expected.
    answerer.expect("Device", QString(), chooseContaining("(127.0.70.20)"));
    release(*window, "pBReadConfig");
    WAIT_FOR_BOXES(answerer);
    auto *wait = window->findChild<WaitDialog *>();
    QVERIFY(wait);
    // The user closes the window while the wait box is open, half a second
    // into the download.
    QElapsedTimer shown;
    // The timer polls every 20 ms. The first tick with the wait box visible starts the clock, and
    // the first tick past 500 ms stops the timer and closes the window. If the box shows at t=0,
    // the close comes at about 520 ms.
    QTimer user;
    user.setInterval(20);
    connect(&user, &QTimer::timeout, window, [&] {
        if (!wait->isVisible())
            return;
        if (!shown.isValid())
            shown.start();
        else if (shown.elapsed() > 500) {
            user.stop();
            window->close();
        }
    });
    user.start();
    // A started clock and a stopped timer together mean the close has happened.
    QTRY_VERIFY_WITH_TIMEOUT(shown.isValid() && !user.isActive(), NetTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!wait->isVisible(), 10000);
    QVERIFY(!window->isVisible());

    // The destructor stops the worker thread without waiting for the
    // download's answers; the manager is deleted there and closes the
    // connection, and the dimmer is asked nothing more.
    QVERIFY(manager);
    slow.mark();
    QElapsedTimer closing;
    closing.start();
    // Deletion must take under 2 s, although the download still had answers due at 250 ms each.
    delete window;
    QVERIFY2(closing.elapsed() < 2000, qPrintable(QString::number(closing.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(manager.isNull(), 10000);
    QVERIFY2(slow.waitForOutput("closed", 5000), qPrintable(slow.log()));
    slow.mark();
    // The wait lasts more than two answer delays, so any request still sent after the close would
    // have been logged as a read.
    QTest::qWait(600); // late queued signals of the download reach nobody
    QVERIFY2(!slow.waitForOutput(" read ", 0), qPrintable(slow.log()));
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

// A dimmer whose password was changed behind the window's back: its panel
// says so, in place of an empty page, and stays.
void TestMainWindowNet::refusedLoginShownOnPanel()
{
    const QStringList arguments = {"--address", "127.0.70.30", "--name",
                                   "Locked",    "--state",     m_dir->filePath("locked")};
    // Kept in a unique_ptr so that the first simulator can be destroyed and a second one started
    // at the same address.
    auto sim = std::make_unique<SimProcess>();
    // Both starts use the same arguments except the password, so the second simulator differs from
    // the first only in that.
    QVERIFY2(sim->start(arguments + QStringList{"--password", "1234"}), qPrintable(sim->log()));
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.70.30");

    MainWindow window;
    window.show();
    auto *monitor = window.findChild<ChannelsWidget *>();
    ModalAnswerer answerer;
    QStringList problems;
    answerer.expect("Devices", "", selectAll(1, QString(), "1234", &problems));
    answerer.expect("Get configs", QString(), ModalAnswerer::press(QMessageBox::No));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // The panel appears only once the dimmer has connected, so it is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(monitor->deviceWidget(QHostAddress("127.0.70.30")), NetTimeoutMs);
    DeviceWidget *panel = monitor->deviceWidget(QHostAddress("127.0.70.30"));
    auto *text = panel->findChild<QLabel *>(QStringLiteral("lDeviceInfo"));

    sim.reset();
    sim = std::make_unique<SimProcess>();
    // With the password now "5555", the window's next log-in with "1234" is refused.
    QVERIFY2(sim->start(arguments + QStringList{"--password", "5555"}), qPrintable(sim->log()));
    const QString refused("LOGIN REFUSED.\nPASSWORD CHANGED ON THE DIMMER?");
    QTRY_COMPARE_WITH_TIMEOUT(text->text(), refused, NetTimeoutMs);
    QVERIFY(text->isVisible());
    // The refusal is shown on the same panel object; it is not replaced or removed.
    QCOMPARE(monitor->deviceWidget(QHostAddress("127.0.70.30")), panel);
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

// A QVERIFY or QCOMPARE that fails here returns only from this helper. Callers therefore check
// QTest::currentTestFailed before going on.
void TestMainWindowNet::discoverAndConnect(MainWindow &window, ModalAnswerer &answerer, int rows)
{
    QStringList problems;
    answerer.expect("Devices", "", selectAll(rows, QString(), QString(), &problems));
    answerer.expect("Get configs", "Would you like to get configs from devices?",
                    ModalAnswerer::press(QMessageBox::Yes));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // With Yes to "Get configs", each connected dimmer gives one row.
    QTRY_COMPARE_WITH_TIMEOUT(list(window)->count(), rows, NetTimeoutMs);
}

// The fan maximum of the current entry set to 50 (51 when it was 50);
// returns the old value.
static int editFan(MainWindow &window)
{
    // The value always changes: 50, or 51 when it was already 50. The expected "→ 50" lines assume
    // the dimmer's value was not 50.
    auto *fan = window.findChild<QSpinBox *>(QStringLiteral("sBMaxFan"));
    const int old = fan->value();
    fan->setValue(old == 50 ? 51 : 50);
    return old;
}

// The comparison before a send lists what was edited; Cancel sends nothing;
// Send sends and the read-back is confirmed in the status bar; a second
// Send finds nothing to send.
void TestMainWindowNet::compareBeforeSend()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.70.40", "--name", "Stage left", "--state",
                        m_dir->filePath("compare")}),
             qPrintable(sim.log()));
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.70.40");
    // Set after init and before the window is made; the checked action shows the window read it.
    QSettings().setValue(QStringLiteral("compareBeforeSending"), true);
    MainWindow window;
    window.show();
    QVERIFY(window.findChild<QAction *>(QStringLiteral("actionCompareBeforeSending"))->isChecked());
    ModalAnswerer answerer;
    discoverAndConnect(window, answerer, 1);
    // Stops here if the helper failed.
    if (QTest::currentTestFailed())
        return;
    list(window)->setCurrentRow(0);
    // The name from before the rename, used in the expected comparison line.
    const QString name = window.configurations().at(0).name;
    const int oldFan = editFan(window);
    answerer.expect("Change name", "Set new name", ModalAnswerer::enter("Front"));
    emit list(window)->itemDoubleClicked(list(window)->item(0));
    WAIT_FOR_BOXES(answerer);
    QSignalSpy sent(&window, &MainWindow::sendDimmerConfig);

    QStringList lines;
    QString notice;
    // Builds an answer that records the comparison's summary as the first line, its listed lines
    // and its address notice, then presses `button`.
    const auto look = [&](const char *button) {
        return [&, button](QWidget *box) {
            auto *dialog = qobject_cast<CompareDialog *>(box);
            QVERIFY(dialog);
            lines = dialog->listedLines();
            notice = dialog->addressNotice();
            lines.prepend(dialog->summaryText());
            QTest::mouseClick(box->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        };
    };
    answerer.expect("Compare before sending", QString(), look("pBCancel"));
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);
    COMPARE_LINES(lines, QStringList({"Sending changes these settings on the dimmer:",
                                      QString("Devices: name \"%1\" → \"Front\"").arg(name),
                                      QString("Settings: fan max %1 → 50").arg(oldFan)}));
    QCOMPARE(notice, QString());
    // The wait gives a send time to happen, so a count of 0 means none did.
    QTest::qWait(500);
    QCOMPARE(sent.size(), 0);
    // After Cancel the entry is still unsent and keeps its '*'.
    QCOMPARE(list(window)->item(0)->text(), QString("Front [127.0.70.40] *"));

    answerer.expect("Compare before sending", QString(), look("pBSend"));
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(sent.size(), 1);
    // The message appears only after the read-back, so it is waited for with the network limit.
    QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->currentMessage(),
                              QString("Front: configuration sent and checked."), NetTimeoutMs);
    QCOMPARE(list(window)->item(0)->text(), QString("Front [127.0.70.40]"));

    answerer.expect("Compare before sending", QString(), look("pBClose"));
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);
    // With nothing left to send, the comparison has only a summary line and is closed without
    // sending.
    COMPARE_LINES(lines, QStringList({"The dimmer already holds this configuration."}));
    QTest::qWait(500);
    QCOMPARE(sent.size(), 1);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

// A dimmer that acknowledges the blocks but keeps its old values: the
// read-back shows it, in an error box that lists the differences.
void TestMainWindowNet::readBackMismatch()
{
    SimProcess sim;
    // With --lose-writes, the simulator acknowledges the blocks but keeps its old values.
    QVERIFY2(sim.start({"--address", "127.0.70.44", "--name", "Forgetful", "--lose-writes"}),
             qPrintable(sim.log()));
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.70.44");
    QSettings().setValue(QStringLiteral("compareBeforeSending"), true);
    MainWindow window;
    window.show();
    ModalAnswerer answerer;
    discoverAndConnect(window, answerer, 1);
    if (QTest::currentTestFailed())
        return;
    list(window)->setCurrentRow(0);
    const int oldFan = editFan(window);
    QString text;
    answerer.expect("Compare before sending", QString(), [](QWidget *box) {
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBSend")), Qt::LeftButton);
    });
    // The text is kept before OK is pressed, since the box is gone afterwards.
    answerer.expect("Check after sending", QString(), [&text](QWidget *box) {
        text = ModalAnswerer::textOf(box);
        ModalAnswerer::press(QMessageBox::Ok)(box);
    });
    release(window, "pBSendConfig");
    // The check box follows both the send and the read-back, hence the network limit.
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.done(), qPrintable(answerer.report()), NetTimeoutMs);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));
    // Sent 50, read back the old value: for example, "fan max 50 → 0" if the dimmer held 0.
    QCOMPARE(text, QString("Forgetful does not hold everything that was sent (sent → read back):\n"
                           "Settings: fan max 50 → %1\n\nSend the configuration again.")
                       .arg(oldFan));
    // A failed check leaves no success message in the status bar.
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

// Two connected dimmers changed and one entry whose dimmer is not connected:
// one comparison names both dimmers and the entry left alone; after the
// sends one summary of the checks.
void TestMainWindowNet::sendAllChanged()
{
    SimProcess sim;
    // One simulator answers at .45 and .46; nothing answers at .47.
    QVERIFY2(sim.start({"--address", "127.0.70.45", "--count", "2", "--name", "Rig"}),
             qPrintable(sim.log()));
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.70.45,127.0.70.46");
    QSettings().setValue(QStringLiteral("compareBeforeSending"), true);
    MainWindow window;
    window.show();
    ModalAnswerer answerer;
    discoverAndConnect(window, answerer, 2);
    if (QTest::currentTestFailed())
        return;
    QList<int> oldFans;
    for (int row = 0; row < 2; ++row) {
        // Each row is made current before editing, because editFan changes the current entry.
        list(window)->setCurrentRow(row);
        oldFans.append(editFan(window));
    }
    DimmerConfig absent;
    absent.name = "Absent";
    absent.address = QHostAddress("127.0.70.47");
    absent.ip = absent.address;
    const QString path = m_dir->filePath("absent.cfg707");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(absent.toJson());
    }
    // The opened entry becomes current, so the next editFan changes it and it gets its '*'.
    QVERIFY(window.openConfigFile(path));
    editFan(window);
    QCOMPARE(labels(list(window)), QStringList({"Rig 1 [127.0.70.45] *", "Rig 2 [127.0.70.46] *",
                                                "Absent [127.0.70.47] *"}));
    QSignalSpy sent(&window, &MainWindow::sendDimmerConfig);

    QStringList lines;
    QString leftAlone;
    QString summary;
    QString details;
    // Only one comparison is expected for both dimmers. The entry without a connected dimmer is
    // listed as left alone.
    answerer.expect("Compare before sending", QString(), [&](QWidget *box) {
        auto *dialog = qobject_cast<CompareDialog *>(box);
        QVERIFY(dialog);
        lines = dialog->listedLines();
        lines.prepend(dialog->summaryText());
        leftAlone = dialog->leftAloneText();
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBSend")), Qt::LeftButton);
    });
    answerer.expect("Send all changed configurations", QString(), [&](QWidget *box) {
        summary = ModalAnswerer::textOf(box);
        details = qobject_cast<QMessageBox *>(box)->informativeText();
        ModalAnswerer::press(QMessageBox::Ok)(box);
    });
    window.findChild<QAction *>(QStringLiteral("actionSendAllChanged"))->trigger();
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.done(), qPrintable(answerer.report()), NetTimeoutMs);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));
    // Each dimmer's changes are indented under its name and address.
    COMPARE_LINES(
        lines, QStringList({"Sending changes these settings on 2 dimmer(s):", "Rig 1 (127.0.70.45)",
                            QString("    Settings: fan max %1 → 50").arg(oldFans[0]),
                            "Rig 2 (127.0.70.46)",
                            QString("    Settings: fan max %1 → 50").arg(oldFans[1])}));
    QCOMPARE(leftAlone, QString("Not sent:\nAbsent [127.0.70.47]: not connected"));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(summary, QString("Configurations sent and checked: 2 of 2."));
    COMPARE_LINES(details.split('\n'),
                  QStringList({"Rig 1 (127.0.70.45): sent and checked.",
                               "Rig 2 (127.0.70.46): sent and checked.",
                               "Not sent:", "    Absent [127.0.70.47]: not connected"}));
    // Only the sent entries lose their '*'; Absent keeps it.
    QCOMPARE(labels(list(window)),
             QStringList({"Rig 1 [127.0.70.45]", "Rig 2 [127.0.70.46]", "Absent [127.0.70.47] *"}));
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

// A local entry sent to a dimmer at another address: the "Different IP"
// question keeps its place, the comparison says at the top that the address
// changes, and the check runs once the dimmer is back at its new address.
void TestMainWindowNet::compareBeforeReaddressing()
{
    SimProcess sim;
    // The state directory and restart delay are given as for the other simulator that is
    // readdressed in these tests.
    QVERIFY2(sim.start({"--address", "127.0.70.50", "--name", "Mover", "--restart-delay-ms", "300",
                        "--state", m_dir->filePath("mover")}),
             qPrintable(sim.log()));
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.70.50");
    QSettings().setValue(QStringLiteral("compareBeforeSending"), true);
    MainWindow window;
    window.show();
    auto *monitor = window.findChild<ChannelsWidget *>();
    ModalAnswerer answerer;
    QStringList problems;
    answerer.expect("Devices", "", selectAll(1, QString(), QString(), &problems));
    // The configs are not downloaded, so the only entry will be the opened local one.
    answerer.expect("Get configs", QString(), ModalAnswerer::press(QMessageBox::No));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QTRY_COMPARE_WITH_TIMEOUT(deviceAddresses(monitor), QStringList({"127.0.70.50"}), NetTimeoutMs);

    DimmerConfig local;
    local.name = "Moved";
    local.ip = QHostAddress("127.0.70.59");
    local.netmask = QHostAddress("255.0.0.0");
    local.gateway = QHostAddress("127.0.70.254");
    const QString path = m_dir->filePath("moved.cfg707");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(local.toJson());
    }
    QVERIFY(window.openConfigFile(path));
    QString notice;
    QStringList lines;
    answerer.expect("Device", "Select device to upload config.", chooseContaining("(127.0.70.50)"));
    answerer.expect("Different IP", "Device IP and config's IP are different. Continue?",
                    ModalAnswerer::press(QMessageBox::Yes));
    answerer.expect("Compare before sending", QString(), [&](QWidget *box) {
        auto *dialog = qobject_cast<CompareDialog *>(box);
        QVERIFY(dialog);
        notice = dialog->addressNotice();
        lines = dialog->listedLines();
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBSend")), Qt::LeftButton);
    });
    release(window, "pBSendConfig");
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.done(), qPrintable(answerer.report()), NetTimeoutMs);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));
    // The notice names both the dimmer's current address and the configuration's IP and mask.
    QCOMPARE(notice, QString("Device IP and config's IP are different.\nDimmer address: "
                             "127.0.70.50\nConfiguration IP: 127.0.70.59, mask 255.0.0.0"));
    QVERIFY2(lines.contains("Devices: name \"Mover\" → \"Moved\""), qPrintable(lines.join("; ")));
    QVERIFY2(lines.contains("Settings: IP 127.0.70.50 → 127.0.70.59"),
             qPrintable(lines.join("; ")));
    // This message comes only once the dimmer answers at .59 and the read-back there has matched.
    QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->currentMessage(),
                              QString("Moved: configuration sent and checked."), NetTimeoutMs);
    QCOMPARE(deviceAddresses(monitor), QStringList({"127.0.70.59"}));
    // The entry now carries the dimmer's new address in place of "Local".
    QCOMPARE(labels(list(window)), QStringList({"Moved [127.0.70.59]"}));
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

QTEST_MAIN(TestMainWindowNet)
#include "tst_mainwindownet.moc"
