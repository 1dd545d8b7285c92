/*
 * Drives GraphicPreviewView through its public API, synthetic drag-and-drop, key clicks and
 * signals emitted on the shared ConnectionManager singleton, then checks the resulting ChannelItem
 * squares. A channel is keyed by address and index, and the IPv4 and IPv4-mapped IPv6 forms of one
 * address must resolve to the same square, with signals reporting the mapped form. Device batches
 * from createInfoWidgets supply labels, and deviceStatus drives the level, colour and tooltip of
 * matching squares. Connection loss or forgetting returns squares to a grey no-data look. Lock,
 * zoom, pan and deferred fit are checked through the view's overlay buttons and keys.
 */
#include "channelitem.h"
#include "channelwidget.h"
#include "connectionmanager.h"
#include "graphicpreviewview.h"
#include "previewtesthelpers.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsRectItem>
#include <QHelpEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using Key = QPair<QHostAddress, int>;

namespace {

// The same IPv4 address in mapped IPv6 form and in plain form; tests pass either and expect one
// square and mapped-form signal keys.
const QString Mapped = QStringLiteral("::ffff:10.0.0.5");
const QString Plain = QStringLiteral("10.0.0.5");

// Every test shares this singleton, so signals emitted on it reach every live view.
ConnectionManager *manager()
{
    return ConnectionManager::instance();
}

// Sends a drag of `payload` over `pos` (viewport pixels) and its drop there;
// true when the view took the drop.
bool dropPayload(GraphicPreviewView &view, const QByteArray &payload, const QPoint &pos,
                 bool *moveAccepted = nullptr)
{
    // The payload travels under the custom "DimmerChannelData" format, as "<address> <decimal
    // channel>" with a single space, per the accepted and refused cases below.
    QMimeData mime;
    mime.setData(QStringLiteral("DimmerChannelData"), payload);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    // Clearing the accepted flag before sending means a true result can only come from the view's
    // own move handler.
    QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    QApplication::sendEvent(view.viewport(), &move);
    if (moveAccepted)
        *moveAccepted = move.isAccepted();
    // The drop is sent even after a refused move, so tests also check that the drop handler
    // refuses on its own.
    QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(view.viewport(), &drop);
    return drop.isAccepted();
}

// Fill colour of the square, which carries the level grey or the alarm colour.
QColor brushOf(const ChannelItem *item)
{
    return item->brush().color();
}

} // namespace

// Each slot builds its own view; paired _data slots feed QFETCH rows through the same body.
class TestGraphicPreviewView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addRemoveAndExistenceInBothForms_data();
    void addRemoveAndExistenceInBothForms();
    void dropOntoExistingChannel_data();
    void dropOntoExistingChannel();
    void dropPlacesNewChannelAtDropPoint();
    void malformedDropIsRefused_data();
    void malformedDropIsRefused();
    void liveLevelLook_data();
    void liveLevelLook();
    void alarmsColourAndTooltip_data();
    void alarmsColourAndTooltip();
    void backToNoDataKeepsLabel_data();
    void backToNoDataKeepsLabel();
    void newBatchKeepsEarlierDimmers();
    void labelIsShortenedToFit();
    void tooltipHeaderFallsBackToLabel();
    void hoverShowsCurrentTooltip();
    void selectionMirroredWithoutEcho();
    void deleteAsksAndRemoves_data();
    void deleteAsksAndRemoves();
    void deleteWithNothingSelectedAsksNothing();
    void lockBlocksDragDropAndDelete();
    void zoomInThenOutDriftsOffset();
    void panStepsFivePercentOfViewport();
    void fitWhileHiddenIsDeferredToShow();
    void overlayButtonsInTopRightCorner();
    void keyboardPansAndZooms();
};

void TestGraphicPreviewView::initTestCase()
{
    // Registers the key types, as the spies read Key and QList<Key> through value<>().
    registerChannelKeyMetaTypes();
}

void TestGraphicPreviewView::init()
{
    // Runs before every test function, so each starts from reset settings and an empty device
    // batch on the shared manager.
    resetSettings();
    emit manager()->createInfoWidgets({});
}

void TestGraphicPreviewView::addRemoveAndExistenceInBothForms_data()
{
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("other");
    QTest::newRow("added IPv4, other mapped") << Plain << Mapped;
    QTest::newRow("added mapped, other IPv4") << Mapped << Plain;
}

