// The libFuzzer entry points of one harness, chosen at build time by OVRIN_FUZZ_HARNESS.
#include "Harnesses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ovrin::fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return ovrin::fuzz::OVRIN_FUZZ_HARNESS(data, size);
}
