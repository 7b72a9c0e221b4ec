#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stamping/draw_stamp.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/result.h"

namespace stampora {

// Stamps the photo in its own coefficients. The stamp is drawn exactly as on decoded pixels, on
// the pixels of the iMCUs it may touch; only the iMCUs whose pixels it changes get new blocks,
// coded with the photo's own tables and sampling, and every other block stays as it was. The
// blocks that stood in that rectangle go into a stamp record, with which the stamp can be taken
// off again. The whole photo is written with its segments, and the record in place of any older
// one. The region's pixels are decoded into the given photo, whose memory serves the next one.
Result<> StampInPlace(JpegCoefficients& photo, const std::u16string& text, StampPlacement placement,
                      const StampFont& font, DecodedPhoto& region, std::vector<uint8_t>& output);

// Takes a lossless stamp off: the record's blocks go back in their place, the record goes, and
// every other segment and block, and what follows the picture, stays as it is.
Result<> TakeStampOff(std::span<const uint8_t> file, std::vector<uint8_t>& output);

}  // namespace stampora
