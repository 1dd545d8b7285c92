// The channel monitor as the application runs it: fed by the connection
// manager on a worker thread, against a real zq707-sim on loopback.
// Addresses: 127.0.171.0/24.

#include "channelswidget.h"
#include "connectionmanager.h"
#include "devicewidget.h"
#include "simprocess.h"
#include "uiresources.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>

namespace {

// Runs the monitor end to end: the ConnectionManager runs on a worker thread and connects to a
// simulator process on a loopback address. When the manager emits createInfoWidgets, a
// ChannelsWidget creates a DeviceWidget for the device. The single test follows one device from
// its first status through a raised alarm, clearing that alarm with the panel's button, the
// simulator being killed, and finally removal by the user. Status crosses the network and a thread
// boundary, so checks poll with QTRY for up to StatusTimeoutMs, 20 seconds.
constexpr int StatusTimeoutMs = 20000;
// These must match the panel's frame style sheets character for character.
const QString BlueBox = "QGroupBox{border: 2px solid #52B1EE; background: #323232;}";
const QString RedBox = "QGroupBox{border: 2px solid #D20C16; background: #323232;}";

// Runs on the GUI thread and reads the list through the view's model, in row order.
QStringList errorLines(DeviceWidget *panel)
{
    auto *model = panel->findChild<QListView *>(QStringLiteral("lVErrors"))->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.append(model->index(row, 0).data().toString());
    return lines;
}

} // namespace

class TestMonitorSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("zq707-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_monitorsim"));
        initUiResources();
        // As the main window does: the one manager, on its own thread, before
        // any view connects to it.
        m_manager = ConnectionManager::instance();
        m_manager->moveToThread(&m_worker);
        m_worker.start();
    }

    void cleanupTestCase()
    {
        // Quitting, then waiting up to 30 s, lets the worker's event loop finish before the
        // QThread member is destroyed. A wait that times out fails the run.
        m_worker.quit();
        QVERIFY(m_worker.wait(30000));
    }

    void alarmAndLostConnection()
    {
        const QHostAddress address(QStringLiteral("127.0.171.1"));
        SimProcess sim;
        // If the simulator fails to start, its log becomes the failure message.
        QVERIFY2(sim.start({"--address", address.toString(), "--name", "Sim rack"}),
                 qPrintable(sim.log()));

        QWidget window;
        auto *box = new QComboBox(&window);
        auto *monitor = new ChannelsWidget(box, &window);
        // The manager lives on the worker thread and the monitor on the GUI thread, so this
        // automatic connection is queued and createDeviceWidgets runs on the GUI thread.
        connect(m_manager, &ConnectionManager::createInfoWidgets, monitor,
                &ChannelsWidget::createDeviceWidgets);
        window.resize(1000, 600);
        window.show();

        DeviceInfo device;
        device.name = QStringLiteral("Sim rack");
        device.address = address;
        ConnectionManager *manager = m_manager;
        // connectTo is called on the manager's own thread through a queued lambda. The device and
        // the empty string are copied into it.
        QMetaObject::invokeMethod(
            manager,
            [manager, device] { manager->connectTo({qMakePair(device, QString())}, false); },
            Qt::QueuedConnection);

        QTRY_VERIFY_WITH_TIMEOUT(monitor->deviceWidget(address), StatusTimeoutMs);
        DeviceWidget *panel = monitor->deviceWidget(address);
        // Item 0 exists before any device is added, so the new device is item 1, labelled with its
        // name and address. After removal the count is back to 1.
        QCOMPARE(box->itemText(1), QStringLiteral("Sim rack (127.0.171.1)"));
        auto *frequency = panel->findChild<QLabel *>(QStringLiteral("lFrequency"));
        // The panel can exist before its first status. A frequency text ending in Hz shows that
        // one has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(frequency->text().endsWith(" Hz"), StatusTimeoutMs);
        QCOMPARE(panel->title(), QStringLiteral("Sim rack"));
        QVERIFY(errorLines(panel).isEmpty());
        QVERIFY(panel->findChild<QPushButton *>(QStringLiteral("pBError"))->isHidden());

        // An alarm raised on the dimmer arrives with one of the next polls.
        sim.send(QStringLiteral("alarm 3:overload"));
        QTRY_COMPARE_WITH_TIMEOUT(errorLines(panel), (QStringList{"CHANNEL: 3", "#W:\tOVERLOAD"}),
                                  StatusTimeoutMs);
        QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("pBError"))->isHidden());
        // The first red frame, then the return to blue, shows that the blink timer is running.
        QTRY_COMPARE_WITH_TIMEOUT(panel->styleSheet(), RedBox, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(panel->styleSheet(), BlueBox, 5000);

        // Cleared through the panel's button: the dimmer forgets the alarm.
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("pBClearErrors")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(errorLines(panel).isEmpty(), StatusTimeoutMs);
        QCOMPARE(panel->styleSheet(), BlueBox);
        QVERIFY(panel->findChild<QPushButton *>(QStringLiteral("pBError"))->isHidden());

        // The dimmer goes away: the panel tells why, on its information page.
        int exitCode = 0;
        QProcess::ExitStatus exitStatus = QProcess::NormalExit;
        // SIGKILL ends the simulator at once, so later reconnect attempts are refused.
        sim.stop(SIGKILL, exitCode, exitStatus);
        auto *info = panel->findChild<QLabel *>(QStringLiteral("lDeviceInfo"));
        QTRY_VERIFY_WITH_TIMEOUT(info->text().startsWith("CONNECTION REFUESD\n"), StatusTimeoutMs);
        // Attempts may repeat before the check runs, so the count can be anywhere from 1 to 10,
        // but it must not go past the label's limit.
        const int count = info->text().section('\n', 1).toInt();
        QVERIFY2(count >= 1 && count <= 10, qPrintable(info->text()));
        QCOMPARE(panel->findChild<QStackedWidget *>()->currentIndex(), 1);
        QVERIFY(!info->isHidden());
        QVERIFY(panel->findChild<QWidget *>(QStringLiteral("fInfo"))->isHidden());
        QVERIFY(panel->findChild<QWidget *>(QStringLiteral("lVErrors"))->isHidden());
        QVERIFY(!panel->findChild<QWidget *>(QStringLiteral("pBRemoveDevice"))->isHidden());

        // Removed by the user: the manager drops the connection, the panel goes.
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("pBRemoveDevice")),
                          Qt::LeftButton);
        // The panel is gone once the manager drops the connection and the monitor removes it,
        // which can take a while because it crosses threads.
        QTRY_VERIFY_WITH_TIMEOUT(!monitor->deviceWidget(address), 5000);
        QCOMPARE(box->count(), 1);
    }

private:
    QThread m_worker;
    ConnectionManager *m_manager = nullptr;
};

QTEST_MAIN(TestMonitorSim)
#include "tst_monitorsim.moc"
