// The Channels page driven as a user drives it: clicks in the channel grid,
// values in the spin boxes and combo boxes, the series buttons.

#include "channelspage.h"
#include "dimmerconfig.h"
#include "uiresources.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

// One edited field of a channel: read it, and put a value back.
struct Field
{
    // Returns the field widened to int, so one int column of the test data can be compared with
    // offsets, small unsigned members and combo values alike.
    std::function<int(const ChannelConfig &)> get;
    // Writes an int back into the field; editLandsOnSelectedChannelsOnly uses it to put the old
    // value back on a selected channel, so that the whole channel can then be compared with one ==
    // check.
    std::function<void(ChannelConfig &, int)> set;
};

// Builds a Field for one entry of the offsets array; `source` is captured by value, and the setter
// narrows the int to quint16. The test data pairs source 0 to 5 with sBDMX1, sBDMX2, sBArt1,
// sBArt2, sBArt3 and sBAnalog in that order.
Field offsetField(int source)
{
    return {[source](const ChannelConfig &c) { return int(c.offsets[source]); },
            [source](ChannelConfig &c, int v) { c.offsets[source] = quint16(v); }};
}

// A macro rather than a function, because a member name cannot be passed as an argument;
// decltype(c.member) casts the int back to the member's own type, so the same macro serves quint8
// members and the others.
#define MEMBER_FIELD(member)                                                                       \
    Field                                                                                          \
    {                                                                                              \
        [](const ChannelConfig &c) { return int(c.member); },                                      \
            [](ChannelConfig &c, int v) { c.member = decltype(c.member)(v); }                      \
    }

// A record in which every channel differs from every other one in every
// edited field, so that a value shown or written for the wrong channel shows.
DimmerConfig distinctRecord()
{
    // Starts from a default record, so everything outside the channels keeps its default values.
    DimmerConfig config;
    for (int i = 0; i < DimmerConfig::ChannelCount; ++i) {
        ChannelConfig &channel = config.channels[i];
        for (int source = 0; source < ChannelConfig::OffsetCount; ++source)
            channel.offsets[source] = quint16(80 * source + i + 1);
        // Merge cycles through i % 17, but the value 8 is replaced by 9. Value 8 has no row in
        // mergeNameAndValue_data, so every channel shows a named entry. For example index 8 gets 9
        // and index 17 gets 0.
        channel.merge = i % 17 == 8 ? 9 : i % 17;
        channel.curve = i % 10;
        // Preheat is shifted by three against the curve, so a channel whose curve and preheat
        // values were mixed up would show the wrong value.
        channel.preheat = (i + 3) % 10;
        // 30 + i gives 30 to 53, which is inside the 30 to 100 range of sBMaxVoltage.
        channel.maxvoltage = quint8(30 + i);
        // 1 + i % 16 gives 1 to 16, which is exactly the range of sBMaxCurrent.
        channel.maxcurrent = quint8(1 + i % 16);
        channel.precision = quint8(i % 2);
        // 200 + i gives at most 223, which still fits in a quint8.
        channel.dmxlimit = quint8(200 + i);
    }
    return config;
}

} // namespace

// Registers Field with the meta-type system, so QTest::addColumn<Field> and QFETCH can carry it
// through the QVariant-based test table.
Q_DECLARE_METATYPE(Field)

class TestChannelsPage : public QObject
{
    Q_OBJECT

private:
    // A fresh page is built in init and deleted in cleanup, so no selection or widget state
    // carries over from one test to the next.
    ChannelsPage *page = nullptr;
    // The record the page edits through the pointer handed to setConfig: whatever the page writes
    // shows up here at once, and tests compare this member with a copy taken before.
    DimmerConfig config;

