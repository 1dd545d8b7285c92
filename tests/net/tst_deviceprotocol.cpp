/*
 * Tests the free functions writeWithAck, readData, readDataWithSize and logIn against a
 * ScriptedPeer that runs on its own thread and sends back queued bytes for each request. Each test
 * queues answers with addAnswer or addReply, makes one call on the client socket, then checks the
 * returned flag, the outputs it filled and the exact request frames the peer recorded. A frame is
 * a command byte, an operation byte, a little-endian 16-bit length that counts the 4-byte header,
 * and the payload. init gives every test a fresh peer thread and a connected socket, and cleanup
 * closes the socket before it stops that thread.
 */
#include "deviceprotocol.h"
#include "scriptedpeer.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QByteArray hex(const char *text)
{
    // Spaces are removed before decoding, so "01 00 04 00" gives four bytes.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Command 1, operation 0, length 4: a bare header with no payload.
const QByteArray Ack = hex("01 00 04 00");

// A data answer: command, operation, true length, payload.
QByteArray dataAnswer(quint8 command, const QByteArray &payload, quint8 operation = 0)
{
    return Request(command, operation, payload).encode();
}

QByteArray pattern(int size)
{
    // Byte i is i*7+3 truncated to 8 bits, for example 3, 10, 17. Because 7 is odd, the pattern
    // repeats only every 256 bytes, so a shifted or dropped range shows up in a comparison.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

const Request ClearErrors(Protocol::CmdClearErrors, Protocol::OpWrite);
const Request ReadStatus(Protocol::CmdStatus, Protocol::OpRead);
const Request ReadChannelStates(Protocol::CmdChannelStates, Protocol::OpRead);

// Waits, up to a generous bound, without running the test thread's event loop,
// so that bytes reaching the socket stay with the kernel.
bool waitWithoutEvents(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 10 ms. The final call to done() reports whether the condition held or the
    // 10-second bound ran out.
    while (!done() && timer.elapsed() < 10000)
        QThread::msleep(10);
    return done();
}

} // namespace

// Lets ScriptedPeer::Reply be a data column in staleBytesDropped_data and be fetched with QFETCH.
Q_DECLARE_METATYPE(ScriptedPeer::Reply)

class TestDeviceProtocol : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeWithAck_data();
    void writeWithAck();
    void readData_data();
    void readData();
    void readDataWithSize_data();
    void readDataWithSize();
    void splitAnswer_data();
    void splitAnswer();
    void staleBytesDropped_data();
    void staleBytesDropped();
    void noAnswer();
    void notConnected_data();
    void notConnected();
    void logIn_data();
    void logIn();
    void logInRefused();
    void logInBadText_data();
    void logInBadText();

private:
    // Proves that nothing went out before: one more exchange, and it must be
    // the only request the peer has seen.
    void verifyNothingSent();

    std::unique_ptr<QThread> m_thread;
    ScriptedPeer *m_peer = nullptr;
    std::unique_ptr<QTcpSocket> m_socket;
};

void TestDeviceProtocol::init()
{
    m_thread = std::make_unique<QThread>();
    m_peer = new ScriptedPeer;
    // From here the peer's slots run on m_thread. Once that thread finishes, deleteLater destroys
    // the peer there.
    m_peer->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, m_peer, &QObject::deleteLater);
    m_thread->start();

    bool listening = false;
    // BlockingQueuedConnection runs listen on the peer thread and waits for its bool result. This
    // makes sure the port read on the next lines is set before the client connects.
    QVERIFY(QMetaObject::invokeMethod(m_peer, "listen", Qt::BlockingQueuedConnection,
                                      Q_RETURN_ARG(bool, listening)));
    QVERIFY(listening);

    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(QHostAddress::LocalHost, m_peer->port());
    QVERIFY(m_socket->waitForConnected(5000));
}

void TestDeviceProtocol::cleanup()
{
    // The socket is closed first, so the peer sees the connection end while its thread is still
    // running.
    m_socket.reset();
    m_thread->quit();
    QVERIFY(m_thread->wait(10000));
    m_thread.reset();
    // The peer was destroyed by deleteLater when the thread finished, so the raw pointer must not
    // be reused.
    m_peer = nullptr;
}

