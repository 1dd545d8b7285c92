/*
 * Tests the dimmer and channel tree. Rows are built from announcements on the ConnectionManager
 * singleton. Channel rows are green when the linked GraphicPreviewView holds a square for them and
 * red otherwise. The tests also cover drag payloads and starts, device removal after repeated
 * connection errors, and selection mirrored with the view without echoing signals back.
 * Throughout, a plain IPv4 address and its ::ffff: mapped form name the same dimmer. Every list
 * subscribes to the shared manager, and init() resets settings before each test.
 */
#include "dimmerschannelslistwidget.h"
#include "graphicpreviewview.h"
#include "graphicpreviewwidget.h"
#include "previewtesthelpers.h"

#include <QAction>
#include <QDrag>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest>

using Key = QPair<QHostAddress, int>;

namespace {

ConnectionManager *manager()
{
    // Every list built in these tests listens to this one shared instance, so emitting on it
    // drives whichever lists currently exist.
    return ConnectionManager::instance();
}

// Channel rows are painted in exactly these colours: Green when the view holds the channel's
// square, Red when it does not.
const QColor Green(67, 179, 37);
const QColor Red(189, 31, 17);

// The list's drag start, reachable from the test.
class DraggingList : public DimmersChannelsListWidget
{
public:
    using DimmersChannelsListWidget::startDrag;
};

} // namespace

class TestDimmersChannelsList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rowsFollowDeviceListAndPlacedChannels();
    void newBatchJoinsListedDimmers();
    void clearingForgetsEveryDimmer();
    void refusedLoginKeepsDevice();
    void readingLayoutRecoloursRows();
    void dragPayloadOfChannel();
    void dragStartsOnlyForOneChannelRow_data();
    void dragStartsOnlyForOneChannelRow();
    void payloadDroppedOnViewPlacesChannel();
    void eleventhErrorRemovesDevice();
    void statusRestartsErrorCount();
    void removedConnectionTakesRowsAway();
    void deviceAndChannelSelectedGiveEachKeyOnce();
    void mirroredSelectionEmitsNothing();
    void selectionMirroredBetweenListAndViewWithoutEcho();
};

void TestDimmersChannelsList::initTestCase()
{
    // Lets the address and channel keys travel through queued signals and QSignalSpy.
    registerChannelKeyMetaTypes();
}

void TestDimmersChannelsList::init()
{
    resetSettings();
}

void TestDimmersChannelsList::rowsFollowDeviceListAndPlacedChannels()
{
    GraphicPreviewView view;
    DimmersChannelsListWidget list;
    list.setPreviewView(&view);
    // The square exists before the dimmer is announced, yet channel 1 (index 1) comes out green,
    // so the colours are read from the view when the rows are built.
    view.addChannelItem(QHostAddress("10.20.0.1"), 1, QPointF());
    // A dimmer announced with 0 channels still gets a device row, just without children.
    emit manager()->createInfoWidgets(
        {dimmer("10.20.0.1", "Rack A"), dimmer("10.20.0.2", "Empty", 0)});

    QCOMPARE(list.topLevelItemCount(), 2);
    QTreeWidgetItem *device = list.topLevelItem(0);
    QCOMPARE(device->text(0), QStringLiteral("Rack A [10.20.0.1]"));
    // Only channel rows can be dragged, never device rows.
    QVERIFY(!(device->flags() & Qt::ItemIsDragEnabled));
    QCOMPARE(device->childCount(), 24);
    QCOMPARE(device->child(0)->text(0), QStringLiteral("Channel 1"));
    QCOMPARE(device->child(23)->text(0), QStringLiteral("Channel 24"));
    QVERIFY(device->child(5)->flags() & Qt::ItemIsDragEnabled);
    QCOMPARE(device->child(1)->foreground(0).color(), Green);
    QCOMPARE(device->child(0)->foreground(0).color(), Red);
    QCOMPARE(list.topLevelItem(1)->text(0), QStringLiteral("Empty [10.20.0.2]"));
    QCOMPARE(list.topLevelItem(1)->childCount(), 0);

    // Placing and deleting squares recolours the rows.
    view.addChannelItem(QHostAddress("::ffff:10.20.0.1"), 0, QPointF(1, 0));
    QCOMPARE(device->child(0)->foreground(0).color(), Green);
    view.removeChannelItem(QHostAddress("10.20.0.1"), 1);
    QCOMPARE(device->child(1)->foreground(0).color(), Red);
    // A square of a dimmer not listed changes no row.
    view.addChannelItem(QHostAddress("10.20.0.9"), 0, QPointF(2, 0));
    QCOMPARE(list.topLevelItemCount(), 2);
}