void TestGraphicPreviewView::addRemoveAndExistenceInBothForms()
{
    QFETCH(QString, added);
    QFETCH(QString, other);
    GraphicPreviewView view;
    QSignalSpy addedSpy(&view, &GraphicPreviewView::channelAdded);
    QSignalSpy removedSpy(&view, &GraphicPreviewView::channelRemoved);

    // Channel 3 is added in one form; the signal key is expected in mapped form whichever form was
    // used.
    view.addChannelItem(QHostAddress(added), 3, QPointF(0.5, 0.5), QStringLiteral("Truss"));
    QCOMPARE(addedSpy.count(), 1);
    QCOMPARE(addedSpy.at(0).at(0).value<Key>(), Key(QHostAddress(Mapped), 3));
    QVERIFY(view.hasChannelItem(QHostAddress(added), 3));
    QVERIFY(view.hasChannelItem(QHostAddress(other), 3));
    QVERIFY(!view.hasChannelItem(QHostAddress(other), 4));

    // The same channel in the other form is the same square.
    view.addChannelItem(QHostAddress(other), 3, QPointF(0.1, 0.1));
    // The second add, in the other form and at another position, must emit nothing and keep the
    // first label and position.
    QCOMPARE(addedSpy.count(), 1);
    QCOMPARE(view.channelKeys().size(), 1);
    ChannelItem *item = view.channelItem(QHostAddress(added), 3);
    QVERIFY(item);
    QCOMPARE(item->label(), QStringLiteral("Truss"));
    QCOMPARE(lineText(item, 1), QStringLiteral("4"));
    QCOMPARE(view.layoutPosition(item), QPointF(0.5, 0.5));

    view.removeChannelItem(QHostAddress(other), 3);
    QCOMPARE(removedSpy.count(), 1);
    QCOMPARE(removedSpy.at(0).at(0).value<Key>(), Key(QHostAddress(Mapped), 3));
    QVERIFY(!view.hasChannelItem(QHostAddress(added), 3));
    // After removal only the two non-channel items remain, so the square was taken out of the
    // scene, not just the key map.
    QVERIFY(view.scene()->items().size() == 2); // background rectangle and picture

    // Removing what is not there says nothing.
    view.removeChannelItem(QHostAddress(added), 3);
    QCOMPARE(removedSpy.count(), 1);
}

void TestGraphicPreviewView::dropOntoExistingChannel_data()
{
    QTest::addColumn<int>("answerValue");
    // The answer is stored as int because the data column is int; it is cast back to
    // StandardButton in the test.
    QTest::newRow("No keeps the old square") << int(QMessageBox::No);
    QTest::newRow("Yes replaces it") << int(QMessageBox::Yes);
}

void TestGraphicPreviewView::dropOntoExistingChannel()
{
    QFETCH(int, answerValue);
    const auto answer = QMessageBox::StandardButton(answerValue);
    GraphicPreviewView view;
    // The view is shown so mapToScene gives the scene point the drop lands on.
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.addChannelItem(QHostAddress(Plain), 2, QPointF(0.2, 0.3), QStringLiteral("Old"));
    ChannelItem *old = view.channelItem(QHostAddress(Plain), 2);
    QSignalSpy addedSpy(&view, &GraphicPreviewView::channelAdded);
    QSignalSpy removedSpy(&view, &GraphicPreviewView::channelRemoved);

    ModalAnswer box(answer);
    const QPoint at(150, 120);
    // Target scene point of the drop, compared with the replacing square's scenePos in the Yes
    // branch.
    const QPointF target = view.mapToScene(at);
    // Payload in mapped form hits the square added in plain form, so the view must ask before
    // overwriting.
    QVERIFY(dropPayload(view, "::ffff:10.0.0.5 2", at));
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Item exists"));
    QCOMPARE(
        box.text,
        QStringLiteral("Item for given IP address and channel number already exists. Overwrite?"));

    ChannelItem *now = view.channelItem(QHostAddress(Plain), 2);
    QVERIFY(now);
    if (answer == QMessageBox::No) {
        QCOMPARE(now, old);
        QCOMPARE(view.layoutPosition(now), QPointF(0.2, 0.3));
        QCOMPARE(now->label(), QStringLiteral("Old"));
        QCOMPARE(addedSpy.count(), 0);
        QCOMPARE(removedSpy.count(), 0);
    } else {
        QCOMPARE(removedSpy.count(), 1);
        QCOMPARE(addedSpy.count(), 1);
        QCOMPARE(now->scenePos(), target);
        QCOMPARE(now->label(), Plain);
    }
}