void TestDeviceProtocol::verifyNothingSent()
{
    m_peer->addAnswer(Ack);
    QVERIFY(::writeWithAck(m_socket.get(), ClearErrors));
    // ClearErrors encodes as command 0x0C, operation 2, length 4.
    QCOMPARE(m_peer->requests(), QList<QByteArray>{hex("0C 02 04 00")});
}

void TestDeviceProtocol::writeWithAck_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");

    QTest::newRow("acknowledgement") << Ack << true;
    // Operation 2 is accepted just like 0, while operation 1 is a refusal.
    QTest::newRow("operation 2") << hex("01 02 04 00") << true;
    QTest::newRow("refused") << hex("01 01 04 00") << false;
    QTest::newRow("wrong first byte") << hex("03 00 04 00") << false;
    // The frame must be exactly as long as its length field: an extra byte, a length of 5 with
    // only 5 bytes sent, or a length of 0 all fail.
    QTest::newRow("five bytes") << hex("01 00 04 00 00") << false;
    QTest::newRow("five-byte frame") << hex("01 00 05 00 00") << false;
    QTest::newRow("length field 0") << hex("01 00 00 00") << false;
}

void TestDeviceProtocol::writeWithAck()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);

    m_peer->addAnswer(answer);
    const Request request(Protocol::CmdLabel, Protocol::OpWrite, labelPayload("Rig"));
    QCOMPARE(::writeWithAck(m_socket.get(), request), ok);
    // The label "Rig" is padded with zeros to a 32-byte payload, so the length field is 0x24 = 36
    // = 4 + 32.
    QCOMPARE(m_peer->requests(),
             QList<QByteArray>{hex("08 02 24 00 52 69 67") + QByteArray(29, '\0')});
}

void TestDeviceProtocol::readData_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("payload");

    const QByteArray block = pattern(184);
    QTest::newRow("status") << dataAnswer(9, block) << true << block;
    QTest::newRow("header only") << hex("09 00 04 00") << true << QByteArray();
    QTest::newRow("refused") << dataAnswer(9, block, 1) << false << QByteArray();
    QTest::newRow("other command") << dataAnswer(10, block) << false << QByteArray();
    QTest::newRow("acknowledgement") << Ack << false << QByteArray();
    // dataAnswer announces 188 bytes, and two bytes past that make the whole answer invalid.
    QTest::newRow("more than announced")
        << dataAnswer(9, block) + hex("00 00") << false << QByteArray();
    // Waits out the whole answer budget.
    QTest::newRow("length 200, 150 arrived")
        << hex("09 00 C8 00") + pattern(146) << false << QByteArray();
}

void TestDeviceProtocol::readData()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    QFETCH(QByteArray, payload);

    m_peer->addAnswer(answer);
    // Pre-filled so the test shows that readData replaces the buffer: with the payload on success,
    // with an empty array on failure.
    QByteArray received("left over from before");
    QCOMPARE(::readData(m_socket.get(), ReadStatus, received), ok);
    QCOMPARE(received, payload);
    // ReadStatus encodes as command 9, operation 3, length 4.
    QCOMPARE(m_peer->requests(), QList<QByteArray>{hex("09 03 04 00")});
}

void TestDeviceProtocol::readDataWithSize_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("size");

    // The reported size is the whole frame: 600 payload bytes plus the 4-byte header give 604.
    QTest::newRow("604 bytes") << dataAnswer(10, pattern(600)) << true << 604;
    QTest::newRow("580 bytes") << dataAnswer(10, pattern(576)) << true << 580;
    QTest::newRow("refused") << dataAnswer(10, pattern(600), 1) << false << 604;
}

void TestDeviceProtocol::readDataWithSize()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    QFETCH(int, size);

    m_peer->addAnswer(answer);
    QByteArray payload("stale");
    int answerSize = -1;
    QCOMPARE(::readDataWithSize(m_socket.get(), ReadChannelStates, payload, answerSize), ok);
    // The size is reported even for a refused answer, while the payload is emptied.
    QCOMPARE(answerSize, size);
    // On success the payload is the answer without its 4-byte header.
    QCOMPARE(payload, ok ? answer.mid(4) : QByteArray());
}