// A second log-in round or a dimmer back at a new address announces only
// those dimmers; the ones listed before stay draggable.
void TestDimmersChannelsList::newBatchJoinsListedDimmers()
{
    DimmersChannelsListWidget list;
    emit manager()->createInfoWidgets({dimmer("10.21.0.1", "One"), dimmer("10.21.0.3", "Three")});
    emit manager()->createInfoWidgets({dimmer("10.21.0.2", "Two", 3)});
    QCOMPARE(list.topLevelItemCount(), 3);
    // Three dimmers from two announcements; the 3-channel dimmer has rows 0 to 2 only.
    QVERIFY(list.channelRow(QHostAddress("10.21.0.1"), 0));
    QVERIFY(list.channelRow(QHostAddress("::ffff:10.21.0.2"), 2));
    QVERIFY(list.channelRow(QHostAddress("10.21.0.3"), 0));

    // A dimmer announced again takes its own place with its new rows.
    emit manager()->createInfoWidgets({dimmer("::ffff:10.21.0.1", "One again", 2)});
    QCOMPARE(list.topLevelItemCount(), 3);
    QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("One again [10.21.0.1]"));
    QCOMPARE(list.topLevelItem(0)->childCount(), 2);
    QVERIFY(list.channelRow(QHostAddress("10.21.0.1"), 1));
    QVERIFY(!list.channelRow(QHostAddress("10.21.0.1"), 2));
}

void TestDimmersChannelsList::clearingForgetsEveryDimmer()
{
    DimmersChannelsListWidget list;
    emit manager()->createInfoWidgets({dimmer("10.21.1.1", "One"), dimmer("10.21.1.2", "Two")});
    // Clearing empties the tree and the address lookups, so deviceRow and channelRow return null
    // afterwards.
    list.clearDevices();
    QCOMPARE(list.topLevelItemCount(), 0);
    QVERIFY(!list.deviceRow(QHostAddress("10.21.1.1")));
    QVERIFY(!list.channelRow(QHostAddress("10.21.1.2"), 0));
}

// A dimmer that refuses the password answers all the time; it is not gone.
void TestDimmersChannelsList::refusedLoginKeepsDevice()
{
    DimmersChannelsListWidget list;
    emit manager()->createInfoWidgets({dimmer("10.21.2.1", "Locked")});
    // Thirty refusals, well past the eleven errors that remove a device in
    // eleventhErrorRemovesDevice, yet the row stays.
    for (int i = 0; i < 30; ++i)
        emit manager()->connectionError(QHostAddress("10.21.2.1"),
                                        ConnectionManager::LoginRefusedError);
    QVERIFY(list.deviceRow(QHostAddress("10.21.2.1")));
}

void TestDimmersChannelsList::readingLayoutRecoloursRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.lay707"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"channels": [{"address": "::ffff:10.30.0.1", "channel": 2, "x": 0.5, "y": 0.5}]})");
    }
    GraphicPreviewView view;
    DimmersChannelsListWidget list;
    list.setPreviewView(&view);
    // The existing square for channel 0 makes that row green before the file is read.
    view.addChannelItem(QHostAddress("10.30.0.1"), 0, QPointF());
    emit manager()->createInfoWidgets({dimmer("10.30.0.1", "Rack", 4)});
    QCOMPARE(list.channelRow(QHostAddress("10.30.0.1"), 0)->foreground(0).color(), Green);

    QStringList colours;
    // For each removed square, records the channel and whether its row is already red when this
    // handler runs.
    connect(&view, &GraphicPreviewView::channelRemoved, this, [&](Key key) {
        colours.append(
            QStringLiteral("removed %1 %2")
                .arg(key.second)
                .arg(list.channelRow(key.first, key.second)->foreground(0).color() == Red));
    });
    // Reading the file drops the square for channel 0 and places channel 2. "removed 0 1" means
    // channel 0 was red by then.
    view.readLayoutFromFile(path);
    QCOMPARE(colours, QStringList{"removed 0 1"});
    // Of the four rows, only channel 2 from the file stays green.
    for (int c = 0; c < 4; ++c)
        QCOMPARE(list.channelRow(QHostAddress("10.30.0.1"), c)->foreground(0).color(),
                 c == 2 ? Green : Red);
}

void TestDimmersChannelsList::dragPayloadOfChannel()
{
    QCOMPARE(DimmersChannelsListWidget::channelPayload(Key(QHostAddress("192.168.0.10"), 3)),
             QByteArray("::ffff:192.168.0.10 3"));
    QCOMPARE(DimmersChannelsListWidget::channelPayload(Key(QHostAddress("::ffff:10.0.0.1"), 23)),
             QByteArray("::ffff:10.0.0.1 23"));
}