    // Finds a child by object name and aborts the run with qFatal when it is missing. A wrong name
    // then stops with a clear message instead of dereferencing null.
    template <typename T>
    T *widget(const char *name) const
    {
        T *w = page->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QTableWidget *table() const { return widget<QTableWidget>("tWChannels"); }

    // Channels run row by row, six to a row: channel 8 is index 7, which is row 1, column 1. The
    // click goes to the viewport, because the viewport is the widget that receives an item view's
    // mouse events.
    void clickChannel(int number, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTableWidgetItem *item = table()->item((number - 1) / 6, (number - 1) % 6);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers,
                          table()->visualItemRect(item).center());
    }
    // The first channel by a plain click, the others added by Ctrl-click; an
    // empty list selects all channels with Ctrl+A.
    void selectChannels(const QList<int> &numbers)
    {
        // With an empty list, the table needs the focus so that Ctrl+A reaches it and selects all
        // 24 cells.
        if (numbers.isEmpty()) {
            table()->setFocus();
            QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
            return;
        }
        // The first click is plain, so it replaces any earlier selection; the later ones add to it
        // with Ctrl.
        for (int i = 0; i < numbers.size(); ++i)
            clickChannel(numbers.at(i), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    void chooseText(const char *name, const QString &text)
    {
        QComboBox *box = widget<QComboBox>(name);
        // Picks the entry by its shown text, as a user does. A text that is not in the combo fails
        // with the text in the message instead of selecting index -1.
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        // setCurrentIndex emits the same change signals a user's pick would, so the page writes
        // the value.
        box->setCurrentIndex(index);
    }

private slots:
    void initTestCase()
    {
        // Registers the application's UI resources (among them the :/translations used in
        // polishTexts) before any page is built.
        initUiResources();
        // QSettings takes its storage location from these names, so anything stored while this
        // test runs is kept apart from the application's own settings.
        QCoreApplication::setOrganizationName(QStringLiteral("KVD-test"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_channelspage"));
    }

    void init()
    {
        // Each test starts from the distinct record, so a value shown for the wrong channel is
        // caught.
        config = distinctRecord();
        page = new ChannelsPage;
        page->resize(600, 650);
        page->setConfig(&config);
        // The page is shown and exposed before the tests start. Clicks and visualItemRect need a
        // laid-out, mapped table.
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
    }

    void cleanup()
    {
        // The page keeps a pointer to `config`, so it is deleted before init replaces the record
        // for the next test.
        delete page;
        page = nullptr;
    }

    // A stored value beyond a control's range is marked on the channel that
    // shows it, kept while only shown, and replaced when the user sets one.
    void outOfRangeChannelValuesMarked()
    {
        // Channel 2 (index 1) gets values the controls cannot show: voltage 20 is below the
        // minimum 30, current 40 is above the maximum 16, and DMX2 600 is above 512.
        config.channels[1].maxvoltage = 20;
        config.channels[1].maxcurrent = 40;
        config.channels[1].offsets[ChannelConfig::DMX2] = 600;
        // A copy of the record, used to prove that showing the clamped values writes nothing back.
        const DimmerConfig stored = config;
        // The record is handed to the page again, so it reads the out-of-range values.
        page->setConfig(&config);
        QSpinBox *voltage = widget<QSpinBox>("sBMaxVoltage");
        QSpinBox *current = widget<QSpinBox>("sBMaxCurrent");
        QSpinBox *dmx2 = widget<QSpinBox>("sBDMX2");
        QVERIFY(!voltage->property("outOfRange").toBool()); // channel 1 is in range
        clickChannel(2);
        QVERIFY(voltage->property("outOfRange").toBool());
        QVERIFY(current->property("outOfRange").toBool());
        QVERIFY(dmx2->property("outOfRange").toBool());
        QVERIFY(!widget<QSpinBox>("sBDMX1")->property("outOfRange").toBool());
        // The tooltip names both the stored value (600) and the limit (512), so the user sees what
        // was clamped.
        QVERIFY2(dmx2->toolTip().contains("600") && dmx2->toolTip().contains("512"),
                 qPrintable(dmx2->toolTip()));
        QVERIFY(config == stored);

        // Setting the voltage replaces only that stored value and clears only its mark; the
        // current keeps both its mark and its stored 40.
        voltage->setValue(90);
        QVERIFY(!voltage->property("outOfRange").toBool());
        QVERIFY(current->property("outOfRange").toBool());
        QCOMPARE(config.channels[1].maxvoltage, quint8(90));
        QCOMPARE(config.channels[1].maxcurrent, quint8(40));
        // Channel 1's values are all in range, so switching to it clears the current's mark.
        clickChannel(1);
        QVERIFY(!current->property("outOfRange").toBool());
    }

    void formAtStart()
    {
        QTableWidget *grid = table();
        // 4 rows of 6 columns hold the 24 channels.
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->columnCount(), 6);
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->verticalHeader()->isHidden());
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        // Cell n holds channel n + 1 at row n / 6, column n % 6, the same mapping clickChannel
        // uses.
        for (int n = 0; n < 24; ++n) {
            const QTableWidgetItem *item = grid->item(n / 6, n % 6);
            QVERIFY(item);
            QCOMPARE(item->text(), QString::number(n + 1));
            QCOMPARE(Qt::Alignment(item->textAlignment()), Qt::Alignment(Qt::AlignCenter));
            QCOMPARE(item->font().pointSize(), 18);
        }

        // Nothing selected: nothing to edit.
        QVERIFY(!widget<QFrame>("fchannelConfig")->isEnabled());
        // With nothing selected, the label listing the selected channels is empty.
        QVERIFY(widget<QLabel>("lSelectedChannels")->text().isEmpty());
        // The analog row stays hidden even on a shown page.
        QVERIFY(widget<QLabel>("lblAnalog")->isHidden());
        // The analog controls stay hidden even on a shown page; sBDMX1 being visible proves the
        // check runs on a shown page.
        QVERIFY(widget<QSpinBox>("sBAnalog")->isHidden());
        QVERIFY(widget<QPushButton>("pBAnalogSerie")->isHidden());
        QVERIFY(widget<QSpinBox>("sBDMX1")->isVisible());

        // The edit frame follows the selection: enabled after a click, disabled again once the
        // selection is cleared.
        clickChannel(7);
        QVERIFY(widget<QFrame>("fchannelConfig")->isEnabled());
        widget<QTableWidget>("tWChannels")->clearSelection();
        QVERIFY(!widget<QFrame>("fchannelConfig")->isEnabled());
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // The six offset spin boxes all share the range 1 to 512.
        for (const char *name : {"sBDMX1", "sBDMX2", "sBArt1", "sBArt2", "sBArt3", "sBAnalog"})
            QTest::newRow(name) << name << 1 << 512;
        QTest::newRow("sBMaxVoltage") << "sBMaxVoltage" << 30 << 100;
        QTest::newRow("sBMaxCurrent") << "sBMaxCurrent" << 1 << 16;
    }

    void ranges()
    {
        QFETCH(QString, name);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        // A channel is selected first, so the edit frame is enabled and the spin box is live.
        clickChannel(1);
        QSpinBox *box = page->findChild<QSpinBox *>(name);
        QVERIFY(box);
        // QSpinBox::setValue clamps, so a value one past either end must come back as that end.
        box->setValue(minimum - 1);
        QCOMPARE(box->value(), minimum);
        box->setValue(maximum + 1);
        QCOMPARE(box->value(), maximum);
    }

    void selectionShowsLastSelectedChannel_data()
    {
        // A negative number means a Shift-click on that channel. For example {1, -8} selects the
        // cell rectangle from channel 1 to channel 8, which is channels 1, 2, 7 and 8.
        QTest::addColumn<QList<int>>("clicks"); // channel numbers; negative = Shift-click
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("label");
        // The label lists the selected channels in ascending order, each followed by ", ".
        QTest::newRow("one") << QList<int>{12} << 12 << "12, ";
        // The controls show the channel clicked last, whatever its place in the label.
        QTest::newRow("5 then 2") << QList<int>{5, 2} << 2 << "2, 5, ";
        QTest::newRow("2 then 5") << QList<int>{2, 5} << 5 << "2, 5, ";
        QTest::newRow("24, 1, 13") << QList<int>{24, 1, 13} << 13 << "1, 13, 24, ";
        QTest::newRow("range 1 to 8") << QList<int>{1, -8} << 8 << "1, 2, 7, 8, ";
        // Ctrl-clicking channel 3 again takes it out of the selection, so only 4 is left and 4 is
        // shown.
        QTest::newRow("toggled off again") << QList<int>{3, 4, 3} << 4 << "4, ";
    }

    void selectionShowsLastSelectedChannel()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(int, shown);
        QFETCH(QString, label);
        const DimmerConfig before = config;

        for (int i = 0; i < clicks.size(); ++i) {
            const int click = clicks.at(i);
            if (click < 0)
                clickChannel(-click, Qt::ShiftModifier);
            else
                clickChannel(click, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        }

        QCOMPARE(widget<QLabel>("lSelectedChannels")->text(), label);
        const ChannelConfig &channel = config.channels.at(shown - 1);
        QCOMPARE(widget<QSpinBox>("sBDMX1")->value(), int(channel.offsets[0]));
        QCOMPARE(widget<QSpinBox>("sBDMX2")->value(), int(channel.offsets[1]));
        QCOMPARE(widget<QSpinBox>("sBArt1")->value(), int(channel.offsets[2]));
        QCOMPARE(widget<QSpinBox>("sBArt2")->value(), int(channel.offsets[3]));
        QCOMPARE(widget<QSpinBox>("sBArt3")->value(), int(channel.offsets[4]));
        QCOMPARE(widget<QSpinBox>("sBAnalog")->value(), int(channel.offsets[5]));
        // Merge is compared through the item's data, not its index, because the combo lists the
        // names in a different order from the values (see mergeNames).
        QCOMPARE(widget<QComboBox>("cBChMerge")->currentData().toInt(), channel.merge);
        // Curve and preheat are compared by index, because for those combos the index equals the
        // stored value.
        QCOMPARE(widget<QComboBox>("cBChCurve")->currentIndex(), channel.curve);
        QCOMPARE(widget<QComboBox>("cBChPreheat")->currentIndex(), channel.preheat);
        QCOMPARE(widget<QSpinBox>("sBMaxVoltage")->value(), int(channel.maxvoltage));
        QCOMPARE(widget<QSpinBox>("sBMaxCurrent")->value(), int(channel.maxcurrent));
        QCOMPARE(widget<QCheckBox>("cBDoublePrec")->isChecked(), channel.precision != 0);
        // Showing a channel never writes it onto the others.
        QVERIFY(config == before);
    }

    void editLandsOnSelectedChannelsOnly_data()
    {
        QTest::addColumn<QList<int>>("selection"); // empty = all, by Ctrl+A
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<Field>("field");
        QTest::addColumn<int>("expected");

        // A local alias, so the rows below read offset(n).
        auto offset = offsetField;
        QTest::newRow("DMX1 patch")
            << QList<int>{3, 4, 9, 10} << "sBDMX1" << QVariant(200) << offset(0) << 200;
        QTest::newRow("DMX2 patch") << QList<int>{24} << "sBDMX2" << QVariant(1) << offset(1) << 1;
        QTest::newRow("Artnet1 patch")
            << QList<int>{1, 2} << "sBArt1" << QVariant(512) << offset(2) << 512;
        QTest::newRow("Artnet2 patch")
            << QList<int>{6, 7} << "sBArt2" << QVariant(77) << offset(3) << 77;
        QTest::newRow("Artnet3 patch")
            << QList<int>{} << "sBArt3" << QVariant(300) << offset(4) << 300;
        QTest::newRow("analog patch")
            << QList<int>{13, 19} << "sBAnalog" << QVariant(33) << offset(5) << 33;
        QTest::newRow("curve User3 on all")
            << QList<int>{} << "cBChCurve" << QVariant("User3") << MEMBER_FIELD(curve) << 7;
        QTest::newRow("curve Logarythmic") << QList<int>{2, 12} << "cBChCurve"
                                           << QVariant("Logarythmic") << MEMBER_FIELD(curve) << 0;
        QTest::newRow("preheat Level 9") << QList<int>{5, 17, 11} << "cBChPreheat"
                                         << QVariant("Level 9") << MEMBER_FIELD(preheat) << 9;
        QTest::newRow("preheat OFF")
            << QList<int>{4} << "cBChPreheat" << QVariant("OFF") << MEMBER_FIELD(preheat) << 0;
        QTest::newRow("merge is DMX1/UNVRS 1")
            << QList<int>{1, 8} << "cBChMerge" << QVariant("is DMX1/UNVRS 1") << MEMBER_FIELD(merge)
            << 13;
        QTest::newRow("power 30 %") << QList<int>{20, 21} << "sBMaxVoltage" << QVariant(30)
                                    << MEMBER_FIELD(maxvoltage) << 30;
        QTest::newRow("max current 16 A")
            << QList<int>{} << "sBMaxCurrent" << QVariant(16) << MEMBER_FIELD(maxcurrent) << 16;
        // Channels 1, 3 and 5 (indexes 0, 2, 4) all start with precision 0. Channels 2, 3 and 4
        // start with 1, 0 and 1, so the "off" row sets one state over a mixed selection.
        QTest::newRow("double precision on") << QList<int>{1, 3, 5} << "cBDoublePrec"
                                             << QVariant(true) << MEMBER_FIELD(precision) << 1;
        QTest::newRow("double precision off") << QList<int>{2, 3, 4} << "cBDoublePrec"
                                              << QVariant(false) << MEMBER_FIELD(precision) << 0;
    }

    void editLandsOnSelectedChannelsOnly()
    {
        QFETCH(QList<int>, selection);
        QFETCH(QString, control);
        QFETCH(QVariant, input);
        QFETCH(Field, field);
        QFETCH(int, expected);

        selectChannels(selection);
        // The snapshot is taken after the selection, so that only the edit itself can account for
        // any difference.
        const DimmerConfig before = config;

        QWidget *target = page->findChild<QWidget *>(control);
        QVERIFY(target);
        // The input goes through whichever control the row names, chosen by its type.
        if (auto *spin = qobject_cast<QSpinBox *>(target)) {
            spin->setValue(input.toInt());
        } else if (qobject_cast<QComboBox *>(target)) {
            chooseText(qPrintable(control), input.toString());
        } else if (auto *check = qobject_cast<QCheckBox *>(target)) {
            // Already in the wanted state: click it away and back, so that the
            // last click writes the wanted state.
            if (check->isChecked() == input.toBool())
                QTest::mouseClick(check, Qt::LeftButton);
            // This click writes the wanted state. If the box already had that state, the click
            // above turned it away first, because a click that changes nothing would prove
            // nothing.
            QTest::mouseClick(check, Qt::LeftButton);
            QCOMPARE(check->isChecked(), input.toBool());
        } else {
            QFAIL("unhandled control");
        }

        // Turns the 1-based channel numbers into record indexes; an empty selection stands for all
        // 24.
        QSet<int> selected;
        for (int n : selection)
            selected.insert(n - 1);
        if (selection.isEmpty())
            for (int i = 0; i < 24; ++i)
                selected.insert(i);

        for (int i = 0; i < 24; ++i) {
            ChannelConfig channel = config.channels.at(i);
            if (selected.contains(i)) {
                // A selected channel must hold the expected value in the edited field.
                QCOMPARE(field.get(channel), expected);
                // Only the edited field changed on a selected channel.
                field.set(channel, field.get(before.channels.at(i)));
            }
            // Once the edited field is put back, each channel must equal its old self; for
            // unselected channels this means they were not touched at all.
            QVERIFY2(channel == before.channels.at(i),
                     qPrintable(QStringLiteral("channel %1 changed").arg(i + 1)));
        }
        // Everything outside the channels stays.
        DimmerConfig rest = config;
        rest.channels = before.channels;
        QVERIFY(rest == before);
    }

    void seriesFill_data()
    {
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<QString>("spinBox");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("start");
        // `expected` is indexed by the position of a channel in the sorted selection, not by click
        // order.
        QTest::addColumn<QList<int>>("expected"); // in ascending channel order

        QTest::newRow("101") << QList<int>{3, 4, 9, 10} << "sBDMX1"
                             << "pBDMX1Serie" << 0 << 101 << QList<int>{101, 102, 103, 104};
        // The series stops at 512: from 511, channels 3, 4, 9 and 10 get 511, 512, 512 and 512.
        QTest::newRow("511 stops at 512")
            << QList<int>{3, 4, 9, 10} << "sBDMX1"
            << "pBDMX1Serie" << 0 << 511 << QList<int>{511, 512, 512, 512};
        QTest::newRow("512") << QList<int>{1, 2, 3} << "sBDMX2"
                             << "pBDMX2Serie" << 1 << 512 << QList<int>{512, 512, 512};
        // Numbering follows channel order, not click order, so clicking 10, 9, 4, 3 still gives
        // channel 3 the value 1.
        QTest::newRow("clicked backwards, numbered by channel")
            << QList<int>{10, 9, 4, 3} << "sBArt1"
            << "pBArtnet1Serie" << 2 << 1 << QList<int>{1, 2, 3, 4};
        // For {24, 1}, channel 1 gets 50 and channel 24 gets 51.
        QTest::newRow("Artnet2") << QList<int>{24, 1} << "sBArt2"
                                 << "pBArtnet2Serie" << 3 << 50 << QList<int>{50, 51};
        QTest::newRow("Artnet3 one channel") << QList<int>{7} << "sBArt3"
                                             << "pBArtnet3Serie" << 4 << 9 << QList<int>{9};
    }

    void seriesFill()
    {
        QFETCH(QList<int>, selection);
        QFETCH(QString, spinBox);
        QFETCH(QString, button);
        QFETCH(int, source);
        QFETCH(int, start);
        QFETCH(QList<int>, expected);

        selectChannels(selection);
        QSpinBox *box = page->findChild<QSpinBox *>(spinBox);
        QVERIFY(box);
        // Setting the start value already writes it onto every selected channel, so `before` is
        // taken after this line. Then only the series button can account for what differs.
        box->setValue(start);
        const DimmerConfig before = config;
        QTest::mouseClick(page->findChild<QPushButton *>(button), Qt::LeftButton);

        QList<int> sorted = selection;
        // A sorted copy, so that indexOf gives a channel's place in the series.
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 24; ++i) {
            ChannelConfig channel = config.channels.at(i);
            const int at = sorted.indexOf(i + 1);
            if (at >= 0) {
                QCOMPARE(int(channel.offsets[source]), expected.at(at));
                channel.offsets[source] = before.channels.at(i).offsets[source];
            }
            QVERIFY2(channel == before.channels.at(i), qPrintable(QString::number(i + 1)));
        }
        // The series leaves the spin box at its start value.
        QCOMPARE(box->value(), start);
    }

    void analogSeriesFill()
    {
        // The hidden row works like the others when reached through its slot.
        selectChannels({2, 3});
        // The button is hidden, so the slot is called directly: 500 for channel 2 and 501 for
        // channel 3, which are indexes 1 and 2.
        widget<QSpinBox>("sBAnalog")->setValue(500);
        page->fillAnalogChannelsOffsets();
        QCOMPARE(int(config.channels[1].offsets[5]), 500);
        QCOMPARE(int(config.channels[2].offsets[5]), 501);
    }

    void mergeNames()
    {
        QStringList shown;
        QComboBox *box = widget<QComboBox>("cBChMerge");
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        // The combo lists the names in this order: upper-case names first, then those starting
        // with "is".
        const QStringList english{"ALWAYS ON",
                                  "DMX1",
                                  "DMX2",
                                  "HIGH",
                                  "LAST",
                                  "UNIVERSE 1",
                                  "UNIVERSE 2",
                                  "UNIVERSE 3",
                                  "is DMX1/DMX2",
                                  "is DMX1/DMX2 CAPTURE",
                                  "is DMX1/UNVRS 1",
                                  "is DMX1/UNVRS1 CAPT.",
                                  "is DMX2/DMX1",
                                  "is DMX2/DMX1 CAPTURE",
                                  "is UNVRS 1/DMX1",
                                  "is UNVRS 1/DMX1 CAPT."};
        QCOMPARE(shown, english);
    }

    void mergeNameAndValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        // Display name and stored value for each entry; 8 has no name here.
        const QList<QPair<QString, int>> table{{"LAST", 0},
                                               {"HIGH", 1},
                                               {"ALWAYS ON", 2},
                                               {"DMX1", 3},
                                               {"DMX2", 4},
                                               {"UNIVERSE 1", 5},
                                               {"UNIVERSE 2", 6},
                                               {"UNIVERSE 3", 7},
                                               {"is DMX1/DMX2", 9},
                                               {"is DMX2/DMX1", 10},
                                               {"is DMX1/DMX2 CAPTURE", 11},
                                               {"is DMX2/DMX1 CAPTURE", 12},
                                               {"is DMX1/UNVRS 1", 13},
                                               {"is DMX1/UNVRS1 CAPT.", 14},
                                               {"is UNVRS 1/DMX1", 15},
                                               {"is UNVRS 1/DMX1 CAPT.", 16}};
        for (const auto &entry : table)
            QTest::newRow(qPrintable(entry.first)) << entry.first << entry.second;
    }

