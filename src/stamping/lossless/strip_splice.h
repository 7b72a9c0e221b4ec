#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "stamping/codec/baseline_scan.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/result.h"

namespace stampora {

// Adds a band under the stored picture without coding the picture again: the scan's data is
// carried over as it is up to its last MCU's bits, and the band's MCU rows follow in the same
// bit stream, coded with the photo's own Huffman tables (its blocks fitted where the tables lack
// a code) from the DC predictors the picture ends with, the restart markers numbered on; the
// frame's height becomes `height`. The band's region must be whole MCU rows from the picture's
// last row on, and the segments go in place of the file's APPn and COM segments. A failure of
// kind Unserved where the splice cannot serve: not a sequential Huffman-coded JPEG of one scan,
// damaged data, or tables that code no blocks near enough to the band's (the scan's reading
// refuses the other kinds of JPEG).
Result<> AppendRowsBySplice(const BaselineScan& file, BlockRegion band, int height,
                            std::span<const JpegSegment> segments, std::vector<uint8_t>& output);

}  // namespace stampora
