// The device panel fed with status records: measured values and their
// colours, the error list and how it is drawn, blinking, the two pages,
// connection trouble texts and the removal after too many errors in a row.

#include "channelwidget.h"
#include "connectionmanager.h"
#include "devicewidget.h"
#include "errorviewdelegate.h"
#include "uiresources.h"

#include <QAbstractItemModel>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// Drives a DeviceWidget directly with hand-built DeviceInfo and StatusInfo records and reads back
// what it shows through child widgets found by object name. device() and status() build a quiet
// 24-channel device and a status with no flags, alarm() raises one flag, and child(),
// errorLines(), currentPage() and blinkTimer() inspect the panel. Data-driven slots cover value
// labels and their style sheets, the ordered error list, gauge alarm levels, the delegate's
// colours, blinking, page switching, button signals, connection-error texts and counts, removal,
// translation and the title. Every slot that uses a panel builds its own, so no panel state
// carries between slots.
const QString BlueBox = "QGroupBox{border: 2px solid #52B1EE; background: #323232;}";
const QString RedBox = "QGroupBox{border: 2px solid #D20C16; background: #323232;}";
// Label style sheets are compared verbatim: Normal is the resting colour, Red marks a fault and
// Orange a temperature warning, the same colours the delegate is expected to paint.
const QString Normal = "color: #c8c8c8;";
const QString Red = "color: #D20C16;";
const QString Orange = "color: #FF7E22;";

// extra1, extra2 and loginRequired get non-default values so that the equality check in
// construction() shows deviceInfo() carries every field through.
DeviceInfo device(int channels = 24)
{
    DeviceInfo info;
    info.name = QStringLiteral("Rack A");
    info.address = QHostAddress(QStringLiteral("127.0.171.5"));
    info.extra1 = 7;
    info.extra2 = -3;
    info.channelCount = channels;
    info.loginRequired = true;
    return info;
}

// Frequency, current and temperatures are in tenths: 500 shows as 50.0 Hz, 123 as 12.3 A and 405
// as 40.5°C. Fans {1, 0} read ON and OFF. The default name matches device(), so the title does not
// change.
StatusInfo status(const QString &name = QStringLiteral("Rack A"))
{
    StatusInfo s;
    s.name = name;
    s.frequency = 500;
    s.temperatures = {405, 380};
    s.phaseVoltages = {231, 229, 230};
    s.current = 123;
    s.fans = {1, 0};
    return s;
}

// Takes a pointer to one flag list of ErrorFlags and sets its entry at index, together with the
// summary flag anyError. For example, alarm(&ErrorFlags::overload, 2) marks channel 3 as
// overloaded.
StatusInfo alarm(QList<quint8> ErrorFlags::*flags, int index)
{
    StatusInfo s = status();
    (s.errors.*flags)[index] = 1;
    s.errors.anyError = 1;
    return s;
}

// Q_ASSERT stops debug builds at once when a widget name is not found, instead of failing later on
// a null pointer.
template <typename T>
T *child(QWidget &panel, const char *name)
{
    T *widget = panel.findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT(widget);
    return widget;
}

// Reads the list through the view's model, row by row in column 0, so the order checked is the
// order in which the panel filled the model.
QStringList errorLines(DeviceWidget &panel)
{
    auto *model = child<QListView>(panel, "lVErrors")->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.append(model->index(row, 0).data().toString());
    return lines;
}

int currentPage(DeviceWidget &panel)
{
    return child<QStackedWidget>(panel, "stackedWidget")->currentIndex();
}

// Takes the first QTimer child that is found, so these checks rely on the panel owning a single
// QTimer.
QTimer *blinkTimer(DeviceWidget &panel)
{
    return panel.findChild<QTimer *>();
}

// Hidden as the panel shows it (the panel itself need not be on screen).
bool shown(DeviceWidget &panel, const char *name)
{
    return !child<QWidget>(panel, name)->isHidden();
}

} // namespace

