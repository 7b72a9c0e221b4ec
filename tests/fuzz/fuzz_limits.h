#pragma once

#include <cstdint>
#include <span>

#include "stamping/codec/decoded_photo.h"
#include "stamping/formats/photo_format.h"

namespace stampora::fuzzing {

// Inputs whose header claims more pixels than this are passed over, so that each run stays fast
// and within the fuzzer's memory limit; the refusal of photos claiming too many pixels is tested
// on its own.
inline constexpr int64_t MaxFuzzedPixels = 4'000'000;

inline bool ClaimsTooManyPixels(std::span<const uint8_t> file) {
    DecodedPhoto header;
    return FormatOf(file).ReadHeader(file, header) &&
           int64_t{header.Width} * header.Height > MaxFuzzedPixels;
}

}  // namespace stampora::fuzzing