void TestGraphicPreviewView::dropPlacesNewChannelAtDropPoint()
{
    GraphicPreviewView view;
    view.resize(600, 400);
    QSignalSpy addedSpy(&view, &GraphicPreviewView::channelAdded);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // No box is expected for a fresh channel; the 400 ms wait below lets any box that would appear
    // do so before seen is checked.
    ModalAnswer box(QMessageBox::Yes, 300);
    const QPoint at(80, 60);
    const QPointF target = view.mapToScene(at);
    bool moveAccepted = false;
    QVERIFY(dropPayload(view, "::ffff:192.168.0.10 3", at, &moveAccepted));
    // The move must be accepted too, or a real drag would show a forbidden cursor before the drop.
    QVERIFY(moveAccepted);
    QCOMPARE(addedSpy.count(), 1);
    QCOMPARE(addedSpy.at(0).at(0).value<Key>(), Key(QHostAddress("::ffff:192.168.0.10"), 3));
    ChannelItem *item = view.channelItem(QHostAddress("192.168.0.10"), 3);
    QVERIFY(item);
    QCOMPARE(item->scenePos(), target);
    // Without a device name the label falls back to the plain-form address, even though the
    // payload was mapped.
    QCOMPARE(item->label(), QStringLiteral("192.168.0.10"));
    QCOMPARE(lineText(item, 1), QStringLiteral("4"));
    // New squares are movable while the view is unlocked.
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
    QTest::qWait(400);
    QVERIFY(!box.seen);
}

void TestGraphicPreviewView::malformedDropIsRefused_data()
{
    QTest::addColumn<QByteArray>("payload");
    // Each row breaks one rule of the "<address> <channel>" payload: missing part, bad address,
    // non-decimal, doubled space, index 24, negative index, or an extra field.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("address only") << QByteArray("::ffff:10.0.0.5");
    QTest::newRow("not an address") << QByteArray("stage 3");
    QTest::newRow("number not decimal") << QByteArray("10.0.0.5 three");
    QTest::newRow("two spaces") << QByteArray("10.0.0.5  3");
    QTest::newRow("channel past the last") << QByteArray("10.0.0.5 24");
    QTest::newRow("negative channel") << QByteArray("10.0.0.5 -1");
    QTest::newRow("trailing part") << QByteArray("10.0.0.5 3 4");
}

void TestGraphicPreviewView::malformedDropIsRefused()
{
    QFETCH(QByteArray, payload);
    GraphicPreviewView view;
    view.resize(600, 400);
    QSignalSpy addedSpy(&view, &GraphicPreviewView::channelAdded);
    // The view is never shown here; refusal must not depend on visibility.
    QVERIFY(!dropPayload(view, payload, QPoint(100, 100)));
    QCOMPARE(addedSpy.count(), 0);
    QVERIFY(view.channelKeys().isEmpty());
}

void TestGraphicPreviewView::liveLevelLook_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("override");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("grey");
    QTest::addColumn<QColor>("textColor");
    // Columns: output on a 0 to 1000 scale, override, source, expected level text, grey of the
    // fill, and text colour.
    QTest::newRow("1000") << 1000 << 0 << 0 << "100%" << 1.0 << QColor(Qt::black);
    // Percent text is truncated: 999 reads "99%" and 9 reads "0%", while grey is output / 1000, so
    // 999 gives 0.999.
    QTest::newRow("999") << 999 << 0 << 0 << "99%" << 0.999 << QColor(Qt::black);
    QTest::newRow("600") << 600 << 0 << 0 << "60%" << 0.6 << QColor(Qt::black);
    // Text turns white on darker fills: black at 0.6 and above, white at 0.4 and below.
    QTest::newRow("400") << 400 << 0 << 0 << "40%" << 0.4 << QColor(Qt::white);
    QTest::newRow("9") << 9 << 0 << 0 << "0%" << 0.009 << QColor(Qt::white);
    // Override 1 shows full level and full white fill whatever the output, here 300; the always-on
    // source does the same with output 0.
    QTest::newRow("override") << 300 << 1 << 0 << "100%" << 1.0 << QColor(Qt::black);
    QTest::newRow("always on") << 0 << 0 << int(ChannelWidget::AlwaysOnSource) << "100%" << 1.0
                               << QColor(Qt::black);
}

