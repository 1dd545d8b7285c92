// The four scene replies of a download, concatenated: short data is
// refused; what is taken re-encodes to the same bytes.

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
    const int needed = 4 * ConfigCodec::SceneReplySize;
    if (!decodeScenes(bytes, config)) {
        FUZZ_CHECK(bytes.size() < needed);
        FUZZ_CHECK(config == initial);
        return 0;
    }
    FUZZ_CHECK(config.scenes.size() == DimmerConfig::SceneCount);
    QByteArray again;
    for (const QByteArray &block : encodeSceneBlocks(config))
        again += block.mid(1);
    FUZZ_CHECK(again == bytes.left(needed));
    return 0;
}
