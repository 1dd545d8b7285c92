// The status and channel-state answers. The first two input bytes pick the
// answer size the channel-state decoder is told (580 and 604 most of the
// time, any other value sometimes); the rest is the payload of both. The
// decoded records always have their fixed counts, and the text zq707ctl
// prints for them has exactly its fixed lines, whatever the dimmer's name.

#include "fuzzsupport.h"
#include "statusinfo.h"
#include "statusjson.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int selector = data[0] | (data[1] << 8);
    const int answerSize = selector % 3 == 0   ? StatusCodec::ShortAnswerSize
                           : selector % 3 == 1 ? StatusCodec::LongAnswerSize
                                               : selector;
    const QByteArray payload = fuzzBytes(data + 2, size - 2);

    const QList<ChannelInfo> channels = decodeChannelStates(payload, answerSize);
    FUZZ_CHECK(channels.size() == StatusCodec::ChannelCount);
    for (const ChannelInfo &channel : channels) {
        FUZZ_CHECK(channel.inputs.size() == 8);
        if (answerSize == StatusCodec::ShortAnswerSize)
            FUZZ_CHECK(channel.override == 0);
    }

    const StatusInfo status = decodeStatus(payload, channels);
    FUZZ_CHECK(status.channels == channels);
    FUZZ_CHECK(status.temperatures.size() == 2);
    FUZZ_CHECK(status.phaseVoltages.size() == 3);
    FUZZ_CHECK(status.fans.size() == 2);
    FUZZ_CHECK(status.name.size() <= 32);
    FUZZ_CHECK(status.errors.overload.size() == 24 && status.errors.triacShorted.size() == 24);
    for (int c = 0; c < StatusCodec::ChannelCount; ++c) {
        const int level = channelAlarmLevel(status.errors, c);
        FUZZ_CHECK(level >= 0 && level <= 2);
    }

    // The dimmer's side encodes the record to a block that decodes the same.
    const QByteArray block = encodeStatus(status);
    FUZZ_CHECK(block.size() == StatusCodec::StatusBlockSize);
    FUZZ_CHECK(decodeStatus(block, channels) == status);

    // Fixed lines: 8 of the record, a heading and 24 channels.
    const QString text = statusInfoToText(status);
    FUZZ_CHECK(text.count(QLatin1Char('\n')) == 8 + 1 + 24);
    FUZZ_CHECK(text.startsWith(QLatin1String("name\t")));
    FUZZ_CHECK(text.indexOf(QLatin1Char('\n')) == text.indexOf(QLatin1String("\nfrequency\t")));
    for (const QChar c : text)
        FUZZ_CHECK(c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
                   (c.unicode() >= 0x20 && c.unicode() != 0x7F &&
                    !(c.unicode() >= 0x80 && c.unicode() < 0xA0)));
    statusInfoToJson(status);
    return 0;
}
