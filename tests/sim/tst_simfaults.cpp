// Fault injection of the simulated dimmer, each mode as a client observes it.
// Addresses 127.0.32.0/24.

#include "simclient.h"
#include "simprocess.h"

#include "configcomparison.h"
#include "deviceprotocol.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace SimClient;

namespace {
// Raw bytes for a status read, sent without the client helpers so the tests see exactly what the
// dimmer writes back.
const QByteArray StatusRequest = QByteArray::fromHex("09030400");
const QByteArray StatusAnswerHeader = QByteArray::fromHex("0900bc00"); // 188 bytes

// Returns only whether a full status read succeeded. The payload is dropped because these tests
// judge the exchange, not its content.
bool readStatus(QTcpSocket *socket)
{
    QByteArray payload;
    return readData(socket, Request(Protocol::CmdStatus, Protocol::OpRead), payload);
}

// A write that succeeds only when the dimmer acknowledges it. It serves as a second command, so
// each row shows that the fault, or its absence, holds beyond the first exchange.
bool clearErrors(QTcpSocket *socket)
{
    return writeWithAck(socket, Request(Protocol::CmdClearErrors, Protocol::OpWrite));
}
} // namespace

class TestSimFaults : public QObject
{
    Q_OBJECT
private slots:
    void faultsSeenByTheClient_data();
    void faultsSeenByTheClient();
    void splitAnswerComesInTwoParts();
    void lateAnswerComesAfterTheBudget();
    void refusalFrames();
    void garbageInsteadOfAnswers();
    void dropAfterAnswers();
    void faultsSwitchedAtRunTime();
    void lostWrites();
};

// Each row starts its own simulator on its own address, so rows never share a process. minimumMs
// is a lower bound on the status read: rows with a 300 ms pause expect at least 250 ms, leaving
// slack for timer granularity, while the late and silent rows expect 900 ms, showing the client
// waited instead of failing at once.
void TestSimFaults::faultsSeenByTheClient_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<int>("minimumMs");

    QTest::newRow("none") << "127.0.32.10" << QStringList{} << true << 0;
    QTest::newRow("split answers")
        << "127.0.32.11" << QStringList{"--split-answers", "--split-pause-ms", "300"} << true
        << 250;
    QTest::newRow("answer delay 300 ms")
        << "127.0.32.12" << QStringList{"--answer-delay-ms", "300"} << true << 250;
    QTest::newRow("late answers") << "127.0.32.13" << QStringList{"--late-answers"} << false << 900;
    QTest::newRow("no answer") << "127.0.32.14" << QStringList{"--no-answer"} << false << 900;
    QTest::newRow("refuse all") << "127.0.32.15" << QStringList{"--refuse-all"} << false << 0;
    QTest::newRow("garbage") << "127.0.32.16" << QStringList{"--garbage"} << false << 0;
    // Three faults are on but limited by --fault-commands, and both the status read and the
    // clear-errors write must succeed with no minimum time, so neither of those commands is
    // faulted here.
    QTest::newRow("faults on curves only")
        << "127.0.32.17"
        << QStringList{"--late-answers", "--no-answer", "--garbage", "--fault-commands", "7"}
        << true << 0;
}

void TestSimFaults::faultsSeenByTheClient()
{
    QFETCH(QString, address);
    QFETCH(QStringList, faults);
    QFETCH(bool, succeeds);
    QFETCH(int, minimumMs);
    SimProcess sim;
    QVERIFY2(sim.start(QStringList{"--address", address} + faults), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress(address));
    QVERIFY(socket);

    // The timer covers only the status read, not start-up or connecting.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(readStatus(socket.get()), succeeds);
    // On failure the elapsed time is printed, so a too-fast answer shows how fast it was.
    QVERIFY2(timer.elapsed() >= minimumMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(clearErrors(socket.get()), succeeds);
}

// With a 500 ms pause, the first readyRead delivers only the first part: 94 of the 188 bytes,
// starting with the status header. rawExchange, given no request, then collects the remaining 94.
void TestSimFaults::splitAnswerComesInTwoParts()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.32.20", "--split-answers", "--split-pause-ms", "500"}),
             qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.32.20"));
    QVERIFY(socket);

    socket->write(StatusRequest);
    QVERIFY(socket->waitForReadyRead(5000));
    const QByteArray first = socket->readAll();
    QCOMPARE(first.size(), 94);
    QCOMPARE(first.left(4), StatusAnswerHeader);
    const QByteArray rest = rawExchange(socket.get(), {}, 94);
    QCOMPARE(rest.size(), 94);
}

// No byte may arrive in the first second after the request, yet the whole 188-byte answer with its
// normal header still comes afterwards, so the fault is lateness, not loss.
void TestSimFaults::lateAnswerComesAfterTheBudget()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.32.21", "--late-answers"}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.32.21"));
    QVERIFY(socket);

    socket->write(StatusRequest);
    QVERIFY(!socket->waitForReadyRead(1000));
    const QByteArray answer = rawExchange(socket.get(), {}, 188);
    QCOMPARE(answer.size(), 188);
    QCOMPARE(answer.left(4), StatusAnswerHeader);
}

// With --refuse-all, two different requests each get a four-byte answer in place of their normal
// one, compared byte for byte.
void TestSimFaults::refusalFrames()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.32.22", "--refuse-all", "--password", "1"}),
             qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.32.22"));
    QVERIFY(socket);
    QCOMPARE(rawExchange(socket.get(), QByteArray::fromHex("030206000100"), 4),
             QByteArray::fromHex("03010400"));
    QCOMPARE(rawExchange(socket.get(), StatusRequest, 4), QByteArray::fromHex("09010400"));
}