void TestDeviceProtocol::splitAnswer_data()
{
    QTest::addColumn<int>("splitAt");

    QTest::newRow("inside the header") << 2;
    QTest::newRow("after the header") << 4;
    QTest::newRow("inside the payload") << 300;
}

void TestDeviceProtocol::splitAnswer()
{
    QFETCH(int, splitAt);

    const QByteArray answer = dataAnswer(10, pattern(600));
    // Each piece pairs a delay in milliseconds with its bytes. The second piece comes 400 ms after
    // the first, so the reader must keep waiting for it.
    m_peer->addReply({{0, answer.left(splitAt)}, {400, answer.mid(splitAt)}});
    QByteArray payload;
    int answerSize = 0;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(::readDataWithSize(m_socket.get(), ReadChannelStates, payload, answerSize));
    // The 350 ms bound leaves timer slack below the 400 ms delay.
    QVERIFY2(timer.elapsed() >= 350, "did not wait for the second piece");
    QCOMPARE(answerSize, 604);
    QCOMPARE(payload, pattern(600));
}

void TestDeviceProtocol::staleBytesDropped_data()
{
    QTest::addColumn<ScriptedPeer::Reply>("firstReply");
    QTest::addColumn<bool>("firstOk");
    QTest::addColumn<bool>("eventLoopBetween");

    // The answer budget is 1000 ms from the request; these come later.
    const ScriptedPeer::Reply late{{1600, Ack}};
    const ScriptedPeer::Reply lateHalf{{0, Ack.left(2)}, {1600, Ack.mid(2)}};
    // A valid Ack is followed 300 ms later by a stray partial frame that must not leak into the
    // next call.
    const ScriptedPeer::Reply trailing{{0, Ack}, {300, hex("09 00 08 00 AA")}};

    // Without an event loop in between, the stale bytes stay with the kernel;
    // with one, the socket may take them into its own buffer.
    QTest::newRow("late answer") << late << false << false;
    QTest::newRow("late answer, event loop") << late << false << true;
    QTest::newRow("late second half") << lateHalf << false << false;
    QTest::newRow("late second half, event loop") << lateHalf << false << true;
    QTest::newRow("bytes after the answer") << trailing << true << false;
    QTest::newRow("bytes after the answer, event loop") << trailing << true << true;
}

void TestDeviceProtocol::staleBytesDropped()
{
    QFETCH(ScriptedPeer::Reply, firstReply);
    QFETCH(bool, firstOk);
    QFETCH(bool, eventLoopBetween);

    m_peer->addReply(firstReply);
    QCOMPARE(::writeWithAck(m_socket.get(), ClearErrors), firstOk);

    // The wait below blocks until every piece of the first reply has left the peer, so the stale
    // bytes are already on the connection.
    const int pieces = firstReply.size();
    if (eventLoopBetween)
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->piecesSent(), pieces, 10000);
    else
        QVERIFY(waitWithoutEvents([&] { return m_peer->piecesSent() == pieces; }));

    // The next exchange on the connection must not see those bytes.
    const QByteArray block = pattern(184);
    m_peer->addAnswer(dataAnswer(9, block));
    QByteArray payload;
    QVERIFY(::readData(m_socket.get(), ReadStatus, payload));
    QCOMPARE(payload, block);
    // Exactly two requests shows that the second call did not resend to get past the stale bytes.
    QCOMPARE(m_peer->requests().size(), 2);
}

void TestDeviceProtocol::noAnswer()
{
    // An empty reply makes the peer stay silent, so writeWithAck must time out.
    m_peer->addReply({});
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!::writeWithAck(m_socket.get(), ClearErrors));
    // 950 rather than 1000 leaves room for timer granularity.
    QVERIFY2(timer.elapsed() >= 950, "gave up before the answer budget was spent");

    // The connection is still usable.
    m_peer->addAnswer(Ack);
    QVERIFY(::writeWithAck(m_socket.get(), ClearErrors));
    QCOMPARE(m_peer->requests().size(), 2);
}

void TestDeviceProtocol::notConnected_data()
{
    QTest::addColumn<bool>("connecting");

    QTest::newRow("unconnected") << false;
    QTest::newRow("connecting") << true;
}

