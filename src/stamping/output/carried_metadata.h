#pragma once

#include <vector>

#include "stamping/codec/decoded_photo.h"

namespace stampora {

// The source's segments that go into the stamped photo, byte for byte and in their order:
// all but the Adobe APP14 segment, which describes the source's own encoding, for a CMYK source
// now turned RGB the ICC profile that no longer describes it, and a stamp record, whose blocks
// a new encoding no longer holds.
std::vector<JpegSegment> SegmentsToCarry(const DecodedPhoto& photo);

}  // namespace stampora
