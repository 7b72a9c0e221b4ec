// Any bytes through the reading of a stamp record and the undoing of a lossless stamp.

#include <cstdint>
#include <span>
#include <vector>

#include "stamping/lossless_stamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> restored;
    (void)stampora::TakeStampOff(std::span<const uint8_t>(data, size), restored);
    return 0;
}
