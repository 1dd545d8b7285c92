// The channel gauge: bar colours and values by channel state and alarm level,
// the detail tooltip, and the tooltip on a click.

#include "channelwidget.h"
#include "uiresources.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolTip>
#include <QTranslator>

// A channel record as a column of the test tables.
struct Channel
{
    ChannelInfo info;
};
// Registers Channel with QMetaType so that addColumn<Channel> and QFETCH can carry it through
// QVariant.
Q_DECLARE_METATYPE(Channel)

namespace {

// Exact style sheets expected on the bar: the Chunk forms set only the filled part, and the Bar
// forms set both background and chunk.
const QString OverrideStyle =
    "QProgressBar{background: #283afa;}QProgressBar::chunk{background: #283afa;}";
const QString AlwaysOnStyle =
    "QProgressBar{background: #ff38ff;}QProgressBar::chunk{background: #ff38ff;}";
const QString WarningChunk = "QProgressBar::chunk{background: orange;}";
const QString WarningBar =
    "QProgressBar{background: orange;}QProgressBar::chunk{background: orange;}";
const QString ErrorChunk = "QProgressBar::chunk{background: #D20C16;}";
const QString ErrorBar =
    "QProgressBar{background: #D20C16;}QProgressBar::chunk{background: #D20C16;}";

ChannelInfo channel(quint16 output, quint8 source = 0, quint8 override = 0)
{
    ChannelInfo info;
    info.output = output;
    info.source = source;
    info.override = override;
    return info;
}

Channel row(const ChannelInfo &info)
{
    return Channel{info};
}

// Looked up by object name, pBValue for the bar and lName for the label; a renamed child makes
// these helpers return null.
QProgressBar *bar(ChannelWidget &gauge)
{
    return gauge.findChild<QProgressBar *>(QStringLiteral("pBValue"));
}

QLabel *nameLabel(ChannelWidget &gauge)
{
    return gauge.findChild<QLabel *>(QStringLiteral("lName"));
}

} // namespace

class TestChannelWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("zq707-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_channelwidget"));
        initUiResources();
    }

    void showsChannelNumber()
    {
        // The constructor takes a zero-based channel index and the label shows it one-based: 6
        // gives "7". The bar runs vertically from 0 to 1000.
        ChannelWidget gauge(6);
        QCOMPARE(nameLabel(gauge)->text(), QStringLiteral("7"));
        QCOMPARE(bar(gauge)->value(), 0);
        QCOMPARE(bar(gauge)->maximum(), 1000);
        QCOMPARE(bar(gauge)->orientation(), Qt::Vertical);
    }

    // A gauge showing `before` gets the alarm level, then two polls of `info`:
    // the style right after the level, after the first and after the second
    // poll, and the bar value after the polls.
    void barStyles_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("level");
        QTest::addColumn<Channel>("info");
        QTest::addColumn<QString>("styleAtLevel");
        QTest::addColumn<QString>("styleFirstPoll");
        QTest::addColumn<QString>("styleSecondPoll");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");

        // The text is the value over 1000 as a percent, so 730 shows "73%". Above 1000, as with
        // 1200, the bar stops at 1000 and shows "100%".
        QTest::newRow("normal level") << 0 << 0 << row(channel(730)) << ""
                                      << ""
                                      << "" << 730 << "73%";
        QTest::newRow("level above full") << 0 << 0 << row(channel(1200)) << ""
                                          << ""
                                          << "" << 1000 << "100%";
        // Override and the always-on source put the bar at 1000 with their own style from the
        // first poll on, replacing an error or warning style.
        QTest::newRow("override beats an error")
            << 500 << 2 << row(channel(0, 0, 1)) << ErrorChunk << OverrideStyle << OverrideStyle
            << 1000 << "100%";
        QTest::newRow("always on") << 0 << 0 << row(channel(120, ChannelWidget::AlwaysOnSource))
                                   << "" << AlwaysOnStyle << AlwaysOnStyle << 1000 << "100%";
        QTest::newRow("always on beats a warning")
            << 0 << 1 << row(channel(120, ChannelWidget::AlwaysOnSource)) << WarningBar
            << AlwaysOnStyle << AlwaysOnStyle << 1000 << "100%";
        // During an alarm, a lit bar first gets only the chunk colour and turns fully coloured at
        // the second poll, while a dark bar is fully coloured at once. After the polls the value
        // is 0 in both cases, and an unknown level 5 leaves the style empty but still zeroes the
        // value.
        QTest::newRow("warning while lit") << 600 << 1 << row(channel(600)) << WarningChunk
                                           << WarningChunk << WarningBar << 0 << "0%";
        QTest::newRow("warning while dark")
            << 0 << 1 << row(channel(600)) << WarningBar << WarningBar << WarningBar << 0 << "0%";
        QTest::newRow("error while lit")
            << 300 << 2 << row(channel(300)) << ErrorChunk << ErrorChunk << ErrorBar << 0 << "0%";
        QTest::newRow("error while dark")
            << 0 << 2 << row(channel(300)) << ErrorBar << ErrorBar << ErrorBar << 0 << "0%";
        QTest::newRow("unknown level keeps the style") << 400 << 5 << row(channel(400)) << ""
                                                       << ""
                                                       << "" << 0 << "0%";
    }

    // The gauge first shows before, then gets the level, then the same info twice, with the style
    // checked after each step.
    void barStyles()
    {
        QFETCH(int, before);
        QFETCH(int, level);
        QFETCH(Channel, info);
        QFETCH(QString, styleAtLevel);
        QFETCH(QString, styleFirstPoll);
        QFETCH(QString, styleSecondPoll);
        QFETCH(int, value);
        QFETCH(QString, text);

        ChannelWidget gauge(0);
        gauge.setChannelInfo(channel(quint16(before)));
        QCOMPARE(bar(gauge)->value(), before);

        gauge.setErrorLevel(uchar(level));
        QCOMPARE(gauge.errorLevel(), quint8(level));
        QCOMPARE(bar(gauge)->styleSheet(), styleAtLevel);
        gauge.setChannelInfo(info.info);
        QCOMPARE(bar(gauge)->styleSheet(), styleFirstPoll);
        gauge.setChannelInfo(info.info);
        QCOMPARE(bar(gauge)->styleSheet(), styleSecondPoll);
        QCOMPARE(bar(gauge)->value(), value);
        QCOMPARE(bar(gauge)->text(), text);
    }

    // Setting level 0 clears the style at once, but the level value comes back only with the next
    // setChannelInfo.
    void clearedAlarmShowsTheLevelAgain()
    {
        ChannelWidget gauge(0);
        gauge.setErrorLevel(2);
        gauge.setChannelInfo(channel(450));
        QCOMPARE(bar(gauge)->value(), 0);
        QCOMPARE(bar(gauge)->styleSheet(), ErrorBar);

        gauge.setErrorLevel(0);
        QCOMPARE(bar(gauge)->styleSheet(), QString());
        gauge.setChannelInfo(channel(450));
        QCOMPARE(bar(gauge)->value(), 450);
        QCOMPARE(bar(gauge)->text(), QStringLiteral("45%"));
    }

    // Output is shown in tenths of a percent: 505 gives 50.5%, 1 gives 0.1% and 1000 gives 100%.
    // Override or always-on shows FULL, and fuseOk false shows NO. An unknown source such as 12 is
    // printed as its number. There is one input line per entry of inputs, up to eight named lines,
    // and none when inputs is empty.
    void toolTip_data()
    {
        QTest::addColumn<Channel>("info");
        QTest::addColumn<QString>("expected");

        ChannelInfo plain = channel(505, 2);
        plain.inputValue = 129;
        plain.inputs = {1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("level with a decimal")
            << row(plain)
            << "Channel output:\t50.5%\nInput value:\t\t129\nFuse:\t\t\tOK\nMerge mode:\tArtnet1\n"
               "Override:\t\tOFF\nDMX1: \t\t\t1\nDMX2: \t\t\t2\nArtnet1: \t\t3\nArtnet2: \t\t4\n"
               "Artnet3: \t\t5\nAnalog: \t\t6\nAlways on: \t\t7\nNo signal: \t\t8\n";

        ChannelInfo full = channel(1000, 8);
        full.fuseOk = false;
        full.inputs = {255, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("full level, fuse gone, total")
            << row(full)
            << "Channel output:\t100%\nInput value:\t\t0\nFuse:\t\t\tNO\nMerge mode:\tTotal\n"
               "Override:\t\tOFF\nDMX1: \t\t\t255\nDMX2: \t\t\t0\nArtnet1: \t\t0\nArtnet2: \t\t0\n"
               "Artnet3: \t\t0\nAnalog: \t\t0\nAlways on: \t\t0\nNo signal: \t\t0\n";

        ChannelInfo overridden = channel(0, 1, 1);
        overridden.inputs = {};
        QTest::newRow("override")
            << row(overridden)
            << "Channel output:\tFULL\nInput value:\t\t0\nFuse:\t\t\tOK\nMerge mode:\tDMX2\n"
               "Override:\t\tON\n";

        ChannelInfo alwaysOn = channel(0, ChannelWidget::AlwaysOnSource);
        alwaysOn.inputs = {9, 10};
        QTest::newRow("always on")
            << row(alwaysOn)
            << "Channel output:\tFULL\nInput value:\t\t0\nFuse:\t\t\tOK\nMerge mode:\tAlways on\n"
               "Override:\t\tOFF\nDMX1: \t\t\t9\nDMX2: \t\t\t10\n";

        ChannelInfo odd = channel(0, 12);
        odd.inputs = {0, 0, 4000};
        QTest::newRow("unknown source, dark")
            << row(odd)
            << "Channel output:\t0%\nInput value:\t\t0\nFuse:\t\t\tOK\nMerge mode:\t12\n"
               "Override:\t\tOFF\nDMX1: \t\t\t0\nDMX2: \t\t\t0\nArtnet1: \t\t4000\n";

        ChannelInfo tenth = channel(1, 7);
        tenth.inputValue = 65535;
        tenth.inputs = {};
        QTest::newRow("one tenth, no signal")
            << row(tenth)
            << "Channel output:\t0.1%\nInput value:\t\t65535\nFuse:\t\t\tOK\nMerge mode:\tNo "
               "signal\n"
               "Override:\t\tOFF\n";
    }

    void toolTip()
    {
        QFETCH(Channel, info);
        QFETCH(QString, expected);

        // detailText is static and must match both toolTipText() and the tooltips set on the bar
        // and on the name label.
        QCOMPARE(ChannelWidget::detailText(info.info), expected);
        ChannelWidget gauge(0);
        gauge.setChannelInfo(info.info);
        QCOMPARE(gauge.toolTipText(), expected);
        QCOMPARE(bar(gauge)->toolTip(), expected);
        QCOMPARE(nameLabel(gauge)->toolTip(), expected);
    }

    // The tooltip is rebuilt on every poll: it reads FULL during an override and returns to the
    // percent once the override ends.
    void toolTipFollowsTheChannel()
    {
        ChannelWidget gauge(0);
        gauge.setChannelInfo(channel(100));
        QVERIFY(bar(gauge)->toolTip().startsWith("Channel output:\t10%\n"));
        gauge.setChannelInfo(channel(100));
        gauge.setChannelInfo(channel(100, 0, 1));
        QVERIFY(bar(gauge)->toolTip().startsWith("Channel output:\tFULL\n"));
        gauge.setChannelInfo(channel(100));
        QVERIFY(nameLabel(gauge)->toolTip().startsWith("Channel output:\t10%\n"));
    }

    void toolTipInPolish()
    {
        ChannelWidget gauge(0);
        ChannelInfo info = channel(505, 5);
        info.inputs = {1, 2, 3, 4, 5, 6, 7, 8};
        gauge.setChannelInfo(info);
        // The translator stays installed only within this scope and is removed before it is
        // destroyed. QTRY waits because the texts are rebuilt on the language change event, not
        // during installTranslator.
        QTranslator polish;
        QVERIFY(polish.load(QStringLiteral(":/translations/polish.qm")));
        QCoreApplication::installTranslator(&polish);
        QTRY_VERIFY(gauge.toolTipText().startsWith(QString::fromUtf8("Wyjście kanału:\t50.5%\n")));
        QVERIFY(gauge.toolTipText().contains(QString::fromUtf8("Tryb łączenia:\tAnalogowe\n")));
        QCOMPARE(bar(gauge)->toolTip(), gauge.toolTipText());
        QCOMPARE(ChannelWidget::detailText(info), gauge.toolTipText());
        QCoreApplication::removeTranslator(&polish);
        QTRY_VERIFY(gauge.toolTipText().startsWith("Channel output:\t50.5%\n"));
        QCOMPARE(ChannelWidget::detailText(info), gauge.toolTipText());
    }

    void clickShowsTheToolTip()
    {
        QWidget window;
        auto *gauge = new ChannelWidget(3, &window);
        gauge->move(20, 20);
        window.resize(200, 250);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ChannelInfo info = channel(250);
        info.inputValue = 64;
        gauge->setChannelInfo(info);

        // ignoreMessage also makes the test fail unless the widget emits the debug message "press"
        // on the click.
        QTest::ignoreMessage(QtDebugMsg, "press");
        QTest::mouseClick(gauge, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The tooltip must show the same text as detailText, and hideText stops it from leaking
        // into later tests.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QCOMPARE(QToolTip::text(), ChannelWidget::detailText(info));
        QToolTip::hideText();
    }
};

// QTEST_MAIN provides the QApplication that widgets and QToolTip need.
QTEST_MAIN(TestChannelWidget)
#include "tst_channelwidget.moc"
