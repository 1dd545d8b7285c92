// The main window against dimmers that misbehave: a download of a dimmer that
// reboots in the middle gives an error box naming it and its step, and no
// entry; a protected dimmer that does not answer the log-in (or answers it
// with something else) gives its connection error, not the password dialog.
// Addresses: 127.0.123.0/24.

#include "appsetup.h"
#include "connectionmanager.h"
#include "dimmerconfig.h"
#include "loginwidget.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "simprocess.h"
#include "waitdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int BoxTimeoutMs = 60000;

// The device selection answered: every row checked, `password` typed where
// one is asked for, OK pressed; a message above the rows is a problem.
ModalAnswerer::Action selectAll(const QString &password, QStringList *problems)
{
    return [=](QWidget *box) {
        auto *label = box->findChild<QLabel *>(QStringLiteral("label"));
        if (label && !label->isHidden() && !label->text().isEmpty())
            problems->append(QStringLiteral("message \"%1\"").arg(label->text()));
        box->findChild<QCheckBox *>(QStringLiteral("chBoxAll"))->setChecked(true);
        for (LoginWidget *row : box->findChildren<LoginWidget *>()) {
            if (auto *edit = row->findChild<QLineEdit *>(QStringLiteral("lEPasswd")))
                edit->setText(password);
        }
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBOk")), Qt::LeftButton);
    };
}

ModalAnswerer::Action chooseContaining(const QString &part)
{
    return [part](QWidget *box) {
        auto *input = qobject_cast<QInputDialog *>(box);
        const QStringList items = input ? input->comboBoxItems() : QStringList();
        for (const QString &item : items) {
            if (item.contains(part)) {
                input->setTextValue(item);
                input->accept();
                return;
            }
        }
        QMetaObject::invokeMethod(box, "reject");
    };
}

} // namespace

#define WAIT_FOR_BOXES(answerer)                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((answerer).done(), qPrintable((answerer).report()), BoxTimeoutMs);   \
    QVERIFY2((answerer).errors().isEmpty(), qPrintable((answerer).report()))

class TestMainWindowFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rebootInDownload();
    void loginWithoutRefusal_data();
    void loginWithoutRefusal();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMainWindowFaults::initTestCase()
{
    AppSetup::configureApplication(*qApp);
    m_dir.reset(new QTemporaryDir(QDir::tempPath() + "/zq707-windowfaults-XXXXXX"));
    QVERIFY(m_dir->isValid());
}

void TestMainWindowFaults::init()
{
    QSettings().clear();
}

void TestMainWindowFaults::rebootInDownload()
{
    // The dimmer restarts right after its second scene block, and comes back
    // with the configuration of a first start: what was read before the
    // restart and what would be read after it belong to two configurations.
    const QString address = "127.0.123.1";
    const QString state = m_dir->filePath("reboot");
    QVERIFY(QDir().mkpath(state));
    DimmerConfig held;
    held.name = "Rack";
    held.ip = QHostAddress(address);
    held.address = held.ip;
    {
        QFile file(QDir(state).filePath(address + ".cfg707"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(held.toJson());
    }
    SimProcess sim;
    QVERIFY2(sim.start({"--address", address, "--state", state, "--fault-commands", "5",
                        "--reboot-at", "2", "--reboot-fresh"}),
             qPrintable(sim.log()));
    qputenv(ConnectionManager::DiscoveryAddressesVariable, address.toLatin1());

    MainWindow window;
    window.show();
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lWDimmers"));
    ModalAnswerer answerer;
    QStringList problems;
    const QString stopped =
        "\n127.0.123.1: stopped at scene block 3 (the dimmer closed or reset the connection)";

    // The download after connecting, tried twice, each time from its start.
    answerer.expect("Devices", "", selectAll(QString(), &problems));
    answerer.expect("Get configs", "Would you like to get configs from devices?",
                    ModalAnswerer::press(QMessageBox::Yes));
    answerer.expect("Error", "Error while downloading configuration from device. Abort" + stopped,
                    ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    QCOMPARE(list->count(), 0);

    // Read configuration, once the dimmer is connected again after its two
    // reboots: the same.
    for (int i = 0; i < 60 && sim.log().count("connection from") < 3; ++i) {
        sim.mark();
        sim.waitForOutput("connection from", 500);
    }
    QVERIFY2(sim.log().count("connection from") >= 3, qPrintable(sim.log()));
    answerer.expect("Device", "Select device to download config.",
                    chooseContaining("(127.0.123.1)"));
    answerer.expect("Error", "Error while downloading configuration" + stopped,
                    ModalAnswerer::press(QMessageBox::Ok));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pBReadConfig")),
                      Qt::LeftButton);
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(list->count(), 0);
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

void TestMainWindowFaults::loginWithoutRefusal_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("silent") << "127.0.123.5"
                            << "--no-answer"
                            << "no answer to the log-in";
    QTest::newRow("garbage") << "127.0.123.6"
                             << "--garbage"
                             << "not a valid answer to the log-in";
}

void TestMainWindowFaults::loginWithoutRefusal()
{
    QFETCH(QString, address);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    SimProcess sim;
    QVERIFY2(
        sim.start({"--address", address, "--password", "1234", "--fault-commands", "3", fault}),
        qPrintable(sim.log()));
    qputenv(ConnectionManager::DiscoveryAddressesVariable, address.toLatin1());

    MainWindow window;
    window.show();
    ModalAnswerer answerer;
    QStringList problems;
    // The right password: the dimmer's silence is no reason to ask for another.
    answerer.expect("Devices", "", selectAll("1234", &problems));
    answerer.expect("Get configs", "Would you like to get configs from devices?",
                    ModalAnswerer::press(QMessageBox::No));
    answerer.expect("Error",
                    QStringLiteral("Can not connect to %1 (ZQ707 sim): %2.").arg(address, reason),
                    ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // The round is over (its wait box gone): no password dialog came after the error.
    auto *wait = window.findChild<WaitDialog *>();
    QTRY_VERIFY_WITH_TIMEOUT(!wait || !wait->isVisible(), BoxTimeoutMs);
    QCoreApplication::processEvents();
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));
    qunsetenv(ConnectionManager::DiscoveryAddressesVariable);
}

QTEST_MAIN(TestMainWindowFaults)
#include "tst_mainwindowfaults.moc"
