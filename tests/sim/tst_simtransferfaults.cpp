// The simulated dimmer's faults of a dimmer that breaks off a transfer: a
// wrong command byte or length field, a reset in the middle of an answer and
// a reboot after an answer, on the command line and through standard input.
// Addresses 127.0.124.0/24.

#include "simclient.h"
#include "simprocess.h"

#include "configcodec.h"
#include "deviceprotocol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace SimClient;

namespace {
// Raw requests, so the tests see the dimmer's bytes without the client's checks in between.
const QByteArray StatusRequest = QByteArray::fromHex("09030400");
const QByteArray ClearErrorsRequest = QByteArray::fromHex("0c020400");

// Reads the general configuration block and decodes the name from it. When the read fails, a
// marker text is returned, so a failed comparison prints it instead of an empty name.
QString readName(QTcpSocket *socket)
{
    QByteArray payload;
    if (!readData(socket, Request(Protocol::CmdConfig, Protocol::OpRead), payload))
        return QStringLiteral("(no general block)");
    DimmerConfig config;
    decodeGeneralBlock(payload, config);
    return config.name;
}

// Waits (bounded) until the dimmer has ended the connection.
bool endedByDimmer(QTcpSocket *socket)
{
    // At most 100 waits of 50 ms, about 5 s. waitForReadyRead lets the socket notice the close,
    // and a socket that is already unconnected returns true without waiting.
    for (int i = 0; i < 100 && socket->state() != QAbstractSocket::UnconnectedState; ++i)
        socket->waitForReadyRead(50);
    return socket->state() == QAbstractSocket::UnconnectedState;
}
} // namespace

class TestSimTransferFaults : public QObject
{
    Q_OBJECT
private slots:
    void misshapenAnswers_data();
    void misshapenAnswers();
    void resetInTheMiddleOfAnAnswer();
    void rebootAfterAnAnswer_data();
    void rebootAfterAnAnswer();
    void faultsSetThroughStandardInput();
};

// One row for each fault and answer kind. size is the real answer length, so reading stops there
// even when the length field claims more.
void TestSimTransferFaults::misshapenAnswers_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("header"); // the answer's first four bytes
    QTest::addColumn<int>("size");

    // Status: 188 bytes; its length field says 187 when it is off.
    QTest::newRow("wrong command, data")
        << "127.0.124.1"
        << "--wrong-command" << StatusRequest << QByteArray::fromHex("4900bc00") << 188;
    QTest::newRow("wrong length, data")
        << "127.0.124.2"
        << "--wrong-length" << StatusRequest << QByteArray::fromHex("0900bb00") << 188;
    // An acknowledgement: four bytes that announce five when the length is off.
    QTest::newRow("wrong command, acknowledgement")
        << "127.0.124.3"
        << "--wrong-command" << ClearErrorsRequest << QByteArray::fromHex("41000400") << 4;
    QTest::newRow("wrong length, acknowledgement")
        << "127.0.124.4"
        << "--wrong-length" << ClearErrorsRequest << QByteArray::fromHex("01000500") << 4;
}

void TestSimTransferFaults::misshapenAnswers()
{
    QFETCH(QString, address);
    QFETCH(QString, fault);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, header);
    QFETCH(int, size);
    SimProcess sim;
    QVERIFY2(sim.start({"--address", address, fault}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress(address));
    QVERIFY(socket);
    // Exactly size bytes are read, and the header then shows the fault: a changed command byte or
    // a changed length field.
    const QByteArray answer = rawExchange(socket.get(), request, size);
    QCOMPARE(answer.size(), size);
    QCOMPARE(answer.left(4), header);
    // The client's own checks turn it down.
    QVERIFY(!isDataAnswer(answer, Protocol::CmdStatus));
    QVERIFY(!isAcknowledgement(answer));
}

void TestSimTransferFaults::resetInTheMiddleOfAnAnswer()
{
    SimProcess sim;
    // --reset-at 2 breaks off the second counted answer of a connection.
    QVERIFY2(sim.start({"--address", "127.0.124.10", "--reset-at", "2", "--fault-commands", "9"}),
             qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.124.10"));
    QVERIFY(socket);
    // Answers of other commands are not counted.
    QCOMPARE(rawExchange(socket.get(), ClearErrorsRequest, 4), QByteArray::fromHex("01000400"));
    // This status answer is the first counted one and arrives whole.
    QCOMPARE(rawExchange(socket.get(), StatusRequest, 188).size(), 188);
    // The second status answer: half of it, then a reset.
    socket->write(StatusRequest);
    QVERIFY(endedByDimmer(socket.get()));
    // The dimmer ends the connection itself, and at most 94 bytes, half of 188, arrived before it
    // did.
    QCOMPARE(socket->error(), QAbstractSocket::RemoteHostClosedError);
    QVERIFY(socket->readAll().size() <= 94);
    QVERIFY(sim.waitForOutput("reset in answer 2"));
    // Each connection counts its own answers.
    auto again = connectTo(QHostAddress("127.0.124.10"));
    QVERIFY(again);
    // On a new connection the count starts over, so its first status answer is whole again.
    QCOMPARE(rawExchange(again.get(), StatusRequest, 188).size(), 188);
}

// The rows differ only in --reboot-fresh, which decides whether the name written before the reboot
// survives.
void TestSimTransferFaults::rebootAfterAnAnswer_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fresh");
    QTest::newRow("configuration kept") << "127.0.124.20" << false;
    QTest::newRow("fresh configuration") << "127.0.124.21" << true;
}