void TestGraphicPreviewView::liveLevelLook()
{
    QFETCH(int, output);
    QFETCH(int, override);
    QFETCH(int, source);
    QFETCH(QString, text);
    QFETCH(double, grey);
    QFETCH(QColor, textColor);

    GraphicPreviewView view;
    // The device batch names the plain address; the square added in mapped form must still take
    // the "Stage left" label.
    emit manager()->createInfoWidgets({dimmer(Plain, QStringLiteral("Stage left"))});
    view.addChannelItem(QHostAddress(Mapped), 5, QPointF(0.5, 0.5));
    ChannelItem *item = view.channelItem(QHostAddress(Plain), 5);
    QCOMPARE(item->label(), QStringLiteral("Stage left"));

    // statusWithLevel(0) sets a base status; only channel 5 is changed so other entries are
    // checked not to add squares.
    StatusInfo info = statusWithLevel(0);
    info.channels[5].output = quint16(output);
    info.channels[5].override = quint8(override);
    info.channels[5].source = quint8(source);
    emit manager()->deviceStatus(QHostAddress(Plain), info);

    QCOMPARE(lineText(item, 2), text);
    QCOMPARE(brushOf(item), QColor::fromRgbF(grey, grey, grey));
    // A live square has the green pen (67, 179, 37) at width 3 whatever its level.
    QCOMPARE(item->pen().color(), QColor(67, 179, 37));
    QCOMPARE(item->pen().widthF(), 3.0);
    QCOMPARE(item->textColor(), textColor);
    // Tooltip is name, plain address, one-based channel (5 shows as 6), a blank line, then the
    // channel's detail text.
    QCOMPARE(item->toolTipText(), QStringLiteral("Stage left\n10.0.0.5\nchannel: 6\n\n") +
                                      ChannelWidget::detailText(info.channels[5]));
    // Other channels of the status have no square and change nothing.
    QCOMPARE(view.channelKeys().size(), 1);
}

void TestGraphicPreviewView::alarmsColourAndTooltip_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QColor>("brush");
    QTest::addColumn<QColor>("pen");
    QTest::addColumn<QString>("tail");
    // Columns: flag names to raise on channel 7, expected fill, pen and the tooltip tail after the
    // detail text.
    QTest::newRow("warning") << QStringList{"overload", "open"} << QColor(208, 149, 19)
                             << QColor(240, 236, 86)
                             << QStringLiteral("\n\nWARNINGS:\nOVERLOAD\nOPEN CIRCUT");
    // Any error outranks warnings: the warning-and-error row expects the same dark red fill and
    // red pen as the error-only row.
    QTest::newRow("error") << QStringList{"triac"} << QColor(76, 11, 11) << QColor(189, 31, 17)
                           << QStringLiteral("\n\nERRORS:\nTRIAC SHORTED");
    // Warnings are listed before errors, each group under its heading, in the order the tail
    // shows.
    QTest::newRow("warning and error")
        << QStringList{"fuse", "shorted", "triac"} << QColor(76, 11, 11) << QColor(189, 31, 17)
        << QStringLiteral("\n\nWARNINGS:\nFUSE MISSING\n\nERRORS:\nOUTPUT SHORTED\nTRIAC SHORTED");
}

void TestGraphicPreviewView::alarmsColourAndTooltip()
{
    QFETCH(QStringList, flags);
    QFETCH(QColor, brush);
    QFETCH(QColor, pen);
    QFETCH(QString, tail);

    GraphicPreviewView view;
    emit manager()->createInfoWidgets({dimmer(Plain, QStringLiteral("Rack"))});
    view.addChannelItem(QHostAddress(Plain), 7, QPointF());
    ChannelItem *item = view.channelItem(QHostAddress(Plain), 7);

    // First live at full, so that the alarm has to empty the level line.
    emit manager()->deviceStatus(QHostAddress(Plain), statusWithLevel(1000));
    QCOMPARE(lineText(item, 2), QStringLiteral("100%"));

    StatusInfo info = statusWithLevel(800);
    ErrorFlags &e = info.errors;
    for (const QString &flag : flags) {
        // Maps a row's flag name to the matching per-channel list; any unknown name falls to
        // triacShorted.
        QList<quint8> &list = flag == "overload"  ? e.overload
                              : flag == "open"    ? e.openCircuit
                              : flag == "fuse"    ? e.fuseMissing
                              : flag == "shorted" ? e.outputShorted
                                                  : e.triacShorted;
        // Index 7 is the channel under test; statusWithLevel must make each list long enough for
        // this write.
        list[7] = 1;
    }
    // The neighbour's flag belongs to another channel.
    e.outputShorted[6] = 1;
    emit manager()->deviceStatus(QHostAddress(Plain), info);

    QCOMPARE(brushOf(item), brush);
    QCOMPARE(item->pen().color(), pen);
    QCOMPARE(lineText(item, 2), QString());
    // Alarmed squares use white text over the dark fill, and the level line is empty.
    QCOMPARE(item->textColor(), QColor(Qt::white));
    QCOMPARE(item->toolTipText(), QStringLiteral("Rack\n10.0.0.5\nchannel: 8\n\n") +
                                      ChannelWidget::detailText(info.channels[7]) + tail);

    // A flag list shorter than the channels counts as cleared.
    StatusInfo shortFlags = statusWithLevel(1000);
    shortFlags.errors.triacShorted = {0, 0, 0};
    emit manager()->deviceStatus(QHostAddress(Plain), shortFlags);
    QCOMPARE(lineText(item, 2), QStringLiteral("100%"));
}

