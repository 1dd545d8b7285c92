// The client's framing: writeWithAck, readData and readDataWithSize against
// a dimmer that answers with the fuzz input, cut into arrivals. Byte 0 picks
// the routine and the request's command, byte 1 how many bytes waited
// before the request (a late answer), byte 2 how the rest is cut.

#include "deviceprotocol.h"
#include "fakesocket.h"
#include "fuzzsupport.h"

#include <QtEndian>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int routine = data[0] % 3;
    const quint8 command = quint8(data[0] / 3 % 16);
    const int waiting = data[1];
    const int cut = data[2];
    QByteArray rest = fuzzBytes(data + 3, size - 3);

    const QByteArray early = rest.left(waiting % 8 == 0 ? waiting / 8 : 0);
    rest.remove(0, early.size());
    QList<QByteArray> arrivals;
    const int piece = cut == 0 ? rest.size() : cut;
    for (int i = 0; i < rest.size(); i += qMax(piece, 1))
        arrivals.append(rest.mid(i, qMax(piece, 1)));

    FakeSocket socket(arrivals);
    socket.setWaiting(early);
    const Request request(command, Protocol::OpRead, QByteArray(command % 4, 'r'));

    QByteArray payload("stale");
    int answerSize = -1;
    bool ok = false;
    switch (routine) {
    case 0:
        ok = writeWithAck(&socket, request);
        break;
    case 1:
        ok = readData(&socket, request, payload);
        break;
    default:
        ok = readDataWithSize(&socket, request, payload, answerSize);
        break;
    }
    // Exactly the request went out, whatever came back.
    FUZZ_CHECK(socket.written() == request.encode());

    // The answer is what arrived after the request, up to the length its
    // header announces.
    QByteArray answer;
    for (const QByteArray &a : arrivals) {
        answer += a;
        if (answer.size() >= 4 &&
            answer.size() >= qFromLittleEndian<quint16>(answer.constData() + 2))
            break;
    }
    if (routine == 0) {
        if (ok)
            FUZZ_CHECK(answer == QByteArray("\x01\x00\x04\x00", 4) ||
                       (answer.size() == 4 && answer.at(0) == 1 && answer.at(1) != 1 &&
                        answer.at(2) == 4 && answer.at(3) == 0));
        return 0;
    }
    if (!ok) {
        FUZZ_CHECK(payload.isEmpty());
        return 0;
    }
    FUZZ_CHECK(answer.size() >= 4);
    FUZZ_CHECK(quint8(answer.at(0)) == command);
    FUZZ_CHECK(quint8(answer.at(1)) != Protocol::OpRefused);
    FUZZ_CHECK(qFromLittleEndian<quint16>(answer.constData() + 2) == answer.size());
    FUZZ_CHECK(payload == answer.mid(4));
    if (routine == 2)
        FUZZ_CHECK(answerSize == answer.size());
    return 0;
}
