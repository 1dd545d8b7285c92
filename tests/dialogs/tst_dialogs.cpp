// The wait box, the device selection and its login rows.

#include "devicesdialog.h"
#include "loginwidget.h"
#include "waitdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Parses the address from Latin-1 text; login is off unless asked for.
DeviceInfo device(const QString &name, const char *address, bool login = false)
{
    DeviceInfo d;
    d.name = name;
    d.address = QHostAddress(QString::fromLatin1(address));
    d.loginRequired = login;
    return d;
}

// Rows are looked up under the scroll area's contents; the tests take the order findChildren
// returns as the order of rows on screen.
QList<LoginWidget *> rows(DevicesDialog &dialog)
{
    return dialog.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))
        ->findChildren<LoginWidget *>();
}

// Reads the selection label, for example "Selected: [2/5]".
QString counter(DevicesDialog &dialog)
{
    return dialog.findChild<QLabel *>(QStringLiteral("lSelectedItemNumber"))->text();
}

// Warnings Qt prints while it is installed ("QDialog::exec: Recursive call
// detected", say).
class WarningLog
{
public:
    // Remembers the handler that was installed and restores it in the destructor, so messages are
    // logged only while this object lives. s_previous is shared by all instances, so only one
    // should be alive at a time.
    WarningLog() { s_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog() { qInstallMessageHandler(s_previous); }
    // One list for the whole process; it is not cleared on construction, so callers clear it
    // first.
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }

private:
    // Keeps every message except debug and info, then passes each one on to the previous handler
    // so it still reaches the output.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            messages().append(text);
        if (s_previous)
            s_previous(type, context, text);
    }
    static QtMessageHandler s_previous;
};
QtMessageHandler WarningLog::s_previous = nullptr;

// Clicks only when the state differs, so calling it twice with the same value changes nothing; the
// click lands five pixels from the left edge at mid-height, where the tick box is drawn.
void check(LoginWidget *row, bool on)
{
    auto *box = row->findChild<QCheckBox *>(QStringLiteral("cBConnect"));
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void waitAppearance();
    void waitTimeouts_data();
    void waitTimeouts();
    void waitSecondRequestReplacesText();
    void waitHideThenShow();

    void devicesSortedByName();
    void devicesCounterAndCheckAll();
    void devicesSelection();
    void devicesMessage();
    void showPasswordTwice();
};

void TestDialogs::waitAppearance()
{
    QWidget parent;
    parent.setGeometry(100, 100, 500, 400);
    WaitDialog wait(&parent);
    QVERIFY(wait.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(wait.windowModality(), Qt::WindowModal);
    QCOMPARE(wait.windowTitle(), QString("Dialog"));
    QCOMPARE(wait.findChild<QLabel *>("label")->text(), QString("Please Wait"));
    auto *bar = wait.findChild<QProgressBar *>("progressBar");
    // Minimum and maximum both 0 turn the bar into a busy indicator with no progress value.
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 0);
    // Centred on the parent: integer means of its edges (100..599, 100..499).
    QCOMPARE(wait.geometry(), QRect(349 - 150, 299 - 100, 300, 200));

    // Edges 0..1000 and 0..800 put the centre at (500, 400), so the 300×200 box starts at (350,
    // 300); prepareWait re-centres it on the resized parent.
    parent.setGeometry(0, 0, 1001, 801);
    wait.prepareWait("Searching", 0);
    QCOMPARE(wait.geometry(), QRect(500 - 150, 400 - 100, 300, 200));

    // With no parent there is nothing to centre on and the box stays at the origin.
    WaitDialog orphan(nullptr);
    QCOMPARE(orphan.geometry(), QRect(0, 0, 300, 200));
}

void TestDialogs::waitTimeouts_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second"); // -1: no second request
    QTest::addColumn<bool>("closes");
    QTest::newRow("no time-out stays open") << 0 << -1 << false;
    QTest::newRow("time-out closes") << 300 << -1 << true;
    // A second request with 0 stops the time-out armed by the first; the next row shows that a
    // later time-out still arms after 0.
    QTest::newRow("0 after a time-out stops it") << 300 << 0 << false;
    QTest::newRow("a time-out after 0") << 0 << 300 << true;
}

