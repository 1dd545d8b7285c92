// The Settings page driven as a user drives it: combo boxes, spin boxes,
// check boxes and the network fields typed into and left with Enter.

#include "curveeditor.h"
#include "dimmerconfig.h"
#include "settingspage.h"
#include "uiresources.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

using Edit = std::function<void(DimmerConfig &)>;

// A record that differs from a new one in every field the page shows.
DimmerConfig otherRecord()
{
    DimmerConfig config;
    config.ip = QHostAddress(QStringLiteral("192.168.10.20"));
    config.netmask = QHostAddress(QStringLiteral("255.255.255.0"));
    config.gateway = QHostAddress(QStringLiteral("192.168.10.1"));
    config.fancfg = {2, 10, 50};
    config.lcdcfg.active = true;
    config.lcdcfg.saverMin = 42;
    config.lcdcfg.screen = LcdConfig::Menu;
    config.artnet[0] = {1, 2};
    config.artnet[1] = {3, 4};
    config.artnet[2] = {5, 6};
    config.passwords = true;
    config.admin = QStringLiteral("1234");
    config.expert = QStringLiteral("0");
    config.user = QStringLiteral("10000");
    config.nosignalaction = 4;
    config.nosignalscene = 77;
    return config;
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestSettingsPage : public QObject
{
    Q_OBJECT

private:
    // The page under test, built and shown in init and deleted in cleanup, so each test slot
    // starts from a fresh page.
    SettingsPage *page = nullptr;
    // The record whose address the tests hand to the page with setConfig; init resets it to a new
    // record before every test slot. Edits made through the page land here while it is loaded.
    DimmerConfig config;

    // Finds a named child of the page. A missing name stops the whole run with qFatal, because
    // QVERIFY can only be used in functions that return void.
    template <typename T>
    T *widget(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    // Selects a combo box item by its visible text, as a user picks it. A text not in the list
    // fails the running test, and this helper returns before changing the box.
    void chooseText(const QString &name, const QString &text)
    {
        QComboBox *box = widget<QComboBox>(name);
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
    }
    // Replaces the field's text by typing, without leaving it.
    void typeInto(QLineEdit *field, const QString &text)
    {
        // The field gets focus first; Ctrl+A selects all of its text and Backspace clears it, so
        // the typed text replaces the old text. No Return is sent, so the text is not committed.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // A click on the box itself, where a user clicks (a check box that
    // stretches over a row takes clicks only on its box and text).
    static void clickCheckBox(QCheckBox *check)
    {
        // The point is 8 pixels in from the left edge, at half the check box's height.
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(8, check->height() / 2));
    }
    // Reads the dynamic property "invalid" that the page sets on an address field. An unset
    // property converts to false, so a field the page never marked reads as valid.
    static bool markedInvalid(const QLineEdit *field)
    {
        return field->property("invalid").toBool();
    }

private slots:
    // Runs once, before the first test slot. Qt code that reads the organization and application
    // names, such as QSettings, then sees the test's own names.
    void initTestCase()
    {
        initUiResources();
        QCoreApplication::setOrganizationName(QStringLiteral("KVD-test"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_settingspage"));
    }

    // Runs before every test slot. The window must be exposed before the tests click check boxes
    // at pixel positions or ask isVisible, because neither works on a hidden window.
    void init()
    {
        config = DimmerConfig();
        page = new SettingsPage;
        page->resize(600, 650);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
    }

    // A stored value the control cannot show is marked, named in the tool
    // tip, and kept until the user changes the control.
    void outOfRangeValuesMarked_data()
    {
        // Each row names a spin box and a store function that puts a value the box cannot show
        // into a new record. The row also gives that value as text, a value to set afterwards, and
        // the record the store must hold once that value is set.
        QTest::addColumn<QString>("control");
        QTest::addColumn<Edit>("store");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("typed");
        QTest::addColumn<Edit>("expected"); // the record after the user's change
        QTest::newRow("fan maximum 80")
            << "sBMaxFan" << Edit([](DimmerConfig &c) { c.fancfg.max = 80; }) << "80" << 50
            << Edit([](DimmerConfig &c) { c.fancfg.max = 50; });
        QTest::newRow("fan minimum 45")
            << "sBMinFan" << Edit([](DimmerConfig &c) { c.fancfg.min = 45; }) << "45" << 10
            << Edit([](DimmerConfig &c) { c.fancfg.min = 10; });
        QTest::newRow("password 20000") << "sBAdminPass" << Edit([](DimmerConfig &c) {
            c.passwords = true;
            c.admin = QStringLiteral("20000");
        }) << "20000" << 42 << Edit([](DimmerConfig &c) {
            c.passwords = true;
            c.admin = QStringLiteral("42");
        });
        QTest::newRow("saver 200 minutes") << "sBSaverMin" << Edit([](DimmerConfig &c) {
            c.lcdcfg.active = true;
            c.lcdcfg.saverMin = 200;
        }) << "200" << 7 << Edit([](DimmerConfig &c) {
            c.lcdcfg.active = true;
            c.lcdcfg.saverMin = 7;
        });
        QTest::newRow("subnet 20")
            << "sBUniBSubnet" << Edit([](DimmerConfig &c) { c.artnet[1].subnet = 20; }) << "20" << 3
            << Edit([](DimmerConfig &c) { c.artnet[1].subnet = 3; });
    }

    // A new record is given the one out-of-range value, and the page is loaded with it. The spin
    // box must then carry the outOfRange property, and its tool tip must name the stored value and
    // the box's minimum and maximum.
    void outOfRangeValuesMarked()
    {
        QFETCH(QString, control);
        QFETCH(Edit, store);
        QFETCH(QString, stored);
        QFETCH(int, typed);
        QFETCH(Edit, expected);
        store(config);
        // A copy made before loading, to prove later that showing the value wrote nothing back.
        const DimmerConfig loaded = config;
        page->setConfig(&config);
        auto *box = widget<QSpinBox>(control);
        QVERIFY(box->property("outOfRange").toBool());
        const QString tip = box->toolTip();
        QVERIFY2(tip.contains(stored) && tip.contains(QString::number(box->minimum())) &&
                     tip.contains(QString::number(box->maximum())),
                 qPrintable(tip));
        // Showing it stored nothing; the other controls carry no mark.
        QVERIFY(config == loaded);
        // Only the spin box named in the row may be marked; each other spin box on the page is
        // checked by name.
        for (QSpinBox *other : page->findChildren<QSpinBox *>()) {
            if (other != box)
                QVERIFY2(!other->property("outOfRange").toBool(), qPrintable(other->objectName()));
        }

        // Setting an in-range value clears the mark and writes it. The expected record is a new
        // record with only the row's change, so no other field may have moved.
        box->setValue(typed);
        QVERIFY(!box->property("outOfRange").toBool());
        DimmerConfig want = DimmerConfig();
        expected(want);
        QVERIFY(config == want);

        // Another record in range clears nothing it should not, and back again.
        DimmerConfig plain;
        // A new record holds no out-of-range value, so loading it must clear the mark. Loading a
        // copy of the first record must set the mark again.
        page->setConfig(&plain);
        QVERIFY(!box->property("outOfRange").toBool());
        DimmerConfig again = loaded;
        page->setConfig(&again);
        QVERIFY(box->property("outOfRange").toBool());
        // Detaches the page from the local records plain and again before they go out of scope.
        page->setConfig(nullptr);
    }

    // Runs after every test slot, including failed ones, so no page survives into the next test.
    void cleanup()
    {
        delete page;
        page = nullptr;
    }

    // No setConfig call has been made, so the controls show the form's own starting values. The
    // scene box is hidden and the screen saver and password controls are disabled.
    void formBeforeAnyRecord()
    {
        QCOMPARE(widget<QComboBox>("cBFanMode")->currentText(), QStringLiteral("PROPORTIONAL"));
        QCOMPARE(widget<QSpinBox>("sBMinFan")->value(), 20);
        QCOMPARE(widget<QSpinBox>("sBMaxFan")->value(), 60);
        QVERIFY(!widget<QCheckBox>("cBScreenSaver")->isChecked());
        QVERIFY(!widget<QSpinBox>("sBSaverMin")->isEnabled());
        QVERIFY(!widget<QComboBox>("cBStartScreen")->isEnabled());
        QCOMPARE(widget<QSpinBox>("sBAdminPass")->value(), 5937);
        QCOMPARE(widget<QSpinBox>("sBExpertPass")->value(), 7152);
        QCOMPARE(widget<QSpinBox>("sBUserPass")->value(), 8264);
        // The password labels are disabled along with their boxes while the passwords check box is
        // off.
        for (const char *label : {"lblAdminPass", "lblExpertPass", "lblUserPass"})
            QVERIFY(!widget<QLabel>(label)->isEnabled());
        // A universe label shows subnet × 16 + port + 1 in brackets. Subnet 0 and port 0 give (1).
        for (const char *label : {"lUniA", "lUniB", "lUniC"})
            QCOMPARE(widget<QLabel>(label)->text(), QStringLiteral("(1)"));
        QVERIFY(widget<QSpinBox>("sBNoSignalScene")->isHidden());
        QVERIFY(widget<QComboBox>("cBNoSignal")->minimumWidth() >= 160);
        QVERIFY(widget<CurveEditor>("curveEditor"));

        // The start screen items are compared in order, in full.
        QStringList screens;
        for (int i = 0; i < widget<QComboBox>("cBStartScreen")->count(); ++i)
            screens << widget<QComboBox>("cBStartScreen")->itemText(i);
        QCOMPARE(screens,
                 QStringList({"Info", "Login", "Menu", "Programming", "Settings", "Start"}));

        // Nothing behind the page: controls move, nothing is written anywhere.
        widget<QSpinBox>("sBUniBSubnet")->setValue(2);
        // Subnet 2 with port 0 gives 2 × 16 + 0 + 1 = 33. The label follows the spin box even with
        // no record behind the page, and the member record stays a new record.
        QCOMPARE(widget<QLabel>("lUniB")->text(), QStringLiteral("(33)"));
        QCOMPARE(config, DimmerConfig());
    }

    // Loads the record that differs from a new one everywhere and checks that every control shows
    // it. Then a new record is loaded, to check that every control moves back.
    void fillShowsRecord()
    {
        config = otherRecord();
        page->setConfig(&config);

        QCOMPARE(widget<QLineEdit>("lEIp")->text(), QStringLiteral("192.168.10.20"));
        QCOMPARE(widget<QLineEdit>("lEMask")->text(), QStringLiteral("255.255.255.0"));
        QCOMPARE(widget<QLineEdit>("lEGateway")->text(), QStringLiteral("192.168.10.1"));
        // Valid addresses loaded from a record leave the fields unmarked.
        for (const char *field : {"lEIp", "lEMask", "lEGateway"})
            QVERIFY(!markedInvalid(widget<QLineEdit>(field)));
        // The fan mode value 2 shows as HYSTYSTERESIS, and the minimum and maximum follow as 10
        // and 50.
        QCOMPARE(widget<QComboBox>("cBFanMode")->currentText(), QStringLiteral("HYSTYSTERESIS"));
        QCOMPARE(widget<QSpinBox>("sBMinFan")->value(), 10);
        QCOMPARE(widget<QSpinBox>("sBMaxFan")->value(), 50);
        QVERIFY(widget<QCheckBox>("cBScreenSaver")->isChecked());
        QVERIFY(widget<QSpinBox>("sBSaverMin")->isEnabled());
        QVERIFY(widget<QComboBox>("cBStartScreen")->isEnabled());
        QCOMPARE(widget<QSpinBox>("sBSaverMin")->value(), 42);
        QCOMPARE(widget<QComboBox>("cBStartScreen")->currentText(), QStringLiteral("Menu"));
        QCOMPARE(widget<QSpinBox>("sBUniASubnet")->value(), 1);
        QCOMPARE(widget<QSpinBox>("sBUniAPort")->value(), 2);
        // Universe labels for A {1,2}, B {3,4} and C {5,6}: 1×16+2+1 = 19, 3×16+4+1 = 53 and
        // 5×16+6+1 = 87.
        QCOMPARE(widget<QLabel>("lUniA")->text(), QStringLiteral("(19)"));
        QCOMPARE(widget<QLabel>("lUniB")->text(), QStringLiteral("(53)"));
        QCOMPARE(widget<QLabel>("lUniC")->text(), QStringLiteral("(87)"));
        QVERIFY(widget<QCheckBox>("cBUsePasswords")->isChecked());
        for (const char *box : {"sBAdminPass", "sBExpertPass", "sBUserPass"})
            QVERIFY(widget<QSpinBox>(box)->isEnabled());
        QCOMPARE(widget<QSpinBox>("sBAdminPass")->value(), 1234);
        QCOMPARE(widget<QSpinBox>("sBExpertPass")->value(), 0);
        QCOMPARE(widget<QSpinBox>("sBUserPass")->value(), 10000);
        // Action 4 shows as SCENE and reveals the scene box with its stored 77.
        QCOMPARE(widget<QComboBox>("cBNoSignal")->currentText(), QStringLiteral("SCENE"));
        QVERIFY(!widget<QSpinBox>("sBNoSignalScene")->isHidden());
        QCOMPARE(widget<QSpinBox>("sBNoSignalScene")->value(), 77);

        // Back to a new record: every control follows.
        DimmerConfig fresh;
        // The new record switches the screen saver and passwords off, so their boxes become
        // disabled. The no-signal action goes back to OFF, which hides the scene box again.
        page->setConfig(&fresh);
        QCOMPARE(widget<QComboBox>("cBFanMode")->currentText(), QStringLiteral("PROPORTIONAL"));
        QCOMPARE(widget<QComboBox>("cBStartScreen")->currentText(), QStringLiteral("Start"));
        QVERIFY(!widget<QSpinBox>("sBSaverMin")->isEnabled());
        QVERIFY(!widget<QSpinBox>("sBAdminPass")->isEnabled());
        QCOMPARE(widget<QComboBox>("cBNoSignal")->currentText(), QStringLiteral("OFF"));
        QVERIFY(widget<QSpinBox>("sBNoSignalScene")->isHidden());
        // The IP field shows the new record's own default address.
        QCOMPARE(widget<QLineEdit>("lEIp")->text(), QStringLiteral("2.0.0.2"));
    }

    void fillingNeverWritesBack_data()
    {
        // Each row is a record that loading must leave unchanged. The last row holds values the
        // controls cannot show: an empty password, a null IP, an IPv6 netmask, and numbers outside
        // the boxes' ranges.
        QTest::addColumn<DimmerConfig>("record");
        QTest::newRow("new record") << DimmerConfig();
        QTest::newRow("every field changed") << otherRecord();
        // Values the controls cannot show: the control is clamped or left
        // empty, the record keeps them.
        DimmerConfig odd = otherRecord();
        // The fields are in the order mode, min, max, as fillShowsRecord reads {2, 10, 50}. Here
        // min 99 lies above max 5.
        odd.fancfg = {0, 99, 5};
        odd.lcdcfg.saverMin = 0;
        odd.lcdcfg.screen = 5;
        odd.artnet[0] = {20, 31};
        odd.admin = QStringLiteral("abc");
        odd.expert = QStringLiteral("0042");
        odd.user = QString();
        odd.nosignalaction = 9;
        odd.nosignalscene = 0;
        odd.ip = QHostAddress();
        odd.netmask = QHostAddress(QStringLiteral("::1"));
        QTest::newRow("values out of range") << odd;
    }

    // The page switches records, is refilled, is detached and is loaded again. None of these steps
    // may write to the record.
    void fillingNeverWritesBack()
    {
        QFETCH(DimmerConfig, record);
        config = record;
        const DimmerConfig before = config;
        // Differs from the "every field changed" row in the no-signal action as well (3 against
        // 4). Loading that row after this one therefore moves the no-signal combo box too.
        DimmerConfig other = otherRecord();
        other.nosignalaction = 3;

        // Switching from another record and refilling would change control values and fire their
        // change signals. The final comparison proves those signals do not store into the record
        // while it is being filled.
        page->setConfig(&other);
        page->setConfig(&config);
        page->fillSettings();
        page->setConfig(nullptr);
        page->setConfig(&config);
        page->fillSettings();
        QVERIFY(config == before);
        // Runs only for rows whose record holds fan mode 3, which must show as PROPORTIONAL.
        if (record.fancfg.mode == 3)
            QCOMPARE(widget<QComboBox>("cBFanMode")->currentText(), QStringLiteral("PROPORTIONAL"));
    }

    void editWritesOneField_data()
    {
        // Each row names one control, the value a user gives it and a function applying the
        // matching change to a copy of the loaded record. Comparing whole records proves that only
        // that field changed.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<Edit>("edit"); // what the record must look like afterwards

        QTest::newRow("fan mode ON")
            << "cBFanMode" << QVariant("ON") << Edit([](DimmerConfig &c) { c.fancfg.mode = 1; });
        QTest::newRow("fan mode HYSTYSTERESIS") << "cBFanMode" << QVariant("HYSTYSTERESIS")
                                                << Edit([](DimmerConfig &c) { c.fancfg.mode = 2; });
        QTest::newRow("fan min 0")
            << "sBMinFan" << QVariant(0) << Edit([](DimmerConfig &c) { c.fancfg.min = 0; });
        QTest::newRow("fan min above max")
            << "sBMinFan" << QVariant(40) << Edit([](DimmerConfig &c) { c.fancfg.min = 40; });
        QTest::newRow("fan max 65")
            << "sBMaxFan" << QVariant(65) << Edit([](DimmerConfig &c) { c.fancfg.max = 65; });
        QTest::newRow("screensaver off") << "cBScreenSaver" << QVariant(false)
                                         << Edit([](DimmerConfig &c) { c.lcdcfg.active = false; });
        QTest::newRow("saver minutes") << "sBSaverMin" << QVariant(100)
                                       << Edit([](DimmerConfig &c) { c.lcdcfg.saverMin = 100; });
        // The start screen text maps to a stored number: Programming gives 21 and Start gives 0.
        QTest::newRow("start screen Programming")
            << "cBStartScreen" << QVariant("Programming")
            << Edit([](DimmerConfig &c) { c.lcdcfg.screen = 21; });
        QTest::newRow("start screen Start") << "cBStartScreen" << QVariant("Start")
                                            << Edit([](DimmerConfig &c) { c.lcdcfg.screen = 0; });
        QTest::newRow("ip") << "lEIp" << QVariant("10.1.2.3")
                            << Edit([](DimmerConfig &c) { c.ip = QHostAddress("10.1.2.3"); });
        QTest::newRow("mask") << "lEMask" << QVariant("255.255.0.0") << Edit([](DimmerConfig &c) {
            c.netmask = QHostAddress("255.255.0.0");
        });
        QTest::newRow("gateway") << "lEGateway" << QVariant("192.168.10.254")
                                 << Edit([](DimmerConfig &c) {
                                        c.gateway = QHostAddress("192.168.10.254");
                                    });
        // An address that does not parse is stored as the null address once Return is pressed.
        QTest::newRow("ip octet above 255") << "lEIp" << QVariant("192.168.1.256")
                                            << Edit([](DimmerConfig &c) { c.ip = QHostAddress(); });
        QTest::newRow("gateway not an address")
            << "lEGateway" << QVariant("router")
            << Edit([](DimmerConfig &c) { c.gateway = QHostAddress(); });
        QTest::newRow("passwords off") << "cBUsePasswords" << QVariant(false)
                                       << Edit([](DimmerConfig &c) { c.passwords = false; });
        QTest::newRow("admin 7") << "sBAdminPass" << QVariant(7)
                                 << Edit([](DimmerConfig &c) { c.admin = QStringLiteral("7"); });
        QTest::newRow("expert 10000")
            << "sBExpertPass" << QVariant(10000)
            << Edit([](DimmerConfig &c) { c.expert = QStringLiteral("10000"); });
        QTest::newRow("user 0") << "sBUserPass" << QVariant(0)
                                << Edit([](DimmerConfig &c) { c.user = QStringLiteral("0"); });
        // No-signal texts map to actions: HOLD is 3, ON is 0, and SCENE is 4 elsewhere in this
        // class.
        QTest::newRow("no signal HOLD") << "cBNoSignal" << QVariant("HOLD")
                                        << Edit([](DimmerConfig &c) { c.nosignalaction = 3; });
        QTest::newRow("no signal ON") << "cBNoSignal" << QVariant("ON")
                                      << Edit([](DimmerConfig &c) { c.nosignalaction = 0; });
        QTest::newRow("no signal scene 128")
            << "sBNoSignalScene" << QVariant(128)
            << Edit([](DimmerConfig &c) { c.nosignalscene = 128; });
        // Setting one universe spin box changes only that half of the entry. Port 15 keeps A's
        // subnet 1, and subnet 0 keeps C's port 6.
        QTest::newRow("universe A port")
            << "sBUniAPort" << QVariant(15) << Edit([](DimmerConfig &c) {
                   c.artnet[0] = {1, 15};
               });
        QTest::newRow("universe C subnet")
            << "sBUniCSubnet" << QVariant(0) << Edit([](DimmerConfig &c) {
                   c.artnet[2] = {0, 6};
               });
    }

    // Loads the record that differs from a new one everywhere, then gives the named control its
    // input the way its type takes input. The whole record must then equal the loaded one with
    // only the row's change.
    void editWritesOneField()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, input);
        QFETCH(Edit, edit);

        config = otherRecord();
        page->setConfig(&config);
        DimmerConfig expected = config;
        edit(expected);

        QWidget *target = page->findChild<QWidget *>(control);
        QVERIFY(target);
        // The order matters only when a widget matches more than one cast; these four Qt classes
        // are unrelated, so at most one branch applies.
        if (auto *spin = qobject_cast<QSpinBox *>(target)) {
            spin->setValue(input.toInt());
        } else if (qobject_cast<QComboBox *>(target)) {
            chooseText(control, input.toString());
        } else if (auto *check = qobject_cast<QCheckBox *>(target)) {
            // A check box is toggled by one click, so the row's target state must be the opposite
            // of what the box shows now.
            QCOMPARE(check->isChecked(), !input.toBool());
            clickCheckBox(check);
        } else if (auto *line = qobject_cast<QLineEdit *>(target)) {
            // The field is typed into, then committed with Return; the record changes only at
            // Return.
            typeInto(line, input.toString());
            QTest::keyClick(line, Qt::Key_Return);
        } else {
            QFAIL("unhandled control");
        }
        QVERIFY(config == expected);
    }

    void universes_data()
    {
        // entry picks universe A, B or C (0 to 2). label is subnet × 16 + port + 1, e.g. subnet 2,
        // port 5 gives 32 + 5 + 1 = 38, and 15/15 gives 256.
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("subnet");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("label");
        QTest::newRow("A first universe") << 0 << 0 << 0 << "(1)";
        QTest::newRow("B 2/5") << 1 << 2 << 5 << "(38)";
        QTest::newRow("C last universe") << 2 << 15 << 15 << "(256)";
        QTest::newRow("A subnet only") << 0 << 1 << 0 << "(17)";
    }

    void universes()
    {
        QFETCH(int, entry);
        QFETCH(int, subnet);
        QFETCH(int, port);
        QFETCH(QString, label);
        // 'A' + entry gives the letter used in the widget names, e.g. entry 1 gives "sBUniBSubnet"
        // and "lUniB".
        const QString row = QString(QChar('A' + entry));

        page->setConfig(&config);
        DimmerConfig expected = config;
        expected.artnet[entry] = {quint8(subnet), quint8(port)};

        widget<QSpinBox>("sBUni" + row + "Subnet")->setValue(subnet);
        widget<QSpinBox>("sBUni" + row + "Port")->setValue(port);
        QCOMPARE(widget<QLabel>("lUni" + row)->text(), label);
        QVERIFY(config == expected);

        // The label also follows a record loaded later.
        DimmerConfig fresh;
        // Loading another record and then this one again must rebuild the label from the stored
        // pair alone.
        page->setConfig(&fresh);
        page->setConfig(&config);
        QCOMPARE(widget<QLabel>("lUni" + row)->text(), label);
    }

    // Starts from a new record, in which passwords are off and the three password boxes are
    // disabled.
    void passwords()
    {
        page->setConfig(&config);
        QCheckBox *use = widget<QCheckBox>("cBUsePasswords");
        const QStringList boxes{"sBAdminPass", "sBExpertPass", "sBUserPass"};

        clickCheckBox(use);
        QVERIFY(config.passwords);
        for (const QString &box : boxes)
            QVERIFY(widget<QSpinBox>(box)->isEnabled());

        // Typed as a user types: the stored text has no leading zeros.
        QSpinBox *admin = widget<QSpinBox>("sBAdminPass");
        // Ctrl+A selects the box's text so that the typed digits replace it. "007" is stored as
        // "7" because the value is written as a number, not as the typed text.
        admin->setFocus();
        QTest::keyClick(admin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(admin, QStringLiteral("007"));
        QCOMPARE(config.admin, QStringLiteral("7"));

        // Switching passwords off disables the boxes, but the stored texts stay. Expert and user
        // keep the new record's values, which the unfilled form also shows.
        clickCheckBox(use);
        QVERIFY(!config.passwords);
        for (const QString &box : boxes)
            QVERIFY(!widget<QSpinBox>(box)->isEnabled());
        QCOMPARE(config.admin, QStringLiteral("7"));
        QCOMPARE(config.expert, QStringLiteral("7152"));
        QCOMPARE(config.user, QStringLiteral("8264"));
    }

    // The scene box is shown only while the no-signal action is SCENE.
    void noSignalScene()
    {
        page->setConfig(&config);
        QSpinBox *scene = widget<QSpinBox>("sBNoSignalScene");
        QVERIFY(scene->isHidden());
        chooseText("cBNoSignal", QStringLiteral("SCENE"));
        QVERIFY(scene->isVisible());
        QCOMPARE(config.nosignalaction, quint8(4));
        scene->setValue(12);
        QCOMPARE(config.nosignalscene, quint8(12));
        // Choosing another action hides the scene box but keeps the stored scene number.
        chooseText("cBNoSignal", QStringLiteral("HOLD"));
        QVERIFY(scene->isHidden());
        QCOMPARE(config.nosignalscene, quint8(12));

        // The other record holds action 4 and scene 77, so loading it shows the box with that
        // value.
        DimmerConfig withScene = otherRecord();
        page->setConfig(&withScene);
        QVERIFY(scene->isVisible());
        QCOMPARE(scene->value(), 77);
    }

    // A new record has the screen saver off, so the first click switches it on. The minutes box
    // and start screen box are enabled and disabled together with it.
    void screenSaverEnablesItsControls()
    {
        page->setConfig(&config);
        clickCheckBox(widget<QCheckBox>("cBScreenSaver"));
        QVERIFY(config.lcdcfg.active);
        QVERIFY(widget<QSpinBox>("sBSaverMin")->isEnabled());
        QVERIFY(widget<QComboBox>("cBStartScreen")->isEnabled());
        clickCheckBox(widget<QCheckBox>("cBScreenSaver"));
        QVERIFY(!config.lcdcfg.active);
        QVERIFY(!widget<QSpinBox>("sBSaverMin")->isEnabled());
        QVERIFY(!widget<QComboBox>("cBStartScreen")->isEnabled());
    }

    void addressFields_data()
    {
        // valid says whether the text is a valid entry for that field. stored is what the record
        // must hold after Return.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("stored"); // empty: the null address

        QTest::newRow("ip") << "lEIp"
                            << "192.168.1.20" << true << "192.168.1.20";
        QTest::newRow("ip octet above 255") << "lEIp"
                                            << "192.168.1.256" << false << "";
        QTest::newRow("ip shorthand") << "lEIp"
                                      << "192.168.1" << false << "";
        QTest::newRow("ip leading zero") << "lEIp"
                                         << "192.168.01.2" << false << "";
        QTest::newRow("ip IPv6") << "lEIp"
                                 << "::1" << false << "";
        QTest::newRow("ip empty") << "lEIp"
                                  << "" << false << "";
        QTest::newRow("mask") << "lEMask"
                              << "255.255.252.0" << true << "255.255.252.0";
        // A netmask with a hole is still an IPv4 address, so it is stored even though the field
        // stays marked invalid.
        QTest::newRow("mask with a hole") << "lEMask"
                                          << "255.0.255.0" << false << "255.0.255.0";
        QTest::newRow("mask text") << "lEMask"
                                   << "class C" << false << "";
        QTest::newRow("gateway") << "lEGateway"
                                 << "10.0.0.1" << true << "10.0.0.1";
        // A leading space makes the text invalid, so nothing but the null address is stored.
        QTest::newRow("gateway with spaces") << "lEGateway"
                                             << " 10.0.0.1" << false << "";
    }

    // For each row, text is typed into the named address field. The invalid mark and the tool tip
    // must follow the text while the record stays unchanged.
    void addressFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, stored);

        config = otherRecord();
        page->setConfig(&config);
        QLineEdit *edit = widget<QLineEdit>(field);
        QVERIFY(!markedInvalid(edit));

        // While typing, the mark follows the text; the record is untouched.
        const DimmerConfig before = config;
        // The tool tip before typing. It must come back unchanged for a valid text, and it must
        // differ while the text is marked invalid.
        const QString help = edit->toolTip();
        typeInto(edit, text);
        QCOMPARE(markedInvalid(edit), !valid);
        QCOMPARE(edit->toolTip() == help, valid);
        QVERIFY(config == before);

        // Return commits the text to the record field that matches the field name.
        QTest::keyClick(edit, Qt::Key_Return);
        const QHostAddress expected = stored.isEmpty() ? QHostAddress() : QHostAddress(stored);
        const QHostAddress actual = field == "lEIp"     ? config.ip
                                    : field == "lEMask" ? config.netmask
                                                        : config.gateway;
        QCOMPARE(actual, expected);
        // The typed text stays in view (marked) until the page is filled again.
        QCOMPARE(edit->text(), text);

        // Refilling replaces the typed text with the stored address, and a null address shows as
        // an empty field. An empty field or a netmask with a hole stays marked invalid.
        page->fillSettings();
        QCOMPARE(edit->text(), stored);
        QCOMPARE(markedInvalid(edit), !valid);
    }

    // The curves group must write into whichever record the page holds now, not into one loaded
    // earlier.
    void curvesGroupEditsTheSameRecord()
    {
        // Selects the CurveUser2 row, point index 4, sets Y to 90 and clicks Set, as a user does.
        auto raisePoint = [this] {
            widget<QListWidget>("lWCurveType")->setCurrentRow(ChannelConfig::CurveUser2);
            widget<QComboBox>("cBPoint")->setCurrentIndex(4);
            widget<QSpinBox>("sBPointY")->setValue(90);
            QTest::mouseClick(widget<QPushButton>("pBSetPoint"), Qt::LeftButton);
        };
        DimmerConfig first;
        DimmerConfig second;
        // Loading second after first must move the curves group to second. After the edit, first
        // still equals a new record.
        page->setConfig(&first);
        page->setConfig(&second);
        raisePoint();
        QVERIFY(second.curves.at(ChannelConfig::CurveUser2) !=
                first.curves.at(ChannelConfig::CurveUser2));
        QVERIFY(first == DimmerConfig());

        // No record behind the page: the curves group writes nowhere either.
        const DimmerConfig kept = second;
        // With no record loaded, the same edit must leave both records as they were.
        page->setConfig(nullptr);
        raisePoint();
        QVERIFY(second == kept);
        QVERIFY(first == DimmerConfig());
    }

    void polishTexts()
    {
        // The translator is installed only while polishPage is built. The test therefore checks
        // that texts set at construction keep the Polish wording after it is removed.
        QTranslator polish;
        QVERIFY(polish.load("polish.qm", ":/translations", QString(), QString()));
        QCoreApplication::installTranslator(&polish);
        SettingsPage polishPage;
        QCoreApplication::removeTranslator(&polish);
        polishPage.setConfig(&config);

        QCOMPARE(polishPage.findChild<QGroupBox *>("gBFan")->title(), QString("Wentylator"));
        QCOMPARE(polishPage.findChild<QCheckBox *>("cBUsePasswords")->text(),
                 QString::fromUtf8("Używaj haseł"));
        // Index 4 is the SCENE action, shown here as SCENA.
        auto *action = polishPage.findChild<QComboBox *>("cBNoSignal");
        QCOMPARE(action->itemText(4), QString("SCENA"));
        // The scene box follows the action, whatever its text in this language.
        action->setCurrentIndex(4);
        QVERIFY(!polishPage.findChild<QSpinBox *>("sBNoSignalScene")->isHidden());
        QCOMPARE(config.nosignalaction, quint8(4));
        // Start screens are the dimmer's own names, the same in every language.
        QCOMPARE(polishPage.findChild<QComboBox *>("cBStartScreen")->itemText(0), QString("Info"));
    }

    // The ipChanged signal is emitted once on Return and not during typing.
    void leavingTheIpFieldAnnouncesIt()
    {
        page->setConfig(&config);
        // Records each ipChanged emission so the test can count them before and after Return.
        QSignalSpy spy(page, &SettingsPage::ipChanged);
        QLineEdit *ip = widget<QLineEdit>("lEIp");
        typeInto(ip, QStringLiteral("10.9.8.7"));
        QCOMPARE(spy.count(), 0);
        QTest::keyClick(ip, Qt::Key_Return);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(config.ip, QHostAddress(QStringLiteral("10.9.8.7")));
        // The record of the entry: the address the dimmer is reached at stays.
        QCOMPARE(config.address, DimmerConfig().address);
    }
};

// Creates the application object and runs each private slot of the class as a test, with init and
// cleanup around each one.
QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
