// The layout view fed by the real connection manager on its worker thread,
// talking to zq707-sim on loopback addresses (127.0.77.0/24).

#include "channelitem.h"
#include "connectionmanager.h"
#include "dimmerschannelslistwidget.h"
#include "graphicpreviewview.h"
#include "netmetatypes.h"
#include "previewtesthelpers.h"
#include "simprocess.h"

#include <QThread>

#include <QtTest>
#include <csignal>

namespace {

// The simulator is started on this address, and both squares are placed against it.
const QHostAddress SimAddress(QStringLiteral("127.0.77.1"));
// Upper bound for each wait on status traffic.
constexpr int StatusTimeoutMs = 20000;

} // namespace

class TestPreviewLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void placedSquareShowsSimulatorLevelAndAlarm();

private:
    // Runs the manager's slots; quit and joined in cleanupTestCase.
    QThread m_thread;
    ConnectionManager *m_manager = nullptr;
};

void TestPreviewLive::initTestCase()
{
    registerNetMetaTypes();
    registerChannelKeyMetaTypes();
    resetSettings();
    // As the window does: the one manager, on a worker thread of its own.
    m_manager = ConnectionManager::instance();
    // After moveToThread, queued calls to the manager run on m_thread.
    m_manager->moveToThread(&m_thread);
    m_thread.start();
}

void TestPreviewLive::cleanupTestCase()
{
    m_thread.quit();
    QVERIFY(m_thread.wait(10000));
}

void TestPreviewLive::placedSquareShowsSimulatorLevelAndAlarm()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", SimAddress.toString(), "--name", "Live rig"}),
             qPrintable(sim.log()));

    GraphicPreviewView view;
    DimmersChannelsListWidget list;
    list.setPreviewView(&view);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.addChannelItem(SimAddress, 0, QPointF(0.25, 0.5));
    view.addChannelItem(SimAddress, 5, QPointF(0.75, 0.5));
    ChannelItem *first = view.channelItem(SimAddress, 0);
    ChannelItem *sixth = view.channelItem(SimAddress, 5);

    // Connected after the view, so a status reaches the view first.
    StatusInfo latest;
    int statuses = 0;
    // The context object is this, which lives in the test thread, so the lambda runs there through
    // a queued call. TolerantConversion also matches v4-mapped forms.
    connect(m_manager, &ConnectionManager::deviceStatus, this,
            [&](QHostAddress addr, StatusInfo info) {
                if (addr.isEqual(SimAddress, QHostAddress::TolerantConversion)) {
                    latest = info;
                    ++statuses;
                }
            });

    DeviceInfo device;
    device.address = SimAddress;
    device.name = QStringLiteral("Live rig");
    const QList<DevicePassword> devices{qMakePair(device, QString())};
    ConnectionManager *manager = m_manager;
    // Queued so connectTo runs on the manager's thread, with devices captured by copy.
    QMetaObject::invokeMethod(
        manager, [manager, devices] { manager->connectTo(devices, false); }, Qt::QueuedConnection);

    QTRY_VERIFY_WITH_TIMEOUT(statuses > 0, StatusTimeoutMs);
    QCOMPARE(first->label(), QStringLiteral("Live rig"));
    QVERIFY(list.channelRow(SimAddress, 0));
    QCOMPARE(list.channelRow(SimAddress, 0)->foreground(0).color(), QColor(67, 179, 37));
    for (ChannelItem *item : {first, sixth}) {
        const ChannelInfo &channel = latest.channels.at(item->key().second);
        // The level the square should show is 1000 when override is set or source is 6, and output
        // otherwise. It is divided by 10 for display, so 457 shows as 45%.
        const int level = channel.override || channel.source == 6 ? 1000 : channel.output;
        QCOMPARE(item->text(2), QStringLiteral("%1%").arg(level / 10));
        QCOMPARE(item->pen().color(), QColor(67, 179, 37));
        QVERIFY(item->toolTipText().startsWith(QStringLiteral("Live rig\n127.0.77.1\nchannel: ")));
    }

    // After this command the first square's tooltip must gain warnings and errors, and its level
    // text is cleared.
    sim.send(QStringLiteral("alarm 1:overload 1:triac"));
    QTRY_VERIFY_WITH_TIMEOUT(
        first->toolTipText().contains(QStringLiteral("ERRORS:\nTRIAC SHORTED")), StatusTimeoutMs);
    QVERIFY(first->toolTipText().contains(QStringLiteral("\n\nWARNINGS:\nOVERLOAD\n\nERRORS:\n")));
    QCOMPARE(first->brush().color(), QColor(76, 11, 11));
    QCOMPARE(first->text(2), QString());
    // The neighbouring square has no alarm of its own.
    QCOMPARE(sixth->pen().color(), QColor(67, 179, 37));

    // The dimmer goes away: the squares fall back to no data, labels kept.
    int exitCode = 0;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    // Stopping the simulator ends status traffic, and the squares must fall back within the
    // timeout.
    QVERIFY(sim.stop(SIGTERM, exitCode, exitStatus));
    QTRY_COMPARE_WITH_TIMEOUT(first->brush().color(), QColor(Qt::gray), StatusTimeoutMs);
    QCOMPARE(first->label(), QStringLiteral("Live rig"));
    QVERIFY(first->toolTipText().endsWith(QStringLiteral("No data")));
}

QTEST_MAIN(TestPreviewLive)
#include "tst_previewlive.moc"