void TestSimTransferFaults::rebootAfterAnAnswer()
{
    QFETCH(QString, address);
    QFETCH(bool, fresh);
    QTemporaryDir state;
    QVERIFY(state.isValid());
    QStringList arguments = {
        "--address",        address, "--state",     state.path(), "--name", "First start",
        "--fault-commands", "9",     "--reboot-at", "1"};
    if (fresh)
        arguments.append("--reboot-fresh");
    SimProcess sim;
    QVERIFY2(sim.start(arguments), qPrintable(sim.log()));
    // Two connections are open, so the test can show that a reboot ends the idle one too, not only
    // the one that got the answer.
    auto first = connectTo(QHostAddress(address));
    auto second = connectTo(QHostAddress(address));
    QVERIFY(first && second);
    // The label write goes through and the status read after it is still answered, so this write
    // does not trigger the reboot. Its new name is what a reboot that keeps the configuration must
    // preserve.
    QVERIFY(writeWithAck(first.get(), Request(Protocol::CmdLabel, Protocol::OpWrite,
                                              labelPayload(QStringLiteral("Changed")))));

    // The status answer comes whole; then every connection is reset.
    QCOMPARE(rawExchange(first.get(), StatusRequest, 188).size(), 188);
    QVERIFY(endedByDimmer(first.get()));
    QVERIFY(endedByDimmer(second.get()));
    QVERIFY(sim.waitForOutput(fresh ? "rebooted, fresh configuration"
                                    : "rebooted, same configuration"));

    // It serves again at once.
    auto after = connectTo(QHostAddress(address), 2000);
    QVERIFY(after);
    // Without --reboot-fresh the name is the label written above; with it, the name comes from
    // --name.
    QCOMPARE(readName(after.get()),
             fresh ? QStringLiteral("First start") : QStringLiteral("Changed"));
}

// Each fault is switched on and off over standard input on one running simulator, waiting for
// every confirmation line before the next exchange.
void TestSimTransferFaults::faultsSetThroughStandardInput()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.124.30"}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.124.30"));
    QVERIFY(socket);

    sim.send("fault wrong-command on");
    QVERIFY(sim.waitForOutput("ok: fault wrong-command on"));
    QCOMPARE(rawExchange(socket.get(), StatusRequest, 188).left(4),
             QByteArray::fromHex("4900bc00"));
    sim.send("fault wrong-command off");
    QVERIFY(sim.waitForOutput("ok: fault wrong-command off"));
    sim.send("fault wrong-length on");
    QVERIFY(sim.waitForOutput("ok: fault wrong-length on"));
    QCOMPARE(rawExchange(socket.get(), StatusRequest, 188).left(4),
             QByteArray::fromHex("0900bb00"));
    sim.send("fault wrong-length off");
    QVERIFY(sim.waitForOutput("ok: fault wrong-length off"));

    // The reboot mode is set before the reboot count, and a count of 0 later switches rebooting
    // off before the reset fault is tried.
    sim.send("fault reboot-config fresh");
    QVERIFY(sim.waitForOutput("ok: fault reboot-config fresh"));
    sim.send("fault reboot 1");
    QVERIFY(sim.waitForOutput("ok: fault reboot 1"));
    // The first answer of a new connection (this one has given three).
    socket = connectTo(QHostAddress("127.0.124.30"));
    QVERIFY(socket);
    QCOMPARE(rawExchange(socket.get(), StatusRequest, 188).size(), 188);
    QVERIFY(endedByDimmer(socket.get()));
    QVERIFY(sim.waitForOutput("rebooted, fresh configuration"));
    sim.send("fault reboot 0");
    QVERIFY(sim.waitForOutput("ok: fault reboot 0"));

    // reset 1 breaks off the first answer on a new connection, so the dimmer closes it mid-answer.
    sim.send("fault reset 1");
    QVERIFY(sim.waitForOutput("ok: fault reset 1"));
    socket = connectTo(QHostAddress("127.0.124.30"));
    QVERIFY(socket);
    socket->write(StatusRequest);
    QVERIFY(endedByDimmer(socket.get()));
    QVERIFY(sim.waitForOutput("reset in answer 1"));

    // Invalid values get error lines: reboot-config accepts only same or fresh, and reset rejects
    // -1 with "expected a number".
    sim.send("fault reboot-config maybe");
    QVERIFY(sim.waitForOutput("error: expected same or fresh"));
    sim.send("fault reset -1");
    QVERIFY(sim.waitForOutput("error: expected a number"));
}

QTEST_GUILESS_MAIN(TestSimTransferFaults)
#include "tst_simtransferfaults.moc"