void TestGraphicPreviewView::backToNoDataKeepsLabel_data()
{
    QTest::addColumn<QString>("path");
    // Three ways back to no data: the view forgets all devices, the manager drops the connection,
    // or the connection reports an error.
    QTest::newRow("every dimmer forgotten") << "forget";
    QTest::newRow("connection removed") << "remove";
    QTest::newRow("connection error") << "error";
}

void TestGraphicPreviewView::backToNoDataKeepsLabel()
{
    QFETCH(QString, path);
    GraphicPreviewView view;
    emit manager()->createInfoWidgets(
        {dimmer(Plain, QStringLiteral("Front truss")), dimmer("10.0.0.6", "Other")});
    view.addChannelItem(QHostAddress(Plain), 0, QPointF());
    view.addChannelItem(QHostAddress("10.0.0.6"), 0, QPointF(1, 1));
    ChannelItem *item = view.channelItem(QHostAddress(Plain), 0);
    ChannelItem *other = view.channelItem(QHostAddress("10.0.0.6"), 0);
    emit manager()->deviceStatus(QHostAddress(Plain), statusWithLevel(200));
    emit manager()->deviceStatus(QHostAddress("10.0.0.6"), statusWithLevel(200));
    QCOMPARE(lineText(item, 2), QStringLiteral("20%"));
    QCOMPARE(item->textColor(), QColor(Qt::white));
    const QString shownLabel = lineText(item, 0);
    // The shown label may be shortened, so only a prefix of the full name is required; it is
    // compared again after the reset.
    QVERIFY(QStringLiteral("Front truss").startsWith(shownLabel));

    if (path == "forget")
        view.clearDevices();
    else if (path == "remove")
        emit manager()->removeConnection(QHostAddress(Mapped));
    else
        emit manager()->connectionError(QHostAddress(Plain),
                                        QAbstractSocket::RemoteHostClosedError);

    // No data means empty level line, grey fill, black pen at width 3 and black text, with the
    // full label kept.
    QCOMPARE(lineText(item, 2), QString());
    QCOMPARE(brushOf(item), QColor(Qt::gray));
    QCOMPARE(item->pen().color(), QColor(Qt::black));
    QCOMPARE(item->pen().widthF(), 3.0);
    QCOMPARE(item->textColor(), QColor(Qt::black));
    QCOMPARE(item->label(), QStringLiteral("Front truss"));
    QCOMPARE(lineText(item, 0), shownLabel);
    QVERIFY(item->toolTipText().endsWith(QStringLiteral("channel: 1\n\nNo data")));
    QVERIFY(item->toolTipText().startsWith(QStringLiteral("Front truss\n10.0.0.5\n")));
    // The other dimmer's square stays live, unless every dimmer was forgotten.
    QCOMPARE(lineText(other, 2), path == "forget" ? QString() : QStringLiteral("20%"));
}

// A batch of newly connected dimmers (a second log-in round, a dimmer back at
// a new address) leaves the squares of the dimmers announced before alone.
void TestGraphicPreviewView::newBatchKeepsEarlierDimmers()
{
    GraphicPreviewView view;
    emit manager()->createInfoWidgets({dimmer("10.0.1.1", "Left"), dimmer("10.0.1.2", "Right")});
    view.addChannelItem(QHostAddress("10.0.1.1"), 0, QPointF());
    view.addChannelItem(QHostAddress("10.0.1.3"), 0, QPointF(1, 0));
    emit manager()->deviceStatus(QHostAddress("10.0.1.1"), statusWithLevel(500));
    ChannelItem *left = view.channelItem(QHostAddress("10.0.1.1"), 0);
    ChannelItem *late = view.channelItem(QHostAddress("10.0.1.3"), 0);
    QCOMPARE(lineText(left, 2), QStringLiteral("50%"));

    emit manager()->createInfoWidgets({dimmer("10.0.1.3", "Late")});
    // The later batch must neither reset the earlier dimmer's level nor drop its "Left" tooltip
    // header.
    QCOMPARE(lineText(left, 2), QStringLiteral("50%"));
    QVERIFY(left->toolTipText().startsWith(QStringLiteral("Left\n")));
    QCOMPARE(late->label(), QStringLiteral("Late"));
}