// Qt Test runs the private slots in declaration order, and each xxx_data slot supplies rows to the
// slot of the same name.
class TestDeviceWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("zq707-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_devicewidget"));
        // Registers the socket error type with the meta-type system before connectionTexts_data
        // uses it as a column type.
        qRegisterMetaType<QAbstractSocket::SocketError>();
        initUiResources();
    }

    // A 12-channel device gets 12 gauges indexed 0 to 11. It starts on page 0, with pBError hidden
    // until a status arrives.
    void construction()
    {
        DeviceWidget panel(device(12));
        QCOMPARE(panel.title(), QStringLiteral("Rack A"));
        QCOMPARE(panel.channelWidgets().size(), 12);
        QCOMPARE(panel.channelWidgets().at(11)->channelIndex(), 11);
        QCOMPARE(currentPage(panel), 0);
        QCOMPARE(panel.font().pointSize(), 18);
        QCOMPARE(panel.deviceInfo(), device(12));
        QVERIFY(!shown(panel, "pBError"));
    }

    // Each row names a label and gives its expected text and style sheet after one status. A flag
    // colours only the label with the same index.
    void values_data()
    {
        QTest::addColumn<StatusInfo>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("style");

        QTest::newRow("frequency") << status() << "lFrequency"
                                   << "50.0 Hz" << Normal;
        QTest::newRow("current") << status() << "lCurrent"
                                 << "12.3 A" << Normal;
        QTest::newRow("fan on") << status() << "lFan1"
                                << "ON" << Normal;
        QTest::newRow("fan off") << status() << "lFan2"
                                 << "OFF" << Normal;
        // A fan value of 2 is neither 1 nor 0, and it still reads OFF.
        StatusInfo fan = status();
        fan.fans = {2, 1};
        QTest::newRow("fan other value") << fan << "lFan1"
                                         << "OFF" << Normal;
        QTest::newRow("temperature")
            << status() << "lTemp1" << QString::fromUtf8("40.5°C") << Normal;
        // A missing sensor reading 0 still shows 0.0°C, but in red. Shorted sensors, phase loss
        // and phase error are red as well, while a temperature warning is orange.
        StatusInfo cold = alarm(&ErrorFlags::thermistorMissing, 0);
        cold.temperatures = {0, 0};
        QTest::newRow("sensor missing") << cold << "lTemp1" << QString::fromUtf8("0.0°C") << Red;
        QTest::newRow("sensor shorted") << alarm(&ErrorFlags::thermistorShorted, 1) << "lTemp2"
                                        << QString::fromUtf8("38.0°C") << Red;
        QTest::newRow("temperature warning") << alarm(&ErrorFlags::temperatureWarning, 1)
                                             << "lTemp2" << QString::fromUtf8("38.0°C") << Orange;
        QTest::newRow("other sensor's warning")
            << alarm(&ErrorFlags::temperatureWarning, 1) << "lTemp1" << QString::fromUtf8("40.5°C")
            << Normal;
        QTest::newRow("phase voltage") << status() << "lPV1"
                                       << "231 V" << Normal;
        QTest::newRow("phase loss") << alarm(&ErrorFlags::phaseLoss, 1) << "lPV2"
                                    << "229 V" << Red;
        QTest::newRow("phase error") << alarm(&ErrorFlags::phaseError, 2) << "lPV3"
                                     << "230 V" << Red;
        QTest::newRow("other phase") << alarm(&ErrorFlags::phaseLoss, 1) << "lPV1"
                                     << "231 V" << Normal;
        // Lists shorter than the set of labels: lPV3 has no entry in {240}, so it shows 0 V, and
        // the empty temperature and fan lists do not fail.
        StatusInfo shortLists = status();
        shortLists.temperatures.clear();
        shortLists.phaseVoltages = {240};
        shortLists.fans.clear();
        QTest::newRow("missing entries read as 0") << shortLists << "lPV3"
                                                   << "0 V" << Normal;
    }

    void values()
    {
        QFETCH(StatusInfo, status);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, style);

        DeviceWidget panel(device());
        panel.showStatus(status);
        auto *value = child<QLabel>(panel, label.toLatin1().constData());
        QCOMPARE(value->text(), text);
        QCOMPARE(value->styleSheet(), style);
        // The value frame fInfo must be visible after any status.
        QVERIFY(shown(panel, "fInfo"));

        // The colour goes back with the alarm.
        panel.showStatus(::status());
        QCOMPARE(value->styleSheet(), Normal);
    }

    void errorList_data()
    {
        QTest::addColumn<StatusInfo>("status");
        QTest::addColumn<QStringList>("lines");

        // Each channel block opens with a 1-based header (index 2 gives CHANNEL: 3). Its #E: error
        // lines come before its #W: warning lines, and each line has a tab after the prefix.
        StatusInfo triac = alarm(&ErrorFlags::overload, 2);
        triac.errors.triacShorted[2] = 1;
        QTest::newRow("one channel, error before warning")
            << triac << QStringList{"CHANNEL: 3", "#E:\tTRIAC SHORTED", "#W:\tOVERLOAD"};

        StatusInfo all = status();
        all.errors.anyError = 1;
        // With all five channel flags set on channel 1, the order is fixed: output shorted, then
        // triac shorted, then overload, fuse missing and open circuit. Channel 24 (index 23)
        // follows with its own header.
        for (QList<quint8> *flags :
             {&all.errors.overload, &all.errors.outputShorted, &all.errors.fuseMissing,
              &all.errors.openCircuit, &all.errors.triacShorted})
            (*flags)[0] = 1;
        all.errors.openCircuit[23] = 1;
        QTest::newRow("every channel flag")
            << all << QStringList{"CHANNEL: 1",    "#E:\tOUTPUT SHORTED", "#E:\tTRIAC SHORTED",
                                  "#W:\tOVERLOAD", "#W:\tFUSE MISSING",   "#W:\tOPEN CIRCUT",
                                  "CHANNEL: 24",   "#W:\tOPEN CIRCUT"};

        // Device-wide lines follow every channel block. They use #E: with no tab and number
        // phases, sensors and modules from 1: phase loss, phase error, sensor missing, sensor
        // shorted, then module not responding. temperatureWarning adds no line at all.
        StatusInfo device = alarm(&ErrorFlags::moduleNotResponding, 2);
        device.errors.phaseLoss[1] = 1;
        device.errors.phaseError[0] = 1;
        device.errors.thermistorMissing[0] = 1;
        device.errors.thermistorShorted[1] = 1;
        device.errors.temperatureWarning[0] = 1;
        device.errors.fuseMissing[9] = 1;
        QTest::newRow("device flags after the channels")
            << device
            << QStringList{"CHANNEL: 10",
                           "#W:\tFUSE MISSING",
                           "#E:PHASE 2 LOSS",
                           "#E:PHASE 1 ERROR 1",
                           "#E:TERMISTOR 1 MISSING",
                           "#E:TERMISTOR 2 SHORTED",
                           "#E:MODULE 3 NOT RESPONDING"};

        // A status without flags leaves the list empty.
        QTest::newRow("nothing") << status() << QStringList();
    }

    void errorList()
    {
        QFETCH(StatusInfo, status);
        QFETCH(QStringList, lines);

        DeviceWidget panel(device());
        panel.showStatus(status);
        QCOMPARE(errorLines(panel), lines);
        // A clean status must empty the list again, which shows that the panel rebuilds the list
        // on each status rather than appending to it.
        panel.showStatus(::status());
        QCOMPARE(errorLines(panel), QStringList());
    }

    // errorLevel is 1 for a warning (overload), 2 for an error (triac shorted) and 0 otherwise. An
    // output of 730 fills the bar to 730 and the tooltip reads 73%, so output is in tenths of a
    // percent.
    void gaugesTakeTheirAlarmLevels()
    {
        DeviceWidget panel(device());
        StatusInfo s = alarm(&ErrorFlags::overload, 2);
        s.errors.triacShorted[5] = 1;
        s.channels[0].output = 730;
        panel.showStatus(s);
        const QList<ChannelWidget *> &gauges = panel.channelWidgets();
        QCOMPARE(gauges.at(2)->errorLevel(), quint8(1));
        QCOMPARE(gauges.at(5)->errorLevel(), quint8(2));
        QCOMPARE(gauges.at(0)->errorLevel(), quint8(0));
        QCOMPARE(gauges.at(0)->findChild<QProgressBar *>()->value(), 730);
        QVERIFY(gauges.at(0)->toolTipText().startsWith("Channel output:\t73%\n"));
    }

    // Lines drawn by the delegate: grey, red and orange, the prefixes left out
    // (what is left begins with the tab, drawn as an indent).
    void delegateColours()
    {
        // The rows are painted straight into an image, with no view involved. Each row gets its
        // own 24-pixel band of a 400-pixel-wide black image.
        QStringListModel model(QStringList{"CHANNEL: 3", "#E:\tTRIAC SHORTED", "#W:\tOVERLOAD"});
        ErrorViewDelegate delegate;
        const int rowHeight = 24;
        QImage image(400, rowHeight * 3, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        for (int row = 0; row < 3; ++row) {
            QStyleOptionViewItem option;
            option.rect = QRect(0, row * rowHeight, 400, rowHeight);
            // A fixed font keeps the glyph pixel counts independent of the platform's default
            // font.
            option.font = QFont(QStringLiteral("DejaVu Sans"), 12);
            delegate.paint(&painter, option, model.index(row, 0));
        }
        painter.end();

        // In each band, more than 20 pixels must match the expected colour exactly, since
        // antialiased edges do not. In rows 1 and 2, the leftmost non-black pixel must lie at
        // least 2 pixels right of row 0's, which shows the tab indent.
        const QList<QColor> expected = {QColor("#c8c8c8"), QColor("#D20C16"), QColor("#FF7E22")};
        int firstLeft = 0;
        for (int row = 0; row < 3; ++row) {
            int exact = 0;
            int leftmost = image.width();
            for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    if (pixel == qRgb(0, 0, 0))
                        continue;
                    leftmost = qMin(leftmost, x);
                    exact += pixel == expected.at(row).rgb() ? 1 : 0;
                }
            QVERIFY2(exact > 20, qPrintable(QStringLiteral("row %1").arg(row)));
            if (row == 0)
                firstLeft = leftmost;
            else
                QVERIFY2(leftmost >= firstLeft + 2, qPrintable(QString::number(leftmost)));
        }
    }

    // A clean status gives the blue frame with the timer stopped. An alarm starts a 1000 ms timer
    // that swaps the red and blue style sheets and shows the error buttons and the list. Each 5 s
    // wait covers several ticks.
    void blinksWhileAlarmed()
    {
        DeviceWidget panel(device());
        panel.showStatus(status());
        QCOMPARE(panel.styleSheet(), BlueBox);
        QVERIFY(!blinkTimer(panel)->isActive());

        panel.showStatus(alarm(&ErrorFlags::openCircuit, 4));
        QVERIFY(blinkTimer(panel)->isActive());
        QCOMPARE(blinkTimer(panel)->interval(), 1000);
        QVERIFY(shown(panel, "pBError"));
        QVERIFY(shown(panel, "pBClearErrors"));
        QVERIFY(shown(panel, "lVErrors"));
        QTRY_COMPARE_WITH_TIMEOUT(panel.styleSheet(), RedBox, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(panel.styleSheet(), BlueBox, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(panel.styleSheet(), RedBox, 5000);

        // Clearing the alarm stops the timer and restores blue at once, even if the frame was red
        // at that moment.
        panel.showStatus(status());
        QVERIFY(!blinkTimer(panel)->isActive());
        QCOMPARE(panel.styleSheet(), BlueBox);
        QVERIFY(!shown(panel, "pBError"));
        QVERIFY(!shown(panel, "pBClearErrors"));
    }

    // pBError switches between page 0 and page 1, and its asBack property is true only while page
    // 1 is shown.
    void pages()
    {
        DeviceWidget panel(device());
        auto *button = child<QPushButton>(panel, "pBError");
        panel.showStatus(alarm(&ErrorFlags::overload, 0));
        QCOMPARE(currentPage(panel), 0);
        QCOMPARE(button->property("asBack").toBool(), false);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(currentPage(panel), 1);
        QCOMPARE(button->property("asBack").toBool(), true);
        QVERIFY(!shown(panel, "lDeviceInfo"));

        // Stays while the alarm lasts.
        panel.showStatus(alarm(&ErrorFlags::overload, 0));
        QCOMPARE(currentPage(panel), 1);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(currentPage(panel), 0);
        QCOMPARE(button->property("asBack").toBool(), false);

        // A status without alarm returns to the gauges.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(currentPage(panel), 1);
        panel.showStatus(status());
        QCOMPARE(currentPage(panel), 0);
        // A new alarm after the return to page 0 does not switch pages by itself.
        panel.showStatus(alarm(&ErrorFlags::overload, 0));
        QCOMPARE(currentPage(panel), 0);
        QCOMPARE(button->property("asBack").toBool(), false);
    }

    // Each click emits its signal once, with the device's address as the first argument.
    void buttonsSignal()
    {
        DeviceWidget panel(device());
        QSignalSpy clear(&panel, &DeviceWidget::clearErrorsInfo);
        QSignalSpy remove(&panel, &DeviceWidget::removeConnection);
        panel.showStatus(alarm(&ErrorFlags::overload, 0));
        QTest::mouseClick(child<QPushButton>(panel, "pBClearErrors"), Qt::LeftButton);
        QCOMPARE(clear.count(), 1);
        QCOMPARE(clear.at(0).at(0).value<QHostAddress>(), device().address);
        QTest::mouseClick(child<QPushButton>(panel, "pBRemoveDevice"), Qt::LeftButton);
        QCOMPARE(remove.count(), 1);
        QCOMPARE(remove.at(0).at(0).value<QHostAddress>(), device().address);
    }

    // Each row gives the label text after the first and after the second error of that kind.
    // Counted errors add the running count on a second line, while remote close and refused login
    // keep a fixed text.
    void connectionTexts_data()
    {
        QTest::addColumn<QAbstractSocket::SocketError>("error");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        QTest::newRow("refused") << QAbstractSocket::ConnectionRefusedError
                                 << "CONNECTION REFUESD\n1"
                                 << "CONNECTION REFUESD\n2";
        QTest::newRow("remote close") << QAbstractSocket::RemoteHostClosedError
                                      << "REMOTE HOST CLOSED CONNECTION.\nTRYING TO RECONNECT"
                                      << "REMOTE HOST CLOSED CONNECTION.\nTRYING TO RECONNECT";
        QTest::newRow("time-out") << QAbstractSocket::SocketTimeoutError << "TIMEOUT\n1"
                                  << "TIMEOUT\n2";
        QTest::newRow("network") << QAbstractSocket::NetworkError << "NETWORK ERROR\n1"
                                 << "NETWORK ERROR\n2";
        // An unlisted error writes nothing, so the empty text of a fresh panel stays.
        QTest::newRow("other") << QAbstractSocket::HostNotFoundError << ""
                               << "";
        // The manager's own login code goes through the same SocketError column.
        QTest::newRow("log-in refused") << ConnectionManager::LoginRefusedError
                                        << "LOGIN REFUSED.\nPASSWORD CHANGED ON THE DIMMER?"
                                        << "LOGIN REFUSED.\nPASSWORD CHANGED ON THE DIMMER?";
    }

    void connectionTexts()
    {
        QFETCH(QAbstractSocket::SocketError, error);
        QFETCH(QString, first);
        QFETCH(QString, second);

        DeviceWidget panel(device());
        panel.showStatus(alarm(&ErrorFlags::overload, 0));
        // A connection error switches to page 1, showing only the info label and the remove button
        // there, even though the alarm status had left the panel on page 0.
        panel.setConnectionError(error);
        auto *text = child<QLabel>(panel, "lDeviceInfo");
        QCOMPARE(text->text(), first);
        QCOMPARE(currentPage(panel), 1);
        QVERIFY(shown(panel, "lDeviceInfo"));
        QVERIFY(shown(panel, "pBRemoveDevice"));
        QVERIFY(!shown(panel, "lVErrors"));
        QVERIFY(!shown(panel, "pBClearErrors"));
        QVERIFY(!shown(panel, "fInfo"));
        panel.setConnectionError(error);
        QCOMPARE(text->text(), second);

        // The next status brings the gauges and the values back.
        panel.showStatus(status());
        QCOMPARE(currentPage(panel), 0);
        QVERIFY(shown(panel, "fInfo"));
    }

    // HostNotFoundError does not replace the text left by the earlier timeout.
    void otherErrorKeepsTheText()
    {
        DeviceWidget panel(device());
        panel.setConnectionError(QAbstractSocket::SocketTimeoutError);
        panel.setConnectionError(QAbstractSocket::HostNotFoundError);
        QCOMPARE(child<QLabel>(panel, "lDeviceInfo")->text(), QStringLiteral("TIMEOUT\n1"));
    }

    // Errors in a row, then (optionally) a status, then more errors: the
    // text after the last error and how often the panel asked to go.
    void removalAfterTooManyErrors_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("statusBetween");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("removals");

        // The first ten errors count up on the label. From the eleventh on, the label stays at 10
        // and each further error emits removeConnection once more, so twelve errors give two
        // removals.
        QTest::newRow("ten") << 10 << false << 0 << "TIMEOUT\n10" << 0;
        QTest::newRow("eleven") << 11 << false << 0 << "TIMEOUT\n10" << 1;
        QTest::newRow("twelve") << 12 << false << 0 << "TIMEOUT\n10" << 2;
        // A status in between resets the count: 6 errors, a status, then 10 more reach 10 without
        // removal, while 11 more give one removal.
        QTest::newRow("status resets the count") << 6 << true << 10 << "TIMEOUT\n10" << 0;
        QTest::newRow("eleven after a status") << 6 << true << 11 << "TIMEOUT\n10" << 1;
    }

    // A dimmer that refuses its password is there; the panel keeps saying so
    // instead of counting the refusals down to its removal.
    void refusedLoginKeepsThePanel()
    {
        DeviceWidget panel(device());
        QSignalSpy remove(&panel, &DeviceWidget::removeConnection);
        // Refusals are sent three times past MaxConnectionErrors, yet none of them leads to a
        // removal.
        for (int i = 0; i < 3 * DeviceWidget::MaxConnectionErrors; ++i)
            panel.setConnectionError(ConnectionManager::LoginRefusedError);
        QCOMPARE(remove.count(), 0);
        QCOMPARE(child<QLabel>(panel, "lDeviceInfo")->text(),
                 QStringLiteral("LOGIN REFUSED.\nPASSWORD CHANGED ON THE DIMMER?"));
        QVERIFY(shown(panel, "pBRemoveDevice"));
    }

    void removalAfterTooManyErrors()
    {
        QFETCH(int, before);
        QFETCH(bool, statusBetween);
        QFETCH(int, after);
        QFETCH(QString, text);
        QFETCH(int, removals);

        DeviceWidget panel(device());
        QSignalSpy remove(&panel, &DeviceWidget::removeConnection);
        auto *label = child<QLabel>(panel, "lDeviceInfo");
        for (int i = 1; i <= before; ++i) {
            panel.setConnectionError(QAbstractSocket::SocketTimeoutError);
            // Only the first ten errors are checked one by one, since later ones keep showing 10.
            if (i <= 10)
                QCOMPARE(label->text(), QStringLiteral("TIMEOUT\n%1").arg(i));
        }
        if (statusBetween)
            panel.showStatus(status());
        for (int i = 0; i < after; ++i)
            panel.setConnectionError(QAbstractSocket::SocketTimeoutError);
        QCOMPARE(label->text(), text);
        QCOMPARE(remove.count(), removals);
    }

    // Status channels beyond the 12 gauges are ignored, including the triacShorted flag at index
    // 20. Gauge 11 gets 10 × 12 = 120.
    void moreChannelsThanGauges()
    {
        DeviceWidget panel(device(12));
        StatusInfo s = status();
        for (int i = 0; i < s.channels.size(); ++i)
            s.channels[i].output = quint16(10 * (i + 1));
        s.errors.triacShorted[20] = 1;
        panel.showStatus(s);
        QCOMPARE(panel.channelWidgets().size(), 12);
        QCOMPARE(panel.channelWidgets().at(11)->findChild<QProgressBar *>()->value(), 120);

        // A status with only 3 channels updates gauges 0 to 2 and leaves the others at their last
        // values, so gauge 11 keeps 120.
        StatusInfo few = status();
        few.channels = few.channels.mid(0, 3);
        few.channels[2].output = 999;
        panel.showStatus(few);
        QCOMPARE(panel.channelWidgets().at(2)->findChild<QProgressBar *>()->value(), 999);
        QCOMPARE(panel.channelWidgets().at(11)->findChild<QProgressBar *>()->value(), 120);
    }

    // The QTRY waits let the language-change events reach the panel. The error list and labels
    // already on screen are translated again, not only texts set afterwards.
    void textsInPolish()
    {
        DeviceWidget panel(device());
        StatusInfo s = alarm(&ErrorFlags::overload, 2);
        s.errors.phaseLoss[0] = 1;
        panel.showStatus(s);
        QTranslator polish;
        QVERIFY(polish.load(QStringLiteral(":/translations/polish.qm")));
        QCoreApplication::installTranslator(&polish);
        QTRY_COMPARE(errorLines(panel),
                     (QStringList{QString::fromUtf8("KANAŁ: 3"),
                                  QString::fromUtf8("#W:\tPRZECIĄŻENIE"), "#E:ZANIK FAZY 1"}));
        QCOMPARE(child<QLabel>(panel, "lFan1")->text(), QString::fromUtf8("WŁ."));
        QCOMPARE(child<QPushButton>(panel, "pBRemoveDevice")->text(), QString::fromUtf8("USUŃ"));
        // This text is set while Polish is active, and it is rebuilt in English with its count
        // once the translator is removed.
        panel.setConnectionError(QAbstractSocket::NetworkError);
        QCOMPARE(child<QLabel>(panel, "lDeviceInfo")->text(), QString::fromUtf8("BŁĄD SIECI\n1"));
        QCoreApplication::removeTranslator(&polish);
        QTRY_COMPARE(child<QLabel>(panel, "lDeviceInfo")->text(),
                     QStringLiteral("NETWORK ERROR\n1"));
        QCOMPARE(child<QLabel>(panel, "lFan1")->text(), QStringLiteral("ON"));
    }

    // The name in a status overrides the device's name: title(), name() and deviceInfo().name all
    // follow it.
    void titleFollowsTheLabel()
    {
        DeviceWidget panel(device());
        panel.showStatus(status(QStringLiteral("Front truss")));
        QCOMPARE(panel.title(), QStringLiteral("Front truss"));
        QCOMPARE(panel.name(), QStringLiteral("Front truss"));
        QCOMPARE(panel.deviceInfo().name, QStringLiteral("Front truss"));
    }
};

// QTEST_MAIN supplies main(), which runs every slot of TestDeviceWidget.
QTEST_MAIN(TestDeviceWidget)
#include "tst_devicewidget.moc"