// Garbage keeps the answer's length of 188 bytes, but its first byte is neither the status command
// nor an acknowledgement, so a client cannot take it for either.
void TestSimFaults::garbageInsteadOfAnswers()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.32.23", "--garbage"}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.32.23"));
    QVERIFY(socket);
    const QByteArray answer = rawExchange(socket.get(), StatusRequest, 188);
    QCOMPARE(answer.size(), 188);
    QVERIFY(answer.left(4) != StatusAnswerHeader);
    QVERIFY(answer.at(0) != char(Protocol::CmdStatus) && answer.at(0) != char(Protocol::CmdAck));
}

// --drop-after 2 closes a connection after its second answer. Looping twice shows that a new
// connection gets a fresh count instead of being closed at once.
void TestSimFaults::dropAfterAnswers()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.32.24", "--drop-after", "2"}), qPrintable(sim.log()));
    for (int round = 0; round < 2; ++round) {
        auto socket = connectTo(QHostAddress("127.0.32.24"));
        QVERIFY(socket);
        QVERIFY(readStatus(socket.get()));
        QVERIFY(clearErrors(socket.get()));
        // The comma expression calls waitForReadyRead first so the blocking socket processes the
        // close, then yields the state, polled for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT((socket->waitForReadyRead(50), socket->state()),
                                  QAbstractSocket::UnconnectedState, 10000);
        QVERIFY(!readStatus(socket.get()));
    }
}

// Faults are switched over standard input. After each send the test waits for the confirmation
// line, so the next exchange runs only once the switch has taken effect.
void TestSimFaults::faultsSwitchedAtRunTime()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.32.25"}), qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.32.25"));
    QVERIFY(socket);
    QVERIFY(readStatus(socket.get()));

    sim.send("fault refuse on");
    QVERIFY(sim.waitForOutput("ok: fault refuse on"));
    // While refusing, the status request gets the same four-byte refusal as under --refuse-all;
    // once switched off, the same connection reads normally again.
    QCOMPARE(rawExchange(socket.get(), StatusRequest, 4), QByteArray::fromHex("09010400"));
    sim.send("fault refuse off");
    QVERIFY(sim.waitForOutput("ok: fault refuse off"));
    QVERIFY(readStatus(socket.get()));

    sim.send("fault silent on");
    QVERIFY(sim.waitForOutput("ok: fault silent on"));
    QVERIFY(!readStatus(socket.get()));
    // An unknown fault name is answered with an error line instead of a confirmation.
    sim.send("fault bogus on");
    QVERIFY(sim.waitForOutput("error: unknown fault"));
}

void TestSimFaults::lostWrites()
{
    // Scene blocks are taken and forgotten; everything else is stored.
    SimProcess sim;
    QVERIFY2(sim.start({"--address", "127.0.32.30", "--lose-writes", "--fault-commands", "5"}),
             qPrintable(sim.log()));
    auto socket = connectTo(QHostAddress("127.0.32.30"));
    QVERIFY(socket);
    // The configuration the dimmer already holds is the starting point, so the upload differs from
    // it only in the three changes below.
    DimmerConfig held;
    QVERIFY(download(socket.get(), held));

    DimmerConfig sent = held;
    // Indices count from zero: the comparison below reports this as scene 41, channel 24, going
    // from 100 % sent to 0 % read back, so the lost block left the previous value in place.
    sent.scenes[40].channels[23] = 255;
    sent.curves[6].values[0] = 100;
    sent.name = QStringLiteral("Kept");
    QVERIFY(upload(socket.get(), sent)); // every block acknowledged
    // The log confirms that a scene block was acknowledged yet dropped.
    QVERIFY(sim.waitForOutput("write scenes 32 -> ack (lost)"));
    DimmerConfig back;
    QVERIFY(download(socket.get(), back));
    // Exactly one wire-field line differs, so the curve value and the name sent in the same upload
    // were stored.
    QCOMPARE(ConfigComparison(sent, back, ConfigComparison::WireFields).lines(),
             QStringList({QString::fromUtf8("Programming, scene 41, channel 24: 100 % → 0 %")}));

    // Switched off at run time, the same upload is kept whole.
    sim.send("fault lose off");
    QVERIFY(sim.waitForOutput("ok: fault lose off"));
    // The connection survives the run-time switch, and with losing off the read-back equals what
    // was sent.
    QVERIFY(upload(socket.get(), sent));
    QVERIFY(download(socket.get(), back));
    QVERIFY(ConfigComparison(sent, back, ConfigComparison::WireFields).isEmpty());

    // On for every command: a new address is acknowledged, yet the dimmer
    // stays where it is, with the label it had.
    sim.send("fault commands all");
    // Faulting every command, not just the scene blocks, makes the address and name writes lost
    // too.
    QVERIFY(sim.waitForOutput("ok: fault commands all"));
    sim.send("fault lose on");
    QVERIFY(sim.waitForOutput("ok: fault lose on"));
    DimmerConfig moved = sent;
    moved.ip = QHostAddress("127.0.32.31");
    moved.name = QStringLiteral("Gone");
    QVERIFY(upload(socket.get(), moved));
    QVERIFY(download(socket.get(), back));
    // Address and name are still those from before this upload, and no restart line appears in the
    // log, so a lost address write does not move the dimmer.
    QCOMPARE(back.ip, QHostAddress("127.0.32.30"));
    QCOMPARE(back.name, QStringLiteral("Kept"));
    QVERIFY(!sim.log().contains("restart ->"));
}

QTEST_GUILESS_MAIN(TestSimFaults)
#include "tst_simfaults.moc"
