#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "stamping/decoded_photo.h"

namespace stampora {

// The source's segments that go into the stamped photo, byte for byte and in their order:
// all but the Adobe APP14 segment, which describes the source's own encoding, for a CMYK source
// now turned RGB the ICC profile that no longer describes it, and a stamp record, whose blocks
// a new encoding no longer holds.
std::vector<JpegSegment> SegmentsToCarry(const DecodedPhoto& photo);

// A source with an MPF index keeps the images that index points to (a preview, a depth map):
// they are appended after the stamped image and the index is set to their new places.
void CarryMpfImages(std::span<const uint8_t> source, std::vector<uint8_t>& output);

}  // namespace stampora