void TestDimmersChannelsList::dragStartsOnlyForOneChannelRow_data()
{
    // Each row selects some rows before the drag starts; all of them are selections that must not
    // start a drag.
    QTest::addColumn<QList<int>>("rows"); // -1 = the device row, else a channel
    QTest::newRow("device row") << QList<int>{-1};
    QTest::newRow("two channel rows") << QList<int>{0, 1};
    QTest::newRow("nothing") << QList<int>{};
}

void TestDimmersChannelsList::dragStartsOnlyForOneChannelRow()
{
    QFETCH(QList<int>, rows);
    DraggingList list;
    emit manager()->createInfoWidgets({dimmer("10.22.0.1", "Rack")});
    for (int row : rows) {
        if (row < 0)
            list.deviceRow(QHostAddress("10.22.0.1"))->setSelected(true);
        else
            list.channelRow(QHostAddress("10.22.0.1"), row)->setSelected(true);
    }
    // A started drag would appear as a QDrag child of the list, and none may exist.
    list.startDrag(Qt::CopyAction);
    QVERIFY(list.findChildren<QDrag *>().isEmpty());
}

void TestDimmersChannelsList::payloadDroppedOnViewPlacesChannel()
{
    GraphicPreviewWidget widget;
    widget.resize(800, 500);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Switches to the graphic view, then triggers the lock action, which here unlocks the view so
    // drops are accepted.
    widget.findChild<QAction *>("actionGraphicView")->trigger();
    widget.findChild<QAction *>("actionLock")->trigger(); // unlock
    emit manager()->createInfoWidgets({dimmer("10.23.0.1", "Rack")});
    DimmersChannelsListWidget *list = widget.channelList();
    GraphicPreviewView *view = widget.previewView();

    QMimeData mime;
    // The view accepts only this mime format, filled with the same payload a drag from the list
    // would carry.
    mime.setData("DimmerChannelData",
                 DimmersChannelsListWidget::channelPayload(Key(QHostAddress("10.23.0.1"), 4)));
    const QPoint at(view->viewport()->width() / 2, view->viewport()->height() / 2);
    // Enter and drop are sent straight to the viewport at its centre, with no real mouse drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);

    QVERIFY(view->hasChannelItem(QHostAddress("10.23.0.1"), 4));
    // The new square takes the dimmer's name as its label, and the list row turns green.
    QCOMPARE(view->channelItem(QHostAddress("10.23.0.1"), 4)->label(), QStringLiteral("Rack"));
    QCOMPARE(list->channelRow(QHostAddress("10.23.0.1"), 4)->foreground(0).color(), Green);
}

void TestDimmersChannelsList::eleventhErrorRemovesDevice()
{
    DimmersChannelsListWidget list;
    emit manager()->createInfoWidgets({dimmer("10.24.0.1", "Flaky"), dimmer("10.24.0.2", "Sound")});
    // Ten errors in a row leave the device listed; the eleventh removes it.
    for (int i = 0; i < 10; ++i)
        emit manager()->connectionError(QHostAddress("10.24.0.1"),
                                        QAbstractSocket::ConnectionRefusedError);
    QVERIFY(list.deviceRow(QHostAddress("10.24.0.1")));
    // A different error kind and the mapped address form still count toward the same dimmer.
    emit manager()->connectionError(QHostAddress("::ffff:10.24.0.1"),
                                    QAbstractSocket::NetworkError);
    QVERIFY(!list.deviceRow(QHostAddress("10.24.0.1")));
    QVERIFY(!list.channelRow(QHostAddress("10.24.0.1"), 0));
    QCOMPARE(list.topLevelItemCount(), 1);
    // Only the failing dimmer's rows go; the other dimmer keeps its row.
    QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("Sound [10.24.0.2]"));
}

void TestDimmersChannelsList::statusRestartsErrorCount()
{
    DimmersChannelsListWidget list;
    emit manager()->createInfoWidgets({dimmer("10.25.0.1", "Flaky")});
    for (int i = 0; i < 10; ++i)
        emit manager()->connectionError(QHostAddress("10.25.0.1"),
                                        QAbstractSocket::ConnectionRefusedError);
    // A status record sets the count back to zero. After ten more errors the row stays, and only
    // the next one removes it.
    emit manager()->deviceStatus(QHostAddress("10.25.0.1"), statusWithLevel(0));
    for (int i = 0; i < 10; ++i)
        emit manager()->connectionError(QHostAddress("10.25.0.1"),
                                        QAbstractSocket::ConnectionRefusedError);
    QVERIFY(list.deviceRow(QHostAddress("10.25.0.1")));
    emit manager()->connectionError(QHostAddress("10.25.0.1"),
                                    QAbstractSocket::ConnectionRefusedError);
    QVERIFY(!list.deviceRow(QHostAddress("10.25.0.1")));
}

