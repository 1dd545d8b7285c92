// The simulated dimmer across restarts: an address change, its state file
// and its life as a process (signals, end of input). Addresses 127.0.31.0/24.

#include "simclient.h"
#include "simprocess.h"

#include "deviceprotocol.h"
#include "devicesearch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace SimClient;

class TestSimRestart : public QObject
{
    Q_OBJECT
private slots:
    void addressChange();
    void addressChangeToATakenAddressFallsBack();
    void stateSurvivesARestart();
    void stopsCleanlyOnSignals_data();
    void stopsCleanlyOnSignals();
    void endOfInputKeepsItRunning();
};

// The state file is named after the dimmer's address, so an address change must rename it inside
// the temporary directory.
void TestSimRestart::addressChange()
{
    QTemporaryDir state;
    QVERIFY(state.isValid());
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.31.1", "--count", "2", "--password", "1111",
                        "--restart-delay-ms", "300", "--state", state.path()}),
             qPrintable(sim.log()));
    const QHostAddress oldAddress("127.0.31.1"), newAddress("127.0.31.50");

    auto socket = connectTo(oldAddress);
    QVERIFY(socket);
    // With a password set, the client logs in before downloading.
    QVERIFY(::logIn(socket.get(), "1111"));
    DimmerConfig config;
    QVERIFY(download(socket.get(), config));
    // Only the address and name are changed; uploading them is what makes the dimmer restart.
    config.ip = newAddress;
    config.name = "Moved";
    QVERIFY(upload(socket.get(), config));

    // The dimmer closes the connection and comes back at its new address.
    QVERIFY(sim.waitForOutput("restart -> 127.0.31.50"));
    // waitForReadyRead lets the socket notice the dimmer's close, and the state is polled for up
    // to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT((socket->waitForReadyRead(50), socket->state()),
                              QAbstractSocket::UnconnectedState, 10000);
    auto moved = connectTo(newAddress);
    QVERIFY2(moved, qPrintable(sim.log()));
    // The new connection logs in again with the same password.
    QVERIFY(::logIn(moved.get(), "1111"));
    DimmerConfig back;
    QVERIFY(download(moved.get(), back));
    QCOMPARE(back.ip, newAddress);
    QCOMPARE(back.name, QString("Moved"));

    // Both the moved dimmer and the second dimmer from --count 2 must answer the search. Addresses
    // are compared as a set of IPv4 integers, so answer order does not matter, and the integer
    // stands for the second target.
    DeviceSearch search;
    search.setTargets({newAddress, QHostAddress("127.0.31.2")});
    const QList<DeviceInfo> found = search.run();
    QSet<quint32> answered;
    for (const DeviceInfo &info : found)
        answered.insert(info.address.toIPv4Address());
    QCOMPARE(found.size(), 2);
    QCOMPARE(answered, (QSet<quint32>{newAddress.toIPv4Address(), 0x7f001f02}));

    // Nothing is left at the old address; the state file moved along.
    QTcpSocket probe;
    probe.connectToHost(oldAddress, Protocol::DevicePort);
    // Connecting to the old address must fail within 2 s.
    QVERIFY(!probe.waitForConnected(2000));
    // The old state file is gone, and the one under the new address parses with fromJson and holds
    // the new address and name.
    QVERIFY(!QFile::exists(state.filePath("127.0.31.1.cfg707")));
    QFile file(state.filePath("127.0.31.50.cfg707"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    DimmerConfig stored;
    QString error;
    QVERIFY2(stored.fromJson(file.readAll(), error), qPrintable(error));
    QCOMPARE(stored.ip, newAddress);
    QCOMPARE(stored.name, QString("Moved"));
}

// Uploading the second dimmer's address cannot move this one: it logs "back at" and serves at its
// old address again, while the second dimmer keeps its default name.
void TestSimRestart::addressChangeToATakenAddressFallsBack()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.31.10", "--count", "2", "--restart-delay-ms", "100"}),
             qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.31.10"));
    QVERIFY(socket);
    DimmerConfig config;
    QVERIFY(download(socket.get(), config));
    config.ip = QHostAddress("127.0.31.11"); // the second dimmer's
    QVERIFY(upload(socket.get(), config));

    QVERIFY(sim.waitForOutput("back at 127.0.31.10"));
    auto again = connectTo(QHostAddress("127.0.31.10"));
    QVERIFY(again);
    DimmerConfig back;
    QVERIFY(download(again.get(), back));
    QCOMPARE(back.ip, QHostAddress("127.0.31.10"));
    auto second = connectTo(QHostAddress("127.0.31.11"));
    QVERIFY(second);
    QVERIFY(download(second.get(), back));
    QCOMPARE(back.name, QString("ZQ707 sim 2"));
}

