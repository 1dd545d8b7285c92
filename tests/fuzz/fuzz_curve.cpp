// A curve reply; the first input byte picks the curve index (any byte, so
// that indexes outside 0..9 are tried too).

#include "configcodec.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int index = int(qint8(data[0])); // -128..127
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    static const DimmerConfig initial;
    DimmerConfig config = initial;
    if (!decodeCurveBlock(bytes, index, config)) {
        FUZZ_CHECK(config == initial);
        return 0;
    }
    FUZZ_CHECK(index >= 0 && index < DimmerConfig::CurveCount);
    FUZZ_CHECK(bytes.size() >= ConfigCodec::CurveReplySize);
    const CurveConfig &curve = config.curves.at(index);
    FUZZ_CHECK(curve.values.size() == CurveConfig::ValueCount);
    FUZZ_CHECK(curve.setpoints.size() == ConfigCodec::CurveSetpointCount);
    const QByteArray block = encodeCurveBlock(config, index);
    FUZZ_CHECK(quint8(block.at(0)) == index);
    // The values always come back as they were sent; the set points only
    // for the user curves.
    FUZZ_CHECK(block.mid(1, 512) == bytes.left(512));
    if (index >= ChannelConfig::CurveUser1)
        FUZZ_CHECK(block.mid(1) == bytes.left(ConfigCodec::CurveReplySize));
    return 0;
}