void TestDeviceProtocol::notConnected()
{
    QFETCH(bool, connecting);

    // A separate socket is used: it is either never connected or still connecting, so no call may
    // queue bytes on it.
    QTcpSocket socket;
    if (connecting) {
        socket.connectToHost(QHostAddress::LocalHost, m_peer->port());
        QCOMPARE(socket.state(), QAbstractSocket::ConnectingState);
    }

    QByteArray payload("x");
    int answerSize = -1;
    QVERIFY(!::writeWithAck(&socket, ClearErrors));
    QVERIFY(!::readData(&socket, ReadStatus, payload));
    QVERIFY(payload.isEmpty());
    QVERIFY(!::readDataWithSize(&socket, ReadChannelStates, payload, answerSize));
    // A failed readDataWithSize sets answerSize to 0, unlike the refused case in readDataWithSize,
    // which reports the frame size.
    QCOMPARE(answerSize, 0);
    QVERIFY(!::logIn(&socket, QStringLiteral("1234")));
    QVERIFY(!::writeWithAck(nullptr, ClearErrors));
    QCOMPARE(socket.bytesToWrite(), 0);
    // None of the calls may connect, abort or wait out the connection attempt.
    QCOMPARE(socket.state(),
             connecting ? QAbstractSocket::ConnectingState : QAbstractSocket::UnconnectedState);
    socket.abort();

    // The peer takes only the test's own connection, which saw nothing either.
    verifyNothingSent();
}

void TestDeviceProtocol::logIn_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("frame");

    // The password is sent as a little-endian 16-bit number: 1234 = 0x04D2 gives D2 04, in a
    // 6-byte frame.
    QTest::newRow("1234") << QStringLiteral("1234") << hex("03 02 06 00 D2 04");
    QTest::newRow("0") << QStringLiteral("0") << hex("03 02 06 00 00 00");
    QTest::newRow("65535") << QStringLiteral("65535") << hex("03 02 06 00 FF FF");
    // Leading zeros are accepted and only the numeric value is sent.
    QTest::newRow("leading zeros") << QStringLiteral("007") << hex("03 02 06 00 07 00");
}

void TestDeviceProtocol::logIn()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, frame);

    m_peer->addAnswer(Ack);
    QVERIFY(::logIn(m_socket.get(), password));
    QCOMPARE(m_peer->requests(), QList<QByteArray>{frame});
}

void TestDeviceProtocol::logInRefused()
{
    m_peer->addAnswer(hex("01 01 04 00"));
    QVERIFY(!::logIn(m_socket.get(), QStringLiteral("1111")));
    // The second login gets no answer at all, so it fails by timing out rather than by refusal.
    m_peer->addReply({});
    QVERIFY(!::logIn(m_socket.get(), QStringLiteral("2222")));
    QCOMPARE(m_peer->requests(),
             (QList<QByteArray>{hex("03 02 06 00 57 04"), hex("03 02 06 00 AE 08")}));
}

void TestDeviceProtocol::logInBadText_data()
{
    QTest::addColumn<QString>("password");

    // Signs, blanks, hex prefixes and values of 65536 and above must be rejected before any byte
    // is written.
    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << QStringLiteral("secret");
    QTest::newRow("digits and letters") << QStringLiteral("12ab");
    QTest::newRow("minus") << QStringLiteral("-5");
    QTest::newRow("plus") << QStringLiteral("+5");
    QTest::newRow("blank") << QStringLiteral(" 5");
    QTest::newRow("hex") << QStringLiteral("0x10");
    // Past 16 bits: its low bits would log in with another password.
    QTest::newRow("65536") << QStringLiteral("65536");
    QTest::newRow("70000") << QStringLiteral("70000");
}

void TestDeviceProtocol::logInBadText()
{
    QFETCH(QString, password);

    m_peer->addAnswer(Ack); // would be accepted, were anything sent
    QVERIFY(!::logIn(m_socket.get(), password));
    // Nothing is queued on the socket either, so the rejection happened before any write.
    QCOMPARE(m_socket->bytesToWrite(), 0);
    // The queued acknowledgement goes to the probe exchange.
    verifyNothingSent();
}

QTEST_GUILESS_MAIN(TestDeviceProtocol)
#include "tst_deviceprotocol.moc"