void TestGraphicPreviewView::labelIsShortenedToFit()
{
    GraphicPreviewView view;
    // Sixty wide glyphs cannot fit, so the shown text must be a strict, non-empty prefix of the
    // stored label.
    const QString longName(60, QLatin1Char('W'));
    view.addChannelItem(QHostAddress(Plain), 1, QPointF(), longName);
    ChannelItem *item = view.channelItem(QHostAddress(Plain), 1);
    QCOMPARE(item->label(), longName);
    const QString shown = lineText(item, 0);
    QVERIFY(!shown.isEmpty());
    QVERIFY(longName.startsWith(shown));
    QVERIFY(shown.size() < longName.size());
    const QFontMetricsF metrics(ChannelItem::lineFont(0));
    QVERIFY(metrics.horizontalAdvance(shown) < 0.85 * 47);
    QVERIFY(metrics.horizontalAdvance(shown + QLatin1Char('W')) >= 0.85 * 47);

    // A label with control characters shows on one line.
    view.addChannelItem(QHostAddress(Plain), 2, QPointF(), QStringLiteral("A\nB\tC"));
    ChannelItem *odd = view.channelItem(QHostAddress(Plain), 2);
    QCOMPARE(odd->label(), QStringLiteral("A\nB\tC"));
    // Newline and tab are each shown as a space, while label() keeps the raw text.
    QCOMPARE(lineText(odd, 0), QStringLiteral("A B C"));
}

void TestGraphicPreviewView::tooltipHeaderFallsBackToLabel()
{
    GraphicPreviewView view;
    // Added in mapped form with a label; looked up below in plain form.
    view.addChannelItem(QHostAddress(Mapped), 3, QPointF(), QStringLiteral("Truss"));
    view.addChannelItem(QHostAddress(Plain), 4, QPointF(1, 0));
    // No device list names them: the label read from a layout stays.
    QCOMPARE(view.channelItem(QHostAddress(Plain), 3)->toolTipText(),
             QStringLiteral("Truss\n10.0.0.5\nchannel: 4\n\nNo data"));
    // With neither a device name nor a label, the header falls back to the plain address, so it
    // appears twice.
    QCOMPARE(view.channelItem(QHostAddress(Plain), 4)->toolTipText(),
             QStringLiteral("10.0.0.5\n10.0.0.5\nchannel: 5\n\nNo data"));
    // A device list that names the dimmer takes over the label.
    emit manager()->createInfoWidgets({dimmer(Plain, QStringLiteral("Bridge"))});
    QCOMPARE(view.channelItem(QHostAddress(Plain), 3)->label(), QStringLiteral("Bridge"));
    QCOMPARE(view.channelItem(QHostAddress(Plain), 3)->toolTipText(),
             QStringLiteral("Bridge\n10.0.0.5\nchannel: 4\n\nNo data"));
}

void TestGraphicPreviewView::hoverShowsCurrentTooltip()
{
    GraphicPreviewView view;
    view.resize(500, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    emit manager()->createInfoWidgets({dimmer(Plain, QStringLiteral("Rack"))});
    view.addChannelItem(QHostAddress(Plain), 2, QPointF(0.5, 0.5));
    ChannelItem *item = view.channelItem(QHostAddress(Plain), 2);
    StatusInfo info = statusWithLevel(420);
    // Fuse missing is a warning, so the tooltip must end with the warnings section only.
    info.errors.fuseMissing[2] = 1;
    emit manager()->deviceStatus(QHostAddress(Plain), info);

    // Viewport point over the square's origin, where the ToolTip help event is delivered.
    const QPoint at = view.mapFromScene(item->scenePos());
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    // After the help event the item's Qt tooltip must equal the freshly built text, not an older
    // one.
    QCOMPARE(item->toolTip(), item->toolTipText());
    QVERIFY(item->toolTip().endsWith(QStringLiteral("\n\nWARNINGS:\nFUSE MISSING")));
}

void TestGraphicPreviewView::selectionMirroredWithoutEcho()
{
    GraphicPreviewView view;
    for (int c = 0; c < 4; ++c)
        view.addChannelItem(QHostAddress(Plain), c, QPointF(c, 0));
    QSignalSpy spy(&view, &GraphicPreviewView::selectionChanged);

    // The user selects in the scene: the keys go out.
    view.channelItem(QHostAddress(Plain), 2)->setSelected(true);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QList<Key>>(), QList<Key>{Key(QHostAddress(Mapped), 2)});

    // The list selects: the scene follows, nothing comes back.
    spy.clear();
    // Keys in mixed forms are applied to the scene with no selectionChanged emitted, so a linked
    // list cannot loop back.
    view.slotSelectionChanged({Key(QHostAddress(Plain), 0), Key(QHostAddress(Mapped), 3)});
    QCOMPARE(spy.count(), 0);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(view.channelItem(QHostAddress(Plain), c)->isSelected(), c == 0 || c == 3);
}