    void mergeNameAndValue()
    {
        QFETCH(QString, name);
        QFETCH(int, value);

        // Picking the name stores the value.
        config.channels[5].merge = value == 0 ? 1 : 0;
        clickChannel(6);
        chooseText("cBChMerge", name);
        QCOMPARE(config.channels[5].merge, value);

        // A stored value shows its name.
        config.channels[0].merge = value;
        // Selecting channel 1 again shows its newly stored value through the matching name.
        clickChannel(1);
        QCOMPARE(widget<QComboBox>("cBChMerge")->currentText(), name);
    }

    void mergeWithoutName()
    {
        // MERGE_ANALOG has no entry in the combo, so showing it gives empty text.
        config.channels[3].merge = ChannelConfig::MERGE_ANALOG;
        config.channels[4].merge = ChannelConfig::MERGE_ANALOG;
        const DimmerConfig before = config;
        clickChannel(4);
        QCOMPARE(widget<QComboBox>("cBChMerge")->currentText(), QString());
        // Clicking through channels with an unnamed merge value must not write the combo's state
        // onto them; `config == before` checks this.
        clickChannel(5, Qt::ControlModifier);
        clickChannel(1);
        clickChannel(4);
        QVERIFY(config == before);

        clickChannel(5, Qt::ControlModifier);
        // Once a name is picked with channels 4 and 5 selected, both take its value, which is 1
        // for "HIGH".
        chooseText("cBChMerge", QStringLiteral("HIGH"));
        QCOMPARE(config.channels[3].merge, 1);
        QCOMPARE(config.channels[4].merge, 1);
    }

