#pragma once

#include <cstdint>
#include <vector>

#include "stamping/codec/decoded_photo.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/drawing/draw_stamp.h"
#include "stamping/lossless/stamp_record.h"

namespace stampora {

// Which of a photo's iMCUs a stamp takes, as rectangles of iMCUs in a record's terms.

// The iMCUs that hold the pixels.
StampRecord RectangleOf(const PixelRect& area, const JpegLayout& layout);

// For each iMCU of the region, row by row: whether drawing changed any of its pixels.
std::vector<bool> ChangedMcus(const std::vector<uint8_t>& before, const DecodedPhoto& after,
                              const StampRecord& rectangle, const JpegLayout& layout);

// The smallest rectangle of the region's iMCUs that holds every one marked, in the photo's iMCUs;
// empty when none is.
StampRecord MarkedRectangle(const std::vector<bool>& marked, const StampRecord& region);

}  // namespace stampora
