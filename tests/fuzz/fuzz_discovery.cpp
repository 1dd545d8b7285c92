// One datagram on the discovery socket, as a dimmer's answer and as a
// request (the simulated dimmer's side). An accepted answer makes a record
// whose name a line of output can carry after escaping.

#include "discovery.h"
#include "fuzzsupport.h"
#include "textescape.h"

#include <QtEndian>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QHostAddress sender(QStringLiteral("127.0.0.1"));
    DeviceInfo info;
    info.name = QStringLiteral("untouched");
    if (Discovery::evaluateAnswer(bytes, sender, info)) {
        FUZZ_CHECK(bytes.size() >= Discovery::HeaderSize);
        FUZZ_CHECK(bytes.startsWith(QByteArray("KVD\0", 4)));
        FUZZ_CHECK(info.address == sender);
        FUZZ_CHECK(info.name.size() <= 32);
        FUZZ_CHECK(!info.name.contains(QChar(0)));
        FUZZ_CHECK(info.channelCount >= 0 && info.channelCount <= 65535);
        const QString shown = escapeControlCharacters(info.name);
        for (const QChar c : shown)
            FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F &&
                       !(c.unicode() >= 0x80 && c.unicode() < 0xA0));
        // A record encodes to an answer that gives the same record.
        DeviceInfo again;
        const DeviceInfo trimmed = info;
        FUZZ_CHECK(Discovery::evaluateAnswer(Discovery::encodeAnswer(trimmed), sender, again));
        FUZZ_CHECK(again.address == trimmed.address);
        FUZZ_CHECK(again.extra1 == trimmed.extra1 && again.extra2 == trimmed.extra2);
        FUZZ_CHECK(again.loginRequired == trimmed.loginRequired);
    } else {
        FUZZ_CHECK(info.name == QStringLiteral("untouched"));
    }
    // The dimmer's side: only a whole, checked discovery request is answered.
    if (Discovery::isValidRequest(bytes)) {
        FUZZ_CHECK(bytes.size() == Discovery::HeaderSize);
        FUZZ_CHECK(bytes.startsWith(QByteArray("KVD\0", 4)) && bytes.at(4) == 0);
        FUZZ_CHECK(Discovery::checksum(bytes) == qFromLittleEndian<qint32>(bytes.constData() + 8));
    }
    return 0;
}