    void merge8StaysAfterOtherEdits()
    {
        config.channels[9].merge = ChannelConfig::MERGE_ANALOG;
        clickChannel(10);
        // Editing another field of a channel with an unnamed merge value leaves that merge value
        // as it was.
        widget<QSpinBox>("sBMaxCurrent")->setValue(3);
        QCOMPARE(config.channels[9].maxcurrent, quint8(3));
        QCOMPARE(config.channels[9].merge, int(ChannelConfig::MERGE_ANALOG));
    }

    void loadingNeverWritesBack_data()
    {
        QTest::addColumn<DimmerConfig>("record");
        QTest::newRow("new record") << DimmerConfig();
        QTest::newRow("distinct channels") << distinctRecord();
        // Values the controls cannot show: loading clamps the control, never the record.
        DimmerConfig odd = distinctRecord();
        odd.channels[0].maxvoltage = 5;
        odd.channels[0].maxcurrent = 200;
        odd.channels[0].offsets = {0, 600, 0, 1000, 65535, 0};
        odd.channels[0].curve = 12;
        odd.channels[0].preheat = -1;
        odd.channels[0].merge = 99;
        odd.channels[0].precision = 7;
        QTest::newRow("values out of range") << odd;
    }

    void loadingNeverWritesBack()
    {
        QFETCH(DimmerConfig, record);
        config = record;
        const DimmerConfig before = config;

        page->setConfig(&config);
        // Clicks, Ctrl-selections, Ctrl+A, Shift-click, reset, swapping in another record and a
        // null record. None of these is an edit, so the record must come out unchanged.
        for (int n : {1, 24, 6, 19})
            clickChannel(n);
        selectChannels({1, 2, 3, 24});
        selectChannels({});
        clickChannel(1, Qt::ShiftModifier);
        page->resetChannelSelection();
        DimmerConfig other = distinctRecord();
        page->setConfig(&other);
        page->setConfig(&config);
        page->setConfig(nullptr);
        page->setConfig(&config);

        QVERIFY(config == before);
    }

