// The channel monitor: a panel per dimmer, the device filter, statuses and
// connection errors routed to the panels, label changes, removal.

#include "channelswidget.h"
#include "channelwidget.h"
#include "devicewidget.h"
#include "uiresources.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds a DeviceInfo with channels defaulting to 24; extra1 follows the channel count and extra2
// gets a fixed value, so devices() comparisons also cover those fields.
DeviceInfo device(const QString &name, const QString &address, int channels = 24)
{
    DeviceInfo info;
    info.name = name;
    info.address = QHostAddress(address);
    info.channelCount = channels;
    info.extra1 = quint16(channels);
    info.extra2 = 42;
    return info;
}

const QList<DeviceInfo> Devices = {
    device(QStringLiteral("Stage left"), QStringLiteral("10.0.0.1")),
    device(QStringLiteral("Stage right"), QStringLiteral("10.0.0.12"), 12),
    device(QStringLiteral("Balcony"), QStringLiteral("192.168.1.20"), 6),
};

// Exact style sheet strings compared with DeviceWidget::styleSheet() in blinkOutOfSight, so any
// change in spacing or colour text breaks that test.
const QString BlueBox = "QGroupBox{border: 2px solid #52B1EE; background: #323232;}";
const QString RedBox = "QGroupBox{border: 2px solid #D20C16; background: #323232;}";

// A StatusInfo left at its defaults apart from the name, used to send a status without any error
// set.
StatusInfo status(const QString &name)
{
    StatusInfo s;
    s.name = name;
    return s;
}

