// The window's wait box against a real zq707-sim dimmer on loopback: after a
// send, the box comes back at once for the read-back and says so.
// Addresses: 127.0.125.0/24.

#include "appsetup.h"
#include "comparedialog.h"
#include "connectionmanager.h"
#include "loginwidget.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "simprocess.h"
#include "waitdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr int NetTimeoutMs = 60000;

// Warnings Qt prints while it is installed (a refused recursive exec(), say).
QStringList s_warnings;
QtMessageHandler s_previousHandler = nullptr;

void captureWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        s_warnings.append(text);
    if (s_previousHandler)
        s_previousHandler(type, context, text);
}

} // namespace

#define WAIT_FOR_BOXES(answerer)                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((answerer).done(), qPrintable((answerer).report()), NetTimeoutMs);   \
    QVERIFY2((answerer).errors().isEmpty(), qPrintable((answerer).report()))

class TestMainWindowWaitBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void checkAfterSendIsShown();
};

void TestMainWindowWaitBox::initTestCase()
{
    AppSetup::configureApplication(*qApp);
    QSettings().clear();
    s_previousHandler = qInstallMessageHandler(captureWarning);
}

void TestMainWindowWaitBox::cleanupTestCase()
{
    qInstallMessageHandler(s_previousHandler);
}

// The send's box closes and the check's box opens straight after it, in
// one go of the worker's signals; the user sees "Checking the configuration
// …" until the check is done.
void TestMainWindowWaitBox::checkAfterSendIsShown()
{
    QTemporaryDir dir(QDir::tempPath() + "/zq707-waitbox-XXXXXX");
    QVERIFY(dir.isValid());
    SimProcess sim;
    // Slow answers keep the check on screen long enough to be seen.
    QVERIFY2(sim.start({"--address", "127.0.125.1", "--name", "Checked", "--answer-delay-ms", "20",
                        "--state", dir.filePath("checked")}),
             qPrintable(sim.log()));
    qputenv(ConnectionManager::DiscoveryAddressesVariable, "127.0.125.1");
    QSettings().setValue(QStringLiteral("compareBeforeSending"), true);

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *wait = window.findChild<WaitDialog *>();
    QVERIFY(wait);
    auto *dimmers = window.findChild<QListWidget *>(QStringLiteral("lWDimmers"));
    ModalAnswerer answerer;
    answerer.expect("Devices", "", [](QWidget *box) {
        box->findChild<QCheckBox *>(QStringLiteral("chBoxAll"))->setChecked(true);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBOk")), Qt::LeftButton);
    });
    answerer.expect("Get configs", "Would you like to get configs from devices?",
                    ModalAnswerer::press(QMessageBox::Yes));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QTRY_COMPARE_WITH_TIMEOUT(dimmers->count(), 1, NetTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!wait->isVisible(), NetTimeoutMs);

    dimmers->setCurrentRow(0);
    auto *fan = window.findChild<QSpinBox *>(QStringLiteral("sBMaxFan"));
    fan->setValue(fan->value() == 50 ? 51 : 50);

    // What the box says whenever it is on screen, as the user would read it.
    QStringList shown;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, wait, [&] {
        const QString text = wait->findChild<QLabel *>(QStringLiteral("label"))->text();
        if (wait->isVisible() && (shown.isEmpty() || shown.last() != text))
            shown.append(text);
    });
    watch.start();
    s_warnings.clear();
    answerer.expect("Compare before sending", QString(), [](QWidget *box) {
        QVERIFY(qobject_cast<CompareDialog *>(box));
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBSend")), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pBSendConfig")),
                      Qt::LeftButton);
    WAIT_FOR_BOXES(answerer);
    const QString checking("Checking the configuration of 127.0.125.1. Please wait");
    QTRY_VERIFY2_WITH_TIMEOUT(shown.contains(checking), qPrintable(shown.join(" | ")),
                              NetTimeoutMs);
    QCOMPARE(wait->windowModality(), Qt::WindowModal);
    QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->currentMessage(),
                              QString("Checked: configuration sent and checked."), NetTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!wait->isVisible(), NetTimeoutMs);
    watch.stop();
    // The send's own box came first, and nothing followed the check's.
    QCOMPARE(shown.last(), checking);
    const int sending = shown.indexOf(
        QRegularExpression(R"(Sending configuration to 127\.0\.125\.1 \[Checked\]\. Please wait)"));
    QVERIFY2(sending >= 0 && sending < shown.indexOf(checking), qPrintable(shown.join(" | ")));
    for (const QString &warning : qAsConst(s_warnings))
        QVERIFY2(!warning.contains("Recursive call"), qPrintable(warning));
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

QTEST_MAIN(TestMainWindowWaitBox)
#include "tst_mainwindowwaitbox.moc"