void TestDialogs::waitTimeouts()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, closes);
    WaitDialog wait(nullptr);
    QElapsedTimer clock;
    clock.start();
    wait.prepareWait("Working", first);
    if (second >= 0)
        wait.prepareWait("Working", second);
    wait.show();
    if (closes) {
        // Polls the event loop for up to 10 s for the box to close on its own.
        QTRY_VERIFY_WITH_TIMEOUT(!wait.isVisible(), 10000);
        // 250 rather than 300 leaves slack for timer accuracy while still proving it did not close
        // at once.
        QVERIFY(clock.elapsed() >= 250);
    } else {
        // 900 ms is three times the 300 ms time-out, long enough that a timer still running would
        // have closed the box.
        QTest::qWait(900);
        QVERIFY(wait.isVisible());
        wait.reject();
        QVERIFY(!wait.isVisible());
    }
}

void TestDialogs::waitSecondRequestReplacesText()
{
    WaitDialog wait(nullptr);
    wait.prepareWait("Connecting. Please wait.", 0);
    wait.show();
    // A second request while the box is shown replaces the text and keeps it visible.
    wait.prepareWait("Downloading configurations. Please wait", 0);
    QVERIFY(wait.isVisible());
    QCOMPARE(wait.findChild<QLabel *>("label")->text(),
             QString("Downloading configurations. Please wait"));
}

// The end of one piece of work followed at once by the start of the next, as
// a send and then its check: the box hides and shows again with the new
// text, modal to its window, and showing it never waits for it to close.
void TestDialogs::waitHideThenShow()
{
    QWidget window;
    window.setGeometry(100, 100, 500, 400);
    // The window must be shown and exposed for window modality to make the box the active modal
    // widget.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WaitDialog wait(&window);
    // Cleared before the log is created so warnings from earlier tests cannot fail this one.
    WarningLog::messages().clear();
    const WarningLog log;

    wait.showWait("Sending configuration to 127.0.0.1 [Stage]. Please wait", 0);
    QVERIFY(wait.isVisible());
    QCOMPARE(wait.windowModality(), Qt::WindowModal);
    QCOMPARE(QApplication::activeModalWidget(), &wait);
    wait.reject();
    wait.showWait("Checking the configuration of 127.0.0.1. Please wait", 0);
    QVERIFY(wait.isVisible());
    QCOMPARE(wait.findChild<QLabel *>("label")->text(),
             QString("Checking the configuration of 127.0.0.1. Please wait"));

    // The same two requests queued behind each other, as the worker sends them.
    QMetaObject::invokeMethod(&wait, "reject", Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &wait, [&wait] { wait.showWait("Reconnecting...", 0); }, Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(wait.findChild<QLabel *>("label")->text(), QString("Reconnecting..."),
                              10000);
    // Gives any further queued events time to run before checking the box is still up.
    QTest::qWait(200);
    QVERIFY(wait.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), &wait);

    // Escape closes it, as the end of the work does.
    QTest::keyClick(&wait, Qt::Key_Escape);
    QVERIFY(!wait.isVisible());
    // Any logged warning naming QDialog fails the test and prints itself.
    for (const QString &warning : qAsConst(WarningLog::messages()))
        QVERIFY2(!warning.contains("QDialog"), qPrintable(warning));
}

void TestDialogs::devicesSortedByName()
{
    // The expected order ignores case between "alpha" and "beta", and puts "Alpha" before "alpha".
    DevicesDialog dialog(
        {device("beta", "10.0.0.1"), device("Alpha", "10.0.0.2"), device("alpha", "10.0.0.3")},
        QString());
    QStringList names;
    for (LoginWidget *row : rows(dialog))
        names << row->findChild<QLabel *>("lName")->text();
    QCOMPARE(names, QStringList({"Alpha", "alpha", "beta"}));
    QCOMPARE(rows(dialog).at(0)->findChild<QLabel *>("lIp")->text(), QString("[10.0.0.2]"));
    // No row is checked at first, so the count is 0 of all rows.
    QCOMPARE(counter(dialog), QString("Selected: [0/3]"));
}

