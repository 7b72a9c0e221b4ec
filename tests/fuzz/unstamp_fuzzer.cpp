// Any bytes through the reading of a stamp record and the undoing of a lossless stamp.

#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_limits.h"
#include "stamping/lossless/lossless_stamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> photo(data, size);
    if (stampora::fuzzing::ClaimsTooManyPixels(photo)) {
        return 0;
    }
    std::vector<uint8_t> restored;
    (void)stampora::TakeStampOff(photo, restored);
    return 0;
}
