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

}  // namespace stampora