void TestDialogs::devicesCounterAndCheckAll()
{
    QList<DeviceInfo> devices;
    // All five share one address, yet each gets its own row.
    for (int i = 1; i <= 5; ++i)
        devices << device(QStringLiteral("d%1").arg(i), "10.0.0.1");
    DevicesDialog dialog(devices, QString());
    dialog.show();
    check(rows(dialog).at(1), true);
    check(rows(dialog).at(3), true);
    QCOMPARE(counter(dialog), QString("Selected: [2/5]"));

    auto *all = dialog.findChild<QCheckBox *>("chBoxAll");
    // Ticking the box checks every row; the count follows each change.
    all->setChecked(true);
    QCOMPARE(counter(dialog), QString("Selected: [5/5]"));
    check(rows(dialog).at(0), false);
    QCOMPARE(counter(dialog), QString("Selected: [4/5]"));
    QVERIFY(all->isChecked()); // the rows do not drive the box
    all->setChecked(false);
    QCOMPARE(counter(dialog), QString("Selected: [0/5]"));
}

void TestDialogs::devicesSelection()
{
    DevicesDialog dialog({device("open", "10.0.0.1"), device("locked", "10.0.0.2", true)},
                         QString());
    dialog.show();
    const auto all = rows(dialog); // locked, open
    // A device without login hides the password field and its show button; one with login shows
    // the field.
    QVERIFY(all.at(1)->findChild<QLineEdit *>("lEPasswd")->isHidden());
    QVERIFY(all.at(1)->findChild<QPushButton *>("pBShowPass")->isHidden());
    QVERIFY(!all.at(0)->findChild<QLineEdit *>("lEPasswd")->isHidden());

    // OK with nothing checked: an empty choice.
    QTest::mouseClick(dialog.findChild<QPushButton *>("pBOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.selectedDevices().isEmpty());

    QTest::keyClicks(all.at(0)->findChild<QLineEdit *>("lEPasswd"), "1234");
    check(all.at(0), true);
    check(all.at(1), true);
    // Pairs come in row order, with the typed password second; the device without login gives an
    // empty password.
    const auto selected = dialog.selectedDevices();
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.at(0).first, all.at(0)->device());
    QCOMPARE(selected.at(0).first.name, QString("locked"));
    QCOMPARE(selected.at(0).second, QString("1234"));
    QCOMPARE(selected.at(1).first.name, QString("open"));
    QCOMPARE(selected.at(1).second, QString());
}

void TestDialogs::devicesMessage()
{
    const QString text("You inserted wrong passwords to those devices. Try another one or cancel.");
    // The message label is shown only when a message is given.
    DevicesDialog warned({device("a", "10.0.0.1", true)}, text);
    warned.show();
    QVERIFY(warned.findChild<QLabel *>("label")->isVisible());
    QCOMPARE(warned.findChild<QLabel *>("label")->text(), text);
    DevicesDialog plain({device("a", "10.0.0.1", true)}, QString());
    plain.show();
    QVERIFY(!plain.findChild<QLabel *>("label")->isVisible());

    // Cancel rejects the dialog.
    QTest::mouseClick(plain.findChild<QPushButton *>("pBCancel"), Qt::LeftButton);
    QCOMPARE(plain.result(), int(QDialog::Rejected));
}

void TestDialogs::showPasswordTwice()
{
    LoginWidget row(device("locked", "10.0.0.2", true));
    row.show();
    auto *edit = row.findChild<QLineEdit *>("lEPasswd");
    auto *button = row.findChild<QPushButton *>("pBShowPass");
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(edit, "4321");
    // Each click switches the echo mode, and the typed text survives both switches.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(row.password(), QString("4321"));
    // The spy starts after typing and toggling, so it counts only setCanconnect, which is expected
    // to check the box and emit exactly once.
    QSignalSpy toggled(&row, &LoginWidget::checkboxToggled);
    row.setCanconnect(true);
    QVERIFY(row.isChecked());
    QCOMPARE(toggled.size(), 1);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
