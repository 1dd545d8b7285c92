// The program reply: a step count and one byte per step.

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
    if (!decodeProgramBlock(bytes, config)) {
        FUZZ_CHECK(config == initial);
        return 0;
    }
    const int steps = quint8(bytes.at(0));
    FUZZ_CHECK(config.programscenes.size() == steps);
    // The block sent back has 65 bytes whatever the program holds.
    const QByteArray block = encodeProgramBlock(config);
    FUZZ_CHECK(block.size() == ConfigCodec::ProgramBlockSize);
    for (int i = 0; i < qMin(steps, DimmerConfig::MaxProgramSteps); ++i)
        FUZZ_CHECK(block.at(1 + i) == bytes.at(1 + i));
    return 0;
}
