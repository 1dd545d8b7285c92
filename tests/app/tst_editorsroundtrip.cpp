// One configuration through the whole program: made with "New", edited on
// every editor page as a user edits it, saved to a file and opened again,
// then sent to a simulated dimmer (zq707-sim on 127.0.207.0/24) and read back.

#include "channelswidget.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "simprocess.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

namespace {

constexpr int BoxTimeoutMs = 20000;
// Discovery listens two seconds, an upload or download of a whole
// configuration takes a few more; generous for a loaded machine.
constexpr int DeviceTimeoutMs = 60000;
const char DimmerAddress[] = "127.0.207.10";

// The fields a dimmer stores; `address` is where a record was reached and
// `reserved` what a dimmer reports of itself, neither is the user's edit.
DimmerConfig storedPart(DimmerConfig config)
{
    config.address = QHostAddress();
    config.reserved = DimmerConfig().reserved;
    return config;
}

} // namespace

#define WAIT_FOR_BOXES(answerer)                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((answerer).done(), qPrintable((answerer).report()), BoxTimeoutMs);   \
    QVERIFY2((answerer).errors().isEmpty(), qPrintable((answerer).report()))

class TestEditorsRoundTrip : public QObject
{
    Q_OBJECT

private:
    template <typename T>
    static T *widget(QWidget *window, const char *name)
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    static void release(QWidget *window, const char *button)
    {
        QTest::mouseClick(widget<QPushButton>(window, button), Qt::LeftButton);
    }
    static void clickChannel(QTableWidget *table, int number, Qt::KeyboardModifiers modifiers)
    {
        QTableWidgetItem *item = table->item((number - 1) / 6, (number - 1) % 6);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                          table->visualItemRect(item).center());
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("KVD-test"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_editorsroundtrip"));
        // Discovery goes to the simulated dimmer only, never to a real network.
        qputenv("ZQ707_DISCOVERY_ADDRESSES", DimmerAddress);
    }

    void editSaveOpenSendReadBack()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SimProcess sim;
        QVERIFY2(sim.start({"--address", DimmerAddress, "--restart-delay-ms", "300"}),
                 qPrintable(sim.log()));

        // This is about the editors' records; the send goes straight out.
        QSettings().setValue(QStringLiteral("compareBeforeSending"), false);
        MainWindow window;
        window.resize(900, 767);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        widget<QTabWidget>(&window, "tabWidget")->setCurrentIndex(1);
        QTabWidget *editors = widget<QTabWidget>(&window, "tabEdit");

        // A new local configuration.
        widget<QAction>(&window, "actionNew")->trigger();
        QCOMPARE(window.configurations().size(), 1);
        auto current = [&window] { return window.configurations().at(0); };
        DimmerConfig before = current();

        // Channels: DMX1 patch of channels 3 and 4 numbered from 101.
        editors->setCurrentIndex(0);
        auto *grid = widget<QTableWidget>(&window, "tWChannels");
        clickChannel(grid, 3, Qt::NoModifier);
        clickChannel(grid, 4, Qt::ControlModifier);
        widget<QSpinBox>(&window, "sBDMX1")->setValue(101);
        release(&window, "pBDMX1Serie");
        QCOMPARE(current().channels.at(2).offsets.at(0), quint16(101));
        QCOMPARE(current().channels.at(3).offsets.at(0), quint16(102));
        widget<QComboBox>(&window, "cBChCurve")->setCurrentIndex(6);
        QCOMPARE(current().channels.at(3).curve, 6);
        before = current();

        // Programming: a fade-in time of scene 2.
        editors->setCurrentIndex(1);
        widget<QSpinBox>(&window, "sBCurrEditedScene")->setValue(2);
        widget<QTimeEdit>(&window, "tEScFadeIn")->setTime(QTime(0, 1, 30));
        QVERIFY2(current() != before, "the programming page wrote nothing");
        QVERIFY(current().scenes.at(1) != DimmerConfig().scenes.at(1));
        before = current();

        // Curves: point 3 of User1 raised.
        editors->setCurrentIndex(2);
        auto *curves = widget<QListWidget>(&window, "lWCurveType");
        curves->setCurrentRow(5);
        widget<QComboBox>(&window, "cBPoint")->setCurrentIndex(2);
        widget<QSpinBox>(&window, "sBPointY")->setValue(80);
        release(&window, "pBSetPoint");
        QVERIFY2(current().curves.at(5) != DimmerConfig().curves.at(5),
                 "the curve editor wrote nothing");
        before = current();

