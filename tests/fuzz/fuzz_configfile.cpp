// The .cfg707 reader: any bytes either fail with a message, leaving the
// record as it was, or give a record with every fixed count that writes a
// file which reads back to the same record.

#include "dimmerconfig.h"
#include "fuzzsupport.h"

namespace {

void checkCounts(const DimmerConfig &c)
{
    FUZZ_CHECK(c.channels.size() == DimmerConfig::ChannelCount);
    FUZZ_CHECK(c.scenes.size() == DimmerConfig::SceneCount);
    FUZZ_CHECK(c.curves.size() == DimmerConfig::CurveCount);
    FUZZ_CHECK(c.artnet.size() == DimmerConfig::ArtnetCount);
    FUZZ_CHECK(c.reserved.size() == DimmerConfig::ReservedCount);
    for (const ChannelConfig &channel : c.channels)
        FUZZ_CHECK(channel.offsets.size() == ChannelConfig::OffsetCount);
    for (const SceneConfig &scene : c.scenes)
        FUZZ_CHECK(scene.channels.size() == SceneConfig::LevelCount);
    for (const CurveConfig &curve : c.curves) {
        FUZZ_CHECK(curve.values.size() == CurveConfig::ValueCount);
        FUZZ_CHECK(curve.setpoints.size() == 13);
    }
}

} // namespace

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
    QString error;
    if (!config.fromJson(bytes, error)) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(config == initial);
        return 0;
    }
    FUZZ_CHECK(error.isEmpty());
    checkCounts(config);

    // What was accepted is written back and read again unchanged.
    DimmerConfig again;
    QString againError;
    FUZZ_CHECK(again.fromJson(config.toJson(), againError));
    FUZZ_CHECK(again == config);
    return 0;
}
