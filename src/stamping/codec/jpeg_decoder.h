#pragma once

#include <cstdint>
#include <span>

#include "stamping/codec/decoded_photo.h"
#include "stamping/result.h"

namespace stampora {

enum class DecodeExtent { HeaderOnly, FullImage };

// Reads the segments and, for the full image, the pixels at full size with the accurate
// integer transform and block smoothing. The photo's buffers are reused. A photo whose data
// ends early decodes as far as it goes and carries a warning.
Result<> DecodeJpeg(std::span<const uint8_t> file, DecodeExtent extent, DecodedPhoto& photo);

// The whole image at the smallest of libjpeg's scales (1/8 to 8/8) whose longer side still
// reaches the one asked for, or at full size when none does: a fast look at a big photo, with
// libjpeg's own scaled transform doing the work.
Result<> DecodeJpegReduced(std::span<const uint8_t> file, int32_t longerSide,
                           DecodedPhoto& photo);

}  // namespace stampora