void TestDimmersChannelsList::removedConnectionTakesRowsAway()
{
    DimmersChannelsListWidget list;
    emit manager()->createInfoWidgets({dimmer("10.26.0.1", "Gone"), dimmer("10.26.0.2", "Stays")});
    emit manager()->removeConnection(QHostAddress("10.26.0.1"));
    QCOMPARE(list.topLevelItemCount(), 1);
    QVERIFY(!list.channelRow(QHostAddress("10.26.0.1"), 3));
    QVERIFY(list.channelRow(QHostAddress("10.26.0.2"), 3));
    // Removing an address that is already gone leaves the tree unchanged.
    emit manager()->removeConnection(QHostAddress("10.26.0.1"));
    QCOMPARE(list.topLevelItemCount(), 1);
}

void TestDimmersChannelsList::deviceAndChannelSelectedGiveEachKeyOnce()
{
    DimmersChannelsListWidget list;
    emit manager()->createInfoWidgets({dimmer("10.27.0.1", "A", 4), dimmer("10.27.0.2", "B", 4)});
    // The spy starts after the rows exist, so only the selection changes below are counted.
    QSignalSpy spy(&list, &DimmersChannelsListWidget::selectionChanged);
    list.channelRow(QHostAddress("10.27.0.2"), 2)->setSelected(true);
    list.channelRow(QHostAddress("10.27.0.1"), 1)->setSelected(true);
    // The device row stands for all four channels of A, including channel 1, which was already
    // selected on its own.
    list.deviceRow(QHostAddress("10.27.0.1"))->setSelected(true);
    QVERIFY(spy.count() >= 1);
    const QHostAddress a("::ffff:10.27.0.1"), b("::ffff:10.27.0.2");
    // The last emission lists each key once, in tree order, with addresses in mapped form: all
    // four channels of A, then channel 2 of B.
    QCOMPARE(spy.last().at(0).value<QList<Key>>(),
             (QList<Key>{{a, 0}, {a, 1}, {a, 2}, {a, 3}, {b, 2}}));
}

void TestDimmersChannelsList::mirroredSelectionEmitsNothing()
{
    DimmersChannelsListWidget list;
    emit manager()->createInfoWidgets({dimmer("10.28.0.1", "A", 4)});
    list.deviceRow(QHostAddress("10.28.0.1"))->setSelected(true);
    // The spy starts after the device row is selected, so only what the mirror call emits would be
    // counted.
    QSignalSpy spy(&list, &DimmersChannelsListWidget::selectionChanged);
    // The mirror call replaces the list's selection with exactly the given keys: the device row is
    // deselected and only channel 2 is selected, with no signal.
    list.slotSelectionChanged({Key(QHostAddress("10.28.0.1"), 2)});
    QCOMPARE(spy.count(), 0);
    QVERIFY(!list.deviceRow(QHostAddress("10.28.0.1"))->isSelected());
    for (int c = 0; c < 4; ++c)
        QCOMPARE(list.channelRow(QHostAddress("10.28.0.1"), c)->isSelected(), c == 2);
}

void TestDimmersChannelsList::selectionMirroredBetweenListAndViewWithoutEcho()
{
    GraphicPreviewWidget widget;
    GraphicPreviewView *view = widget.previewView();
    DimmersChannelsListWidget *list = widget.channelList();
    emit manager()->createInfoWidgets({dimmer("10.29.0.1", "A", 4)});
    for (int c = 0; c < 4; ++c)
        view->addChannelItem(QHostAddress("10.29.0.1"), c, QPointF(c, 0));
    QSignalSpy fromView(view, &GraphicPreviewView::selectionChanged);
    QSignalSpy fromList(list, &DimmersChannelsListWidget::selectionChanged);

    // The list's device row selects all its squares; the view stays quiet.
    list->deviceRow(QHostAddress("10.29.0.1"))->setSelected(true);
    QCOMPARE(fromList.count(), 1);
    QCOMPARE(fromView.count(), 0);
    for (int c = 0; c < 4; ++c)
        QVERIFY(view->channelItem(QHostAddress("10.29.0.1"), c)->isSelected());

    // A click in the scene selects the row; the list stays quiet.
    fromList.clear();
    // Selection in the scene is cleared first, so only square 3 ends up selected.
    view->scene()->clearSelection();
    view->channelItem(QHostAddress("10.29.0.1"), 3)->setSelected(true);
    QVERIFY(fromView.count() >= 1);
    // The list mirrors the view without emitting: only row 3 is selected, and the device row is
    // not.
    QCOMPARE(fromList.count(), 0);
    QVERIFY(!list->deviceRow(QHostAddress("10.29.0.1"))->isSelected());
    for (int c = 0; c < 4; ++c)
        QCOMPARE(list->channelRow(QHostAddress("10.29.0.1"), c)->isSelected(), c == 3);
}

QTEST_MAIN(TestDimmersChannelsList)
#include "tst_dimmerschannelslistwidget.moc"
