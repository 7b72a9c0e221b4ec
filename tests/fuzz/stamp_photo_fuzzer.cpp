// Any bytes through the one-photo path, from memory to a stamped JPEG in memory, by default and
// losslessly; a lossless stamp must read back whole and always come off again.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz_limits.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/drawing/text_rendering.h"
#include "stamping/lossless/lossless_stamp.h"
#include "stamping/process_photo.h"

namespace {

stampora::StampSettings SettingsFor(bool lossless) {
    stampora::StampSettings settings;
    settings.Lossless = lossless;
    settings.Upright = true;
    settings.Restamp = true;
    settings.Fallback = stampora::FallbackSource::TypedDate;
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const auto textRendering = stampora::StartTextRendering((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static stampora::PhotoStamper byDefault(SettingsFor(false));
    static stampora::PhotoStamper lossless(SettingsFor(true));
    const std::span<const uint8_t> photo(data, size);
    if (stampora::fuzzing::ClaimsTooManyPixels(photo)) {
        return 0;
    }
    std::vector<uint8_t> stamped;
    (void)byDefault.StampInMemory(photo, stamped);
    if (lossless.StampInMemory(photo, stamped)) {
        // What was written must read back as whole as the photo did: a stamp never damages what
        // it leaves (the splice carries damage it never looked at over as it was).
        const auto read = stampora::JpegCoefficients::Read(photo);
        const auto written = stampora::JpegCoefficients::Read(stamped);
        if (read && (*read)->Warnings().empty() && written && !(*written)->Warnings().empty()) {
            std::abort();
        }
        std::vector<uint8_t> restored;
        const auto undone = stampora::TakeStampOff(stamped, restored);
        // A photo encoded again carries no record; any other stamp must come off again.
        if (!undone && undone.Failure().Kind != stampora::ErrorKind::NotStamped) {
            std::abort();
        }
    }
    return 0;
}
