/*
 * Runs client-side exchanges against the simulator over one TCP socket, built from the library's
 * request routines and codec functions. connectTo retries until a deadline. download reads the
 * general block, every scene block, the program and each curve, and decodes them into one
 * DimmerConfig; upload encodes the same parts and sends them with the general block last. poll
 * reads channel states, then status. Each of these stops at the first failed step and returns
 * false, so a config may already hold the parts decoded before it; rawExchange sends bytes without
 * framing and collects whatever answer comes.
 */
#include "simclient.h"

#include "configcodec.h"
#include "deviceprotocol.h"

#include <QDeadlineTimer>
#include <QThread>

namespace SimClient {

std::unique_ptr<QTcpSocket> connectTo(const QHostAddress &address, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(address, Protocol::DevicePort);
        // Each attempt waits between 1 ms and 2 s: with 9500 ms left it waits 2000, with 300 ms
        // left it waits 300, and once expired it still waits 1 ms, so the loop always tries at
        // least once.
        if (socket->waitForConnected(int(qBound<qint64>(1, deadline.remainingTime(), 2000))))
            return socket;
        if (deadline.hasExpired())
            return nullptr;
        // A refused connection comes back at once: do not spin on it.
        QThread::msleep(50);
    }
}

bool download(QTcpSocket *socket, DimmerConfig &config)
{
    QByteArray payload;
    if (!readData(socket, Request(Protocol::CmdConfig, Protocol::OpRead), payload) ||
        !decodeGeneralBlock(payload, config))
        return false;
    QByteArray scenes;
    // The request's index byte is the first scene of the block; all payloads are joined in order
    // and decoded together after the loop.
    for (int first = 0; first < DimmerConfig::SceneCount; first += ConfigCodec::ScenesPerBlock) {
        if (!readData(socket,
                      Request(Protocol::CmdScenes, Protocol::OpRead, QByteArray(1, char(first))),
                      payload))
            return false;
        scenes += payload;
    }
    if (!decodeScenes(scenes, config))
        return false;
    if (!readData(socket, Request(Protocol::CmdProgram, Protocol::OpRead, QByteArray(1, char(96))),
                  payload) ||
        !decodeProgramBlock(payload, config))
        return false;
    for (int index = 0; index < DimmerConfig::CurveCount; ++index) {
        if (!readData(socket,
                      Request(Protocol::CmdCurve, Protocol::OpRead, QByteArray(1, char(index))),
                      payload) ||
            !decodeCurveBlock(payload, index, config))
            return false;
    }
    return true;
}

bool upload(QTcpSocket *socket, const DimmerConfig &config)
{
    const QList<QByteArray> blocks = encodeSceneBlocks(config);
    for (const QByteArray &block : blocks)
        if (!writeWithAck(socket, Request(Protocol::CmdScenes, Protocol::OpWrite, block)))
            return false;
    if (!writeWithAck(socket,
                      Request(Protocol::CmdProgram, Protocol::OpWrite, encodeProgramBlock(config))))
        return false;
    for (int index = 0; index < DimmerConfig::CurveCount; ++index)
        if (!writeWithAck(socket, Request(Protocol::CmdCurve, Protocol::OpWrite,
                                          encodeCurveBlock(config, index))))
            return false;
    return writeWithAck(
        socket, Request(Protocol::CmdConfig, Protocol::OpWrite, encodeGeneralBlock(config)));
}

bool poll(QTcpSocket *socket, StatusInfo &status, int *answerSize, int *statusPayloadSize)
{
    QByteArray states, block;
    int size = 0;
    // The answer size goes to decodeChannelStates, so the length the dimmer sends decides how the
    // records are read (604 or 580 bytes in statusSizes).
    if (!readDataWithSize(socket, Request(Protocol::CmdChannelStates, Protocol::OpRead), states,
                          size) ||
        !readData(socket, Request(Protocol::CmdStatus, Protocol::OpRead), block))
        return false;
    // The out-parameters are optional and are written only after both reads succeed.
    if (answerSize)
        *answerSize = size;
    if (statusPayloadSize)
        *statusPayloadSize = block.size();
    status = decodeStatus(block, decodeChannelStates(states, size));
    return true;
}

QByteArray rawExchange(QTcpSocket *socket, const QByteArray &frame, int expected, int timeoutMs)
{
    socket->write(frame);
    socket->waitForBytesWritten(timeoutMs);
    QByteArray answer;
    // The read deadline starts after the write wait, so the call can take up to about twice
    // timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    while (answer.size() < expected && !deadline.hasExpired()) {
        // Waits only when nothing is buffered; a timeout ends the loop and returns what arrived,
        // which may be short, and one readAll may take more than expected.
        if (socket->bytesAvailable() == 0 &&
            !socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        answer += socket->readAll();
    }
    return answer;
}

} // namespace SimClient
