// The simulated dimmer's request handling: the input is the byte stream a
// client sends on one connection, cut into frames as the dimmer cuts them
// and answered by the dimmer's logic, without sockets. Byte 0 chooses a
// protected or an open dimmer and whether the client is already logged in.
// Every answer is one well-formed frame: an acknowledgement, a refusal of
// that command, or data of that command with its true length.

#include "dimmerconnection.h"
#include "fuzzsupport.h"
#include "simoptions.h"
#include "simulateddimmer.h"

#include <QtEndian>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    SimOptions options;
    options.address = QHostAddress(QStringLiteral("127.0.0.1"));
    if (data[0] & 1)
        options.password = QStringLiteral("1234");
    options.rememberLogin = data[0] & 4;
    FaultOptions faults;
    SimulatedDimmer dimmer(0, options, &faults);
    dimmer.loadConfiguration();

    ClientState client;
    client.local = options.address;
    client.peer = QHostAddress(QStringLiteral("127.0.0.2"));
    client.loggedIn = data[0] & 2;

    QByteArray buffer = fuzzBytes(data + 1, size - 1);
    for (int frames = 0; frames < 64; ++frames) {
        Request request;
        const QByteArray before = buffer;
        const DimmerConnection::Cut cut = DimmerConnection::takeFrame(buffer, request);
        if (cut == DimmerConnection::Cut::NeedMore) {
            FUZZ_CHECK(buffer == before);
            break;
        }
        if (cut == DimmerConnection::Cut::Malformed) {
            FUZZ_CHECK(buffer.isEmpty() && request.length < 4);
            break;
        }
        FUZZ_CHECK(before.size() - buffer.size() == request.length);
        FUZZ_CHECK(request.payload.size() + 4 == request.length);

        bool restart = false;
        QString what;
        const QByteArray answer = dimmer.respond(client, request, restart, what);
        FUZZ_CHECK(answer.size() >= 4);
        FUZZ_CHECK(qFromLittleEndian<quint16>(answer.constData() + 2) == answer.size());
        const quint8 command = quint8(answer.at(0));
        const quint8 operation = quint8(answer.at(1));
        const bool ack = answer == QByteArray("\x01\x00\x04\x00", 4);
        const bool refused = command == request.command && operation == 1 && answer.size() == 4;
        const bool dataAnswer = command == request.command && operation == 0;
        FUZZ_CHECK(ack || refused || dataAnswer);
        if (restart) {
            FUZZ_CHECK(ack);
            // The dimmer would now move; a new connection would be needed.
            break;
        }
        // What the dimmer keeps is still a complete configuration.
        const DimmerConfig &config = dimmer.config();
        FUZZ_CHECK(config.channels.size() == DimmerConfig::ChannelCount);
        FUZZ_CHECK(config.scenes.size() == DimmerConfig::SceneCount);
        FUZZ_CHECK(config.curves.size() == DimmerConfig::CurveCount);
        FUZZ_CHECK(config.programscenes.size() <= DimmerConfig::MaxProgramSteps);
        for (const CurveConfig &curve : config.curves) {
            FUZZ_CHECK(curve.values.size() == CurveConfig::ValueCount);
            FUZZ_CHECK(curve.setpoints.size() == 13);
        }
    }
    return 0;
}
