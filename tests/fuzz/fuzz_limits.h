/*
 * Reads only an input's header, by its own format, and compares the claimed size with the limit
 * before anything is decoded.
 */
#pragma once

#include <cstdint>
#include <span>

#include "fuzz_pixel_limit.h"
#include "stamping/codec/decoded_photo.h"
#include "stamping/formats/photo_format.h"

namespace stampora::fuzzing {

inline bool ClaimsTooManyPixels(std::span<const uint8_t> file) {
    DecodedPhoto header;
    // An unreadable header gives false, so damaged input is still tried; the 64-bit product cannot
    // overflow as two ints could.
    return FormatOf(file).ReadHeader(file, header) &&
           int64_t{header.Width} * header.Height > MaxFuzzedPixels;
}

}  // namespace stampora::fuzzing