    void resetChannelSelection()
    {
        // resetChannelSelection replaces any selection with channel 1 alone, makes it the current
        // item, shows its values and enables the frame.
        selectChannels({4, 8, 15});
        page->resetChannelSelection();
        const QList<QTableWidgetItem *> selected = table()->selectedItems();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first(), table()->item(0, 0));
        QCOMPARE(table()->currentItem(), table()->item(0, 0));
        QCOMPARE(widget<QLabel>("lSelectedChannels")->text(), QStringLiteral("1, "));
        QCOMPARE(widget<QSpinBox>("sBDMX1")->value(), int(config.channels[0].offsets[0]));
        QVERIFY(widget<QFrame>("fchannelConfig")->isEnabled());

        // Another record behind the page: channel 1 of that one is shown.
        DimmerConfig other;
        other.channels[0].offsets[0] = 444;
        page->setConfig(&other);
        page->resetChannelSelection();
        QCOMPARE(widget<QSpinBox>("sBDMX1")->value(), 444);
        // Edits now go to `other`; `config` must still equal a fresh distinct record.
        widget<QSpinBox>("sBMaxVoltage")->setValue(55);
        QCOMPARE(other.channels[0].maxvoltage, quint8(55));
        QCOMPARE(config, distinctRecord());
    }

    void polishTexts()
    {
        QTranslator polish;
        // Loads the Polish catalogue from the :/translations resource directory.
        QVERIFY(polish.load("polish.qm", ":/translations", QString(), QString()));
        // The translator is installed only while the page is built, so the checks below only pass
        // if the page takes its texts at construction.
        QCoreApplication::installTranslator(&polish);
        ChannelsPage polishPage;
        QCoreApplication::removeTranslator(&polish);
        polishPage.setConfig(&config);
        polishPage.resetChannelSelection();

        QCOMPARE(polishPage.findChild<QLabel *>("lSelectedChannelsTitle")->text(),
                 QString::fromUtf8("Wybrane kanały:"));
        auto *curve = polishPage.findChild<QComboBox *>("cBChCurve");
        QCOMPARE(curve->itemText(0), QString("Logarytmiczna"));
        QCOMPARE(polishPage.findChild<QComboBox *>("cBChPreheat")->itemText(0),
                 QString::fromUtf8("WYŁ."));
        // Translated names map to the same values.
        curve->setCurrentIndex(7);
        QCOMPARE(config.channels[0].curve, 7);
        auto *merge = polishPage.findChild<QComboBox *>("cBChMerge");
        // Merge is looked up by data, because the combo's order follows the translated names.
        merge->setCurrentIndex(merge->findData(ChannelConfig::MERGE_UNIVERSEA_DMX1));
        QCOMPARE(config.channels[0].merge, int(ChannelConfig::MERGE_UNIVERSEA_DMX1));
    }

    void noRecordNoEdits()
    {
        // With no record behind the page, a click enables nothing.
        page->setConfig(nullptr);
        clickChannel(1);
        QVERIFY(!widget<QFrame>("fchannelConfig")->isEnabled());
        // Even reached directly, the slots have nothing to write into.
        page->setDMX1Offset(5);
        page->fillDMX1ChannelsOffsets();
        page->setChannelCurve(3);
        page->setChannelMerge(QStringLiteral("HIGH"));
        QCOMPARE(config, distinctRecord());
    }
};

QTEST_MAIN(TestChannelsPage)
#include "tst_channelspage.moc"