        // Settings: universe B, the fan and the dimmer's own address (the
        // simulated dimmer's, so that sending does not move it).
        widget<QSpinBox>(&window, "sBUniBSubnet")->setValue(2);
        widget<QSpinBox>(&window, "sBUniBPort")->setValue(5);
        widget<QComboBox>(&window, "cBFanMode")->setCurrentIndex(0);
        auto *ip = widget<QLineEdit>(&window, "lEIp");
        ip->setFocus();
        QTest::keyClick(ip, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ip, QString::fromLatin1(DimmerAddress));
        QTest::keyClick(ip, Qt::Key_Return);
        QCOMPARE(current().artnet.at(1).subnet, quint8(2));
        QCOMPARE(current().artnet.at(1).port, quint8(5));
        QCOMPARE(current().fancfg.mode, quint8(1));
        QCOMPARE(current().ip, QHostAddress(QString::fromLatin1(DimmerAddress)));
        const DimmerConfig edited = current();

        // Save, then open the file again: the same record comes back.
        const QString path = dir.filePath(QStringLiteral("roundtrip.cfg707"));
        {
            ModalAnswerer answerer;
            answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(path));
            widget<QAction>(&window, "actionSave")->trigger();
            WAIT_FOR_BOXES(answerer);
        }
        QVERIFY(QFile::exists(path));
        {
            ModalAnswerer answerer;
            answerer.expect(
                "Config",
                QStringLiteral("Configuration %1 exists on list. Overwrite?").arg(edited.name),
                ModalAnswerer::press(QMessageBox::Yes));
            QTimer::singleShot(0, &window, [&window, path] { window.openConfigFile(path); });
            WAIT_FOR_BOXES(answerer);
        }
        QTRY_COMPARE_WITH_TIMEOUT(window.configurations().size(), 1, BoxTimeoutMs);
        QVERIFY2(current() == edited, "the file did not give back the edited record");

        // Find the simulated dimmer and connect without fetching its configuration.
        {
            ModalAnswerer answerer;
            answerer.expect("Devices", QString(), [](QWidget *dialog) {
                QTest::mouseClick(dialog->findChild<QCheckBox *>("chBoxAll"), Qt::LeftButton,
                                  Qt::NoModifier, QPoint(6, 6));
                QTest::mouseClick(dialog->findChild<QPushButton *>("pBOk"), Qt::LeftButton);
            });
            answerer.expect("Get configs", "Would you like to get configs from devices?",
                            ModalAnswerer::press(QMessageBox::No));
            widget<QAction>(&window, "actionDiscover")->trigger();
            QTRY_VERIFY2_WITH_TIMEOUT(answerer.done(), qPrintable(answerer.report()),
                                      DeviceTimeoutMs);
            QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));
        }
        ChannelsWidget *monitor = window.findChild<ChannelsWidget *>();
        QVERIFY(monitor);
        QTRY_VERIFY_WITH_TIMEOUT(!monitor->devices().isEmpty(), DeviceTimeoutMs);

        // Send the local entry to it, then read the dimmer's configuration back.
        widget<QListWidget>(&window, "lWDimmers")->setCurrentRow(0);
        {
            ModalAnswerer answerer;
            answerer.expect("Device", "Select device to upload config.",
                            ModalAnswerer::chooseStartingWith(QString()));
            release(&window, "pBSendConfig");
            WAIT_FOR_BOXES(answerer);
        }
        {
            ModalAnswerer answerer;
            answerer.expect("Device", "Select device to download config.",
                            ModalAnswerer::chooseStartingWith(QString()));
            release(&window, "pBReadConfig");
            WAIT_FOR_BOXES(answerer);
        }
        // The worker takes requests in order: the download follows the upload.
        QTRY_COMPARE_WITH_TIMEOUT(window.configurations().size(), 2, DeviceTimeoutMs);
        const QHostAddress dimmer(QString::fromLatin1(DimmerAddress));
        DimmerConfig readBack;
        for (const DimmerConfig &config : window.configurations()) {
            if (config.address == dimmer)
                readBack = config;
        }
        QCOMPARE(readBack.address, dimmer);
        QVERIFY2(storedPart(readBack) == storedPart(edited),
                 "the dimmer did not give back the edited record");
    }
};

QTEST_MAIN(TestEditorsRoundTrip)
#include "tst_editorsroundtrip.moc"