void TestGraphicPreviewView::deleteAsksAndRemoves_data()
{
    QTest::addColumn<int>("answerValue");
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("Yes") << int(QMessageBox::Yes);
}

void TestGraphicPreviewView::deleteAsksAndRemoves()
{
    QFETCH(int, answerValue);
    const auto answer = QMessageBox::StandardButton(answerValue);
    GraphicPreviewView view;
    view.addChannelItem(QHostAddress(Plain), 0, QPointF());
    view.addChannelItem(QHostAddress(Plain), 1, QPointF(1, 0));
    // Only channel 1 is selected, so a Yes answer must remove it alone.
    view.channelItem(QHostAddress(Plain), 1)->setSelected(true);
    QSignalSpy removedSpy(&view, &GraphicPreviewView::channelRemoved);

    ModalAnswer box(answer);
    QTest::keyClick(&view, Qt::Key_Delete);
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Delete items"));
    QCOMPARE(box.text, QStringLiteral("Do you want to delete selected items?"));
    // No leaves channel 1 in place; Yes removes it with exactly one channelRemoved.
    QCOMPARE(view.hasChannelItem(QHostAddress(Plain), 1), answer == QMessageBox::No);
    QVERIFY(view.hasChannelItem(QHostAddress(Plain), 0));
    QCOMPARE(removedSpy.count(), answer == QMessageBox::Yes ? 1 : 0);
}

void TestGraphicPreviewView::deleteWithNothingSelectedAsksNothing()
{
    GraphicPreviewView view;
    view.addChannelItem(QHostAddress(Plain), 0, QPointF());
    // Nothing is selected, so Delete must not ask; the 400 ms wait gives any box time to show.
    ModalAnswer box(QMessageBox::Yes, 300);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::qWait(400);
    QVERIFY(!box.seen);
    QVERIFY(view.hasChannelItem(QHostAddress(Plain), 0));
}

void TestGraphicPreviewView::lockBlocksDragDropAndDelete()
{
    GraphicPreviewView view;
    view.resize(600, 400);
    view.addChannelItem(QHostAddress(Plain), 0, QPointF());
    ChannelItem *item = view.channelItem(QHostAddress(Plain), 0);
    QSignalSpy lockSpy(&view, &GraphicPreviewView::lockedChanged);

    view.setLocked(true);
    // Setting the same lock state twice emits lockedChanged only once.
    view.setLocked(true);
    QCOMPARE(lockSpy.count(), 1);
    // Locking clears ItemIsMovable on existing squares.
    QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));

    // Starts true so the check below proves the view actively refused the move.
    bool moveAccepted = true;
    ModalAnswer box(QMessageBox::Yes, 300);
    dropPayload(view, "::ffff:10.0.0.5 4", QPoint(50, 50), &moveAccepted);
    QVERIFY(!moveAccepted);
    QVERIFY(!view.hasChannelItem(QHostAddress(Plain), 4));

    item->setSelected(true);
    // A locked view must not even ask before deleting a selected square.
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::qWait(400);
    QVERIFY(!box.seen);
    QVERIFY(view.hasChannelItem(QHostAddress(Plain), 0));

    // Unlocking emits again and restores movability.
    view.setLocked(false);
    QCOMPARE(lockSpy.count(), 2);
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
}

void TestGraphicPreviewView::zoomInThenOutDriftsOffset()
{
    GraphicPreviewView view;
    // Layout rectangle in layout units; the layout position and rectangle checked at the end must
    // survive the zoom round trip.
    view.setRect(QRectF(0.2, 0.1, 1.6, 0.9));
    view.addChannelItem(QHostAddress(Plain), 0, QPointF(0.7, 0.4));
    const QPointF offset = view.offset();
    const double zoom = view.zoom();
    const QPointF c = view.backgroundItem()->rect().center();

    // Zoom in multiplies zoom by 1.05, compared in float.
    view.findChild<QPushButton *>("pBZoomIn")->click();
    QCOMPARE(view.zoom(), float(zoom * 1.05));
    view.findChild<QPushButton *>("pBZoomOut")->click();

    // The round trip does not return the offset exactly: each axis drifts by -0.0025 times the
    // background centre over the starting zoom, so a centre x of 10 at zoom 100 gives -0.00025,
    // within 1e-7.
    const QPointF drift = view.offset() - offset;
    QVERIFY2(qAbs(drift.x() + 0.0025 * c.x() / zoom) < 1e-7,
             qPrintable(QString::number(drift.x())));
    QVERIFY2(qAbs(drift.y() + 0.0025 * c.y() / zoom) < 1e-7,
             qPrintable(QString::number(drift.y())));
    // Layout units do not move with the view.
    const QPointF pos = view.layoutPosition(view.channelItem(QHostAddress(Plain), 0));
    QVERIFY(qAbs(pos.x() - 0.7) < 1e-6 && qAbs(pos.y() - 0.4) < 1e-6);
    const QRectF rect = view.layoutRect();
    QVERIFY(qAbs(rect.width() - 1.6) < 1e-6 && qAbs(rect.x() - 0.2) < 1e-6);
}