QStringList entries(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

// Titles in devices() order; each listed device must have a panel, or the deviceWidget lookup
// gives a pointer that is then dereferenced.
QStringList panelTitles(const ChannelsWidget &monitor)
{
    QStringList titles;
    for (const DeviceInfo &d : monitor.devices())
        titles.append(monitor.deviceWidget(d.address)->title());
    return titles;
}

// Uses isHidden() rather than isVisible(): several tests never show the window, and isVisible() is
// false there for every panel, whereas isHidden() reflects only an explicit hide such as
// filtering.
QStringList visiblePanels(const ChannelsWidget &monitor)
{
    QStringList titles;
    for (const DeviceInfo &d : monitor.devices()) {
        DeviceWidget *panel = monitor.deviceWidget(d.address);
        if (!panel->isHidden())
            titles.append(panel->title());
    }
    return titles;
}

// Deferred deletions are done by the event loop.
void processDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The filter box lives in the preview window's toolbar; here in a plain window.
class MonitorWindow : public QWidget
{
public:
    // box is declared before monitor, so it is built first and already exists when ChannelsWidget
    // receives it; swapping the two declarations would pass a pointer that is not yet set.
    MonitorWindow() : box(new QComboBox(this)), monitor(new ChannelsWidget(box, this)) {}

    QComboBox *box;
    ChannelsWidget *monitor;
};

class TestChannelsWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all test slots: sets the application identity and loads UI resources before
    // any widget is built.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("zq707-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_channelswidget"));
        initUiResources();
    }

    // Before any device the box holds only the "All devices" entry. Afterwards there is one panel
    // per device in the given order, each with as many channel widgets as its channelCount. The
    // box gains one "name (address)" entry per device after index 0, and devices() returns the
    // list unchanged.
    void panelPerDimmer()
    {
        MonitorWindow w;
        QCOMPARE(entries(*w.box), QStringList{"All devices"});
        w.monitor->createDeviceWidgets(Devices);

        QCOMPARE(w.monitor->findChildren<DeviceWidget *>().size(), 3);
        QCOMPARE(panelTitles(*w.monitor), (QStringList{"Stage left", "Stage right", "Balcony"}));
        QCOMPARE(w.monitor->deviceWidget(Devices.at(1).address)->channelWidgets().size(), 12);
        QCOMPARE(w.monitor->deviceWidget(Devices.at(2).address)->channelWidgets().size(), 6);
        QCOMPARE(entries(*w.box),
                 (QStringList{"All devices", "Stage left (10.0.0.1)", "Stage right (10.0.0.12)",
                              "Balcony (192.168.1.20)"}));
        QCOMPARE(w.monitor->devices(), Devices);
    }

    // A newcomer's first sight of the monitor says how to begin; the line
    // goes with the first panel and comes back with the last one gone.
    void emptyMonitorSaysHowToBegin()
    {
        MonitorWindow w;
        w.show();
        // Found by object name; isVisible() is meaningful here only because the window is shown.
        auto *hint = w.monitor->findChild<QLabel *>(QStringLiteral("lNoDevices"));
        QVERIFY(hint);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QString::fromUtf8("No dimmers connected. Use Devices → Discover."));
        QVERIFY(hint->alignment() & Qt::AlignHCenter);
        QVERIFY(hint->alignment() & Qt::AlignVCenter);
        w.monitor->createDeviceWidgets(Devices);
        QVERIFY(!hint->isVisible());
        // With two panels left the hint stays hidden; it returns only once the last one is
        // removed, and clearDevices brings it back as well.
        w.monitor->removeDevice(Devices.at(0).address);
        QVERIFY(!hint->isVisible());
        w.monitor->removeDevice(Devices.at(1).address);
        w.monitor->removeDevice(Devices.at(2).address);
        QVERIFY(hint->isVisible());
        w.monitor->createDeviceWidgets(Devices);
        w.monitor->clearDevices();
        QVERIFY(hint->isVisible());
    }

    // clearDevices deletes the panels at once: the QPointer is null without processDeletions,
    // unlike removeDevice below. The filter choice made before clearing does not carry over, since
    // the next panel added is visible.
    void clearDevices()
    {
        MonitorWindow w;
        w.monitor->createDeviceWidgets(Devices);
        QPointer<DeviceWidget> panel = w.monitor->deviceWidget(Devices.at(0).address);
        w.box->setCurrentIndex(2);
        w.monitor->clearDevices();
        QVERIFY(panel.isNull());
        QVERIFY(w.monitor->devices().isEmpty());
        QCOMPARE(entries(*w.box), QStringList{"All devices"});

        w.monitor->createDeviceWidgets({Devices.at(2)});
        QCOMPARE(w.monitor->devices(), QList<DeviceInfo>{Devices.at(2)});
        QCOMPARE(visiblePanels(*w.monitor), QStringList{"Balcony"});
    }

    // choices are box indices set in order, where 0 is "All devices" and 1..3 are the devices in
    // Devices order. Only the last choice decides, so {1, 3} shows Balcony alone.
    void filter_data()
    {
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<QStringList>("visible");

        QTest::newRow("all") << QList<int>{0}
                             << QStringList{"Stage left", "Stage right", "Balcony"};
        QTest::newRow("one") << QList<int>{2} << QStringList{"Stage right"};
        QTest::newRow("another") << QList<int>{1, 3} << QStringList{"Balcony"};
        QTest::newRow("back to all")
            << QList<int>{3, 0} << QStringList{"Stage left", "Stage right", "Balcony"};
    }

    void filter()
    {
        QFETCH(QList<int>, choices);
        QFETCH(QStringList, visible);

        MonitorWindow w;
        w.monitor->createDeviceWidgets(Devices);
        w.show();
        // Checking the index after each set guards against the monitor moving the selection
        // itself.
        for (int index : choices) {
            w.box->setCurrentIndex(index);
            QCOMPARE(w.box->currentIndex(), index);
        }
        QCOMPARE(visiblePanels(*w.monitor), visible);
    }

    // A panel added while the filter selects another dimmer starts hidden, and it appears once
    // "All devices" is chosen again.
    void newPanelJoinsAFilteredView()
    {
        MonitorWindow w;
        w.monitor->createDeviceWidgets({Devices.at(0)});
        w.box->setCurrentIndex(1);
        w.monitor->createDeviceWidgets({Devices.at(1)});
        QCOMPARE(visiblePanels(*w.monitor), QStringList{"Stage left"});
        w.box->setCurrentIndex(0);
        QCOMPARE(visiblePanels(*w.monitor), (QStringList{"Stage left", "Stage right"}));
    }

    // deviceInfo routes a status by address: output 640 on channel 4 moves only that bar on the
    // Stage right panel, while the same channel on Stage left stays at 0.
    void statusReachesItsPanel()
    {
        MonitorWindow w;
        w.monitor->createDeviceWidgets(Devices);
        StatusInfo s = status(QStringLiteral("Stage right"));
        s.channels[4].output = 640;
        w.monitor->deviceInfo(QHostAddress(QStringLiteral("10.0.0.12")), s);

        DeviceWidget *right = w.monitor->deviceWidget(Devices.at(1).address);
        DeviceWidget *left = w.monitor->deviceWidget(Devices.at(0).address);
        QCOMPARE(right->channelWidgets().at(4)->findChild<QProgressBar *>()->value(), 640);
        QCOMPARE(left->channelWidgets().at(4)->findChild<QProgressBar *>()->value(), 0);

        // The address as an IPv4-mapped IPv6 address finds the same panel.
        s.channels[4].output = 100;
        w.monitor->deviceInfo(QHostAddress(QStringLiteral("::ffff:10.0.0.12")), s);
        QCOMPARE(right->channelWidgets().at(4)->findChild<QProgressBar *>()->value(), 100);
    }

    // The name in a status renames the panel, the box entry of exactly that address and the entry
    // in devices(). The filter still selects the renamed panel at the same index.
    void labelChangedOnTheDevice()
    {
        MonitorWindow w;
        w.monitor->createDeviceWidgets(Devices);
        w.show();
        w.monitor->deviceInfo(Devices.at(0).address, status(QStringLiteral("Orchestra pit")));

        DeviceWidget *panel = w.monitor->deviceWidget(Devices.at(0).address);
        QCOMPARE(panel->title(), QStringLiteral("Orchestra pit"));
        // Only the entry of exactly this address, not of 10.0.0.12.
        QCOMPARE(entries(*w.box),
                 (QStringList{"All devices", "Orchestra pit (10.0.0.1)", "Stage right (10.0.0.12)",
                              "Balcony (192.168.1.20)"}));
        QCOMPARE(w.monitor->devices().at(0).name, QStringLiteral("Orchestra pit"));

        w.box->setCurrentIndex(1);
        QCOMPARE(visiblePanels(*w.monitor), QStringList{"Orchestra pit"});
    }

    // A status from an address without a panel adds no box entry and no device.
    void labelOfAnEntryWithoutPanel()
    {
        MonitorWindow w;
        w.monitor->createDeviceWidgets(Devices);
        w.monitor->deviceInfo(QHostAddress(QStringLiteral("10.0.0.99")), status("Ghost"));
        QCOMPARE(entries(*w.box),
                 (QStringList{"All devices", "Stage left (10.0.0.1)", "Stage right (10.0.0.12)",
                              "Balcony (192.168.1.20)"}));
        QCOMPARE(w.monitor->devices(), Devices);
    }

    // The error goes only to the Balcony panel: its lDeviceInfo label gets the error text and its
    // stacked widget turns to page 1, while another panel stays on page 0.
    void connectionErrorReachesItsPanel()
    {
        MonitorWindow w;
        w.monitor->createDeviceWidgets(Devices);
        w.monitor->informationTimeout(Devices.at(2).address, QAbstractSocket::NetworkError);
        DeviceWidget *panel = w.monitor->deviceWidget(Devices.at(2).address);
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("lDeviceInfo"))->text(),
                 QStringLiteral("NETWORK ERROR\n1"));
        QCOMPARE(panel->findChild<QStackedWidget *>()->currentIndex(), 1);
        DeviceWidget *other = w.monitor->deviceWidget(Devices.at(0).address);
        QCOMPARE(other->findChild<QStackedWidget *>()->currentIndex(), 0);
        // Unknown addresses are ignored.
        w.monitor->informationTimeout(QHostAddress(QStringLiteral("10.9.9.9")),
                                      QAbstractSocket::NetworkError);
    }

    // removeDevice deletes the panel by deferred deletion, so processDeletions is needed before
    // the QPointer is null. The device also leaves devices() and the box.
    void removeDevice()
    {
        MonitorWindow w;
        w.monitor->createDeviceWidgets(Devices);
        QPointer<DeviceWidget> panel = w.monitor->deviceWidget(Devices.at(1).address);
        w.monitor->removeDevice(Devices.at(1).address);
        processDeletions();
        QVERIFY(panel.isNull());
        QCOMPARE(w.monitor->devices(), (QList<DeviceInfo>{Devices.at(0), Devices.at(2)}));
        QCOMPARE(entries(*w.box),
                 (QStringList{"All devices", "Stage left (10.0.0.1)", "Balcony (192.168.1.20)"}));

        // Removed before: nothing happens.
        w.monitor->removeDevice(Devices.at(1).address);
        QCOMPARE(w.monitor->devices().size(), 2);
        QCOMPARE(w.box->count(), 3);
    }

    // After a connection error the panel's pBRemoveDevice button removes it. QTRY_VERIFY spins the
    // event loop, which carries out the deferred deletion.
    void panelAsksToBeRemoved()
    {
        MonitorWindow w;
        w.monitor->createDeviceWidgets(Devices);
        w.show();
        QPointer<DeviceWidget> panel = w.monitor->deviceWidget(Devices.at(0).address);
        panel->setConnectionError(QAbstractSocket::RemoteHostClosedError);
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("pBRemoveDevice")),
                          Qt::LeftButton);
        QTRY_VERIFY(panel.isNull());
        QCOMPARE(entries(*w.box),
                 (QStringList{"All devices", "Stage right (10.0.0.12)", "Balcony (192.168.1.20)"}));
        // The same removal coming back from the connection manager.
        w.monitor->removeDevice(Devices.at(0).address);
        QCOMPARE(w.monitor->devices().size(), 2);
    }

    // Panels scrolled out of sight show the last status as soon as they come
    // into sight; filtered-out panels and the information page stay current.
    void panelsOutOfSightCatchUp()
    {
        MonitorWindow w;
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(w.box);
        layout->addWidget(w.monitor);
        QList<DeviceInfo> many;
        for (int i = 0; i < 12; ++i)
            many.append(
                device(QStringLiteral("D%1").arg(i), QStringLiteral("10.1.0.%1").arg(i + 1)));
        w.monitor->createDeviceWidgets(many);
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        const auto level = [&](int device, int channel) {
            return w.monitor->deviceWidget(many.at(device).address)
                ->channelWidgets()
                .at(channel)
                ->findChild<QProgressBar *>()
                ->value();
        };
        for (int i = 0; i < many.size(); ++i) {
            StatusInfo s = status(many.at(i).name);
            s.channels[1].output = quint16(100 + i);
            w.monitor->deviceInfo(many.at(i).address, s);
        }
        // The first panel is in sight, so its value shows at once.
        QCOMPARE(level(0, 1), 100);

        // Scrolled down to the last panel.
        auto *scroll = w.monitor->findChild<QScrollArea *>();
        scroll->ensureWidgetVisible(w.monitor->deviceWidget(many.last().address));
        // QTRY is needed because the panel catches up on events after it is scrolled into sight,
        // not at the moment the status arrives.
        QTRY_COMPARE(level(11, 1), 111);

        // Filtered out, then shown again.
        w.box->setCurrentIndex(1);
        StatusInfo s = status(many.at(5).name);
        s.channels[1].output = 555;
        w.monitor->deviceInfo(many.at(5).address, s);
        w.box->setCurrentIndex(6);
        QTRY_COMPARE(level(5, 1), 555);

        // On the information page, then back on the gauges.
        DeviceWidget *panel = w.monitor->deviceWidget(many.at(5).address);
        // An overload on channel 0 makes pBError available, and the first click turns the panel to
        // page 1. 777 arrives while that page is showing, and the second click must bring both the
        // new value and channel 0's error level 1 onto the gauges.
        s.errors.overload[0] = 1;
        s.errors.anyError = 1;
        w.monitor->deviceInfo(many.at(5).address, s);
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("pBError")),
                          Qt::LeftButton);
        QCOMPARE(panel->findChild<QStackedWidget *>()->currentIndex(), 1);
        s.channels[1].output = 777;
        w.monitor->deviceInfo(many.at(5).address, s);
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("pBError")),
                          Qt::LeftButton);
        QTRY_COMPARE(level(5, 1), 777);
        QCOMPARE(panel->channelWidgets().at(0)->errorLevel(), quint8(1));
    }

    // The border of a panel out of sight takes its blink colour when the panel
    // comes into sight, and an alarm that ended meanwhile leaves it blue.
    void blinkOutOfSight()
    {
        MonitorWindow w;
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(w.box);
        layout->addWidget(w.monitor);
        QList<DeviceInfo> many;
        for (int i = 0; i < 8; ++i)
            many.append(
                device(QStringLiteral("D%1").arg(i), QStringLiteral("10.2.0.%1").arg(i + 1)));
        w.monitor->createDeviceWidgets(many);
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *scroll = w.monitor->findChild<QScrollArea *>();
        DeviceWidget *first = w.monitor->deviceWidget(many.first().address);
        DeviceWidget *last = w.monitor->deviceWidget(many.last().address);

        StatusInfo alarm = status(many.last().name);
        alarm.errors.overload[0] = 1;
        alarm.errors.anyError = 1;
        w.monitor->deviceInfo(many.last().address, alarm);
        // Toggled while the last panel is out of sight; once scrolled into view its border must be
        // RedBox, and each further call alternates BlueBox and RedBox.
        QMetaObject::invokeMethod(last, "changeBoxBorder");
        scroll->ensureWidgetVisible(last);
        QTRY_COMPARE(last->styleSheet(), RedBox);
        QMetaObject::invokeMethod(last, "changeBoxBorder");
        QCOMPARE(last->styleSheet(), BlueBox);
        QMetaObject::invokeMethod(last, "changeBoxBorder");
        QCOMPARE(last->styleSheet(), RedBox);

        // With the panel out of sight again it is toggled twice, and then a status without errors
        // arrives. Back in sight the border must be BlueBox, not the colour of the last toggle.
        scroll->ensureWidgetVisible(first);
        QMetaObject::invokeMethod(last, "changeBoxBorder");
        QMetaObject::invokeMethod(last, "changeBoxBorder");
        w.monitor->deviceInfo(many.last().address, status(many.last().name));
        scroll->ensureWidgetVisible(last);
        QCOMPARE(last->styleSheet(), BlueBox);
    }

    // Announcing a known address again replaces its panel: the old one is deleted by deferred
    // deletion and the panel count stays 3. The new panel has 8 channels, and its entry moves to
    // the end of both the box and devices().
    void sameDimmerAnnouncedAgain()
    {
        MonitorWindow w;
        w.monitor->createDeviceWidgets(Devices);
        QPointer<DeviceWidget> old = w.monitor->deviceWidget(Devices.at(0).address);
        DeviceInfo again = Devices.at(0);
        again.channelCount = 8;
        w.monitor->createDeviceWidgets({again});
        processDeletions();

        QVERIFY(old.isNull());
        QCOMPARE(w.monitor->findChildren<DeviceWidget *>().size(), 3);
        QCOMPARE(w.monitor->deviceWidget(again.address)->channelWidgets().size(), 8);
        QCOMPARE(entries(*w.box), (QStringList{"All devices", "Stage right (10.0.0.12)",
                                               "Balcony (192.168.1.20)", "Stage left (10.0.0.1)"}));
        QCOMPARE(w.monitor->devices(), (QList<DeviceInfo>{Devices.at(1), Devices.at(2), again}));
    }
};

QTEST_MAIN(TestChannelsWidget)
#include "tst_channelswidget.moc"
