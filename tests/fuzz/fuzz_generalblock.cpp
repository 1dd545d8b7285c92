// The general block a dimmer sends: only 524 bytes are taken; what is
// taken encodes back to the same bytes (but for the reserved bytes, which go
// out as zeros, the flags, which go out as 0/1, and the name field after its
// first NUL byte).

#include "configcodec.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    static const DimmerConfig initial;
    DimmerConfig config = initial;
    if (!decodeGeneralBlock(bytes, config)) {
        FUZZ_CHECK(bytes.size() != ConfigCodec::GeneralBlockSize);
        FUZZ_CHECK(config == initial);
        return 0;
    }
    FUZZ_CHECK(bytes.size() == ConfigCodec::GeneralBlockSize);
    FUZZ_CHECK(config.channels.size() == DimmerConfig::ChannelCount);
    FUZZ_CHECK(config.reserved.size() == DimmerConfig::ReservedCount);
    FUZZ_CHECK(config.name.size() <= DimmerConfig::NameBytes);
    FUZZ_CHECK(!config.name.contains(QChar(0)));
    FUZZ_CHECK(config.address == config.ip);

    QByteArray expected = bytes;
    expected[479] = char(expected.at(479) != 0 ? 1 : 0); // lcdcfg.active
    expected[482] = char(expected.at(482) != 0 ? 1 : 0); // passwords
    for (int i = 489; i < 492; ++i)
        expected[i] = 0;
    const int nul = expected.indexOf('\0', 492);
    if (nul >= 0)
        expected.replace(nul, 524 - nul, QByteArray(524 - nul, '\0'));
    FUZZ_CHECK(encodeGeneralBlock(config) == expected);
    return 0;
}