void TestGraphicPreviewView::panStepsFivePercentOfViewport()
{
    GraphicPreviewView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPointF before = view.offset();
    // One pan step is 5% of the viewport's shorter side in scene units: a 300-pixel side at zoom
    // 100 gives 0.15.
    const double step =
        qMin(view.viewport()->width(), view.viewport()->height()) / view.zoom() * 0.05;
    view.findChild<QPushButton *>("pBRight")->click();
    view.findChild<QPushButton *>("pBDown")->click();
    view.findChild<QPushButton *>("pBDown")->click();
    // One Right click moves x by one step; two Down clicks move y by two.
    QVERIFY(qAbs(view.offset().x() - before.x() - step) < 1e-5);
    QVERIFY(qAbs(view.offset().y() - before.y() - 2 * step) < 1e-5);
}

void TestGraphicPreviewView::fitWhileHiddenIsDeferredToShow()
{
    // The parent is never shown yet, so the view has no size to fit into.
    QWidget frame; // hidden: nothing to fit into
    auto *view = new GraphicPreviewView(&frame);
    view->setRect(QRectF(0, 0, 2, 1));
    // Centering while hidden leaves zoom at 100 and offset at the origin and marks the fit as
    // pending.
    view->slotCenter();
    QCOMPARE(view->zoom(), 100.0f);
    QCOMPARE(view->offset(), QPointF(0, 0));
    QVERIFY(view->isCenterPending());

    frame.resize(800, 300);
    view->setGeometry(0, 0, 800, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Showing the parent must run the pending fit and clear the flag.
    QVERIFY(!view->isCenterPending());
    // 2 x 1 units into 800 x 300: the height is the tighter side.
    QCOMPARE(view->zoom(), float(300 / 1.0 * 0.75));
    // After the fit the scene rectangle equals the background rectangle.
    QCOMPARE(view->sceneRect(), view->backgroundItem()->rect());
}

void TestGraphicPreviewView::overlayButtonsInTopRightCorner()
{
    GraphicPreviewView view;
    view.resize(500, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A 3-column grid with a 30-pixel pitch, starting 15 pixels from the top; the last column ends
    // at 485 in the 500-wide view.
    const QList<QPair<QString, QPoint>> expected = {
        {"pBZoomIn", {400, 15}}, {"pBUp", {430, 15}},     {"pBZoomOut", {460, 15}},
        {"pBLeft", {400, 45}},   {"pBCenter", {430, 45}}, {"pBRight", {460, 45}},
        {"pBDown", {430, 75}}};
    for (const auto &e : expected) {
        auto *button = view.findChild<QPushButton *>(e.first);
        QVERIFY2(button, qPrintable(e.first));
        QCOMPARE(button->pos(), e.second);
        QCOMPARE(button->size(), QSize(25, 25));
        // Every button repeats while held except Center.
        QCOMPARE(button->autoRepeat(), e.first != "pBCenter");
        QVERIFY(!button->icon().isNull());
    }
}

void TestGraphicPreviewView::keyboardPansAndZooms()
{
    GraphicPreviewView view;
    view.resize(400, 300);
    const float zoom = view.zoom();
    QTest::keyClick(&view, Qt::Key_Plus);
    QCOMPARE(view.zoom(), float(zoom * 1.05));
    QTest::keyClick(&view, Qt::Key_Minus);
    // Minus divides by 1.05; the expected value repeats the float rounding of the Plus step, so
    // zoom need not return exactly to the start.
    QCOMPARE(view.zoom(), float(float(zoom * 1.05) / 1.05));
    const QPointF before = view.offset();
    // Left and Up decrease the offset, the reverse of the Right and Down buttons.
    QTest::keyClick(&view, Qt::Key_Left);
    QVERIFY(view.offset().x() < before.x());
    QTest::keyClick(&view, Qt::Key_Up);
    QVERIFY(view.offset().y() < before.y());
}

QTEST_MAIN(TestGraphicPreviewView)
#include "tst_graphicpreviewview.moc"