// Each SimProcess lives in its own block, so one run has ended before the next starts on the same
// address and state path.
void TestSimRestart::stateSurvivesARestart()
{
    QTemporaryDir state;
    QVERIFY(state.isValid());
    const QStringList arguments{"--address", "127.0.31.20", "--state", state.path()};
    const QHostAddress address("127.0.31.20");

    DimmerConfig changed;
    {
        SimProcess sim;
        QVERIFY2(sim.start(arguments), qPrintable(sim.log()));
        auto socket = connectTo(address);
        QVERIFY(socket);
        QVERIFY(download(socket.get(), changed));
        // The changes cover the name, a scene channel, its in-time, the program scene list, a
        // curve value and the fan limit, so the equality check after restart spans several parts
        // of the stored state.
        changed.name = "Kept";
        changed.scenes[9].channels[3] = 77;
        changed.scenes[9].intime = {2, 15};
        changed.programscenes = {9, 3};
        changed.curves[7].values[100] = 999;
        changed.fancfg.max = 50;
        QVERIFY(upload(socket.get(), changed));
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
        // SIGTERM must end the process with code 0 before the state file is checked.
        QVERIFY(sim.stop(SIGTERM, exitCode, status));
        QCOMPARE(exitCode, 0);
    }
    QVERIFY(QFile::exists(state.filePath("127.0.31.20.cfg707")));

    {
        SimProcess sim;
        QVERIFY2(sim.start(arguments), qPrintable(sim.log()));
        auto socket = connectTo(address);
        QVERIFY(socket);
        DimmerConfig back;
        QVERIFY(download(socket.get(), back));
        // After reloading from the state file, the whole configuration must compare equal.
        QCOMPARE(back, changed);
    }

    // A password on the command line protects a stored dimmer as well.
    SimProcess sim;
    // The stored dimmer is started with --password 2222: 1111 is refused, 2222 accepted, the
    // stored scenes stay and passwords is set.
    QVERIFY2(sim.start(arguments + QStringList{"--password", "2222"}), qPrintable(sim.log()));
    auto socket = connectTo(address);
    QVERIFY(socket);
    QVERIFY(!::logIn(socket.get(), "1111"));
    QVERIFY(::logIn(socket.get(), "2222"));
    DimmerConfig back;
    QVERIFY(download(socket.get(), back));
    QCOMPARE(back.scenes, changed.scenes);
    QVERIFY(back.passwords);
}

// Both signals must end the process normally with exit code 0.
void TestSimRestart::stopsCleanlyOnSignals_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestSimRestart::stopsCleanlyOnSignals()
{
    QFETCH(int, signal);
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.31.30", "--count", "2"}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.31.31"));
    QVERIFY(socket);
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QVERIFY(sim.stop(signal, exitCode, status));
    QCOMPARE(status, QProcess::NormalExit);
    QCOMPARE(exitCode, 0);
}

// Closing standard input must not stop the simulator: after logging "input closed" it still
// answers a status poll, logs the read, and stops on SIGTERM with code 0.
void TestSimRestart::endOfInputKeepsItRunning()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.31.40"}), qPrintable(sim.log()));
    sim.closeInput();
    QVERIFY(sim.waitForOutput("input closed"));
    auto socket = connectTo(QHostAddress("127.0.31.40"));
    QVERIFY(socket);
    StatusInfo status;
    QVERIFY(poll(socket.get(), status));
    QVERIFY(sim.waitForOutput("read status"));
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QVERIFY(sim.stop(SIGTERM, exitCode, exitStatus));
    QCOMPARE(exitCode, 0);
}

QTEST_GUILESS_MAIN(TestSimRestart)
#include "tst_simrestart.moc"
