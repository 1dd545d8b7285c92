#include "deviceprotocol.h"

#include "configcodec.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace {

// Writes `request` and reads one whole answer frame into `answer`. The answer
// may come in several pieces; it is complete when the length its header
// announces has arrived, and wrong when more than that arrived. Everything
// must be there within AnswerTimeoutMs after the request was written.
bool exchange(QTcpSocket *socket, const Request &request, QByteArray &answer)
{
    answer.clear();
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return false;

    const QByteArray frame = request.encode();
    if (socket->write(frame) != frame.size())
        return false;
    if (!socket->waitForBytesWritten(DeviceProtocol::WriteTimeoutMs))
        return false;
    // Bytes still waiting belong to an earlier exchange that gave up (a late
    // answer, or the rest of one); they must not be taken for this answer.
    // waitForBytesWritten() takes in what the kernel holds before it sends,
    // so everything buffered now arrived before the request left.
    socket->readAll();

    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int announced = announcedFrameLength(answer);
        if (announced >= 0 && answer.size() >= announced)
            return answer.size() == announced;
        const int remaining = DeviceProtocol::AnswerTimeoutMs - int(timer.elapsed());
        if (remaining <= 0 || !socket->waitForReadyRead(remaining))
            return false;
        answer.append(socket->readAll());
    }
}

} // namespace

bool isAcknowledgement(const QByteArray &answer)
{
    return answer.size() == Protocol::HeaderSize && quint8(answer.at(0)) == Protocol::CmdAck &&
           quint8(answer.at(1)) != Protocol::OpRefused &&
           announcedFrameLength(answer) == Protocol::HeaderSize;
}

bool isDataAnswer(const QByteArray &answer, quint8 command)
{
    return answer.size() >= Protocol::HeaderSize && quint8(answer.at(0)) == command &&
           quint8(answer.at(1)) != Protocol::OpRefused &&
           announcedFrameLength(answer) == answer.size();
}

bool logInRequest(const QString &password, Request &request)
{
    quint16 value = 0;
    if (!passwordValue(password, value))
        return false;
    QByteArray payload(2, '\0');
    payload[0] = char(value & 0xff);
    payload[1] = char(value >> 8);
    request = Request(Protocol::CmdLogIn, Protocol::OpWrite, payload);
    return true;
}

bool writeWithAck(QTcpSocket *socket, const Request &request)
{
    QByteArray answer;
    return exchange(socket, request, answer) && isAcknowledgement(answer);
}

bool readData(QTcpSocket *socket, const Request &request, QByteArray &payload)
{
    int answerSize = 0;
    return readDataWithSize(socket, request, payload, answerSize);
}

bool readDataWithSize(QTcpSocket *socket, const Request &request, QByteArray &payload,
                      int &answerSize)
{
    payload.clear();
    answerSize = 0;
    QByteArray answer;
    const bool complete = exchange(socket, request, answer);
    answerSize = answer.size();
    if (!complete || !isDataAnswer(answer, request.command))
        return false;
    payload = answer.mid(Protocol::HeaderSize);
    return true;
}

bool logIn(QTcpSocket *socket, const QString &password)
{
    Request request;
    return logInRequest(password, request) && writeWithAck(socket, request);
}

QByteArray labelPayload(const QString &label)
{
    return encodeNameField(label);
}
