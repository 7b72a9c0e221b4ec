#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "stamping/codec/decoded_photo.h"
#include "stamping/result.h"

namespace stampora {

// Encodes the pixels as baseline JPEG, quality 90, three components with 4:2:0 sampling and
// the standard Huffman tables, and writes the segments after SOI in their order, unchanged.
// The output vector's memory is reused.
Result<> EncodeJpeg(const DecodedPhoto& photo, std::span<const JpegSegment> segments,
                    std::vector<uint8_t>& output);

}  // namespace stampora
