#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/drawing/draw_stamp.h"
#include "stamping/result.h"

namespace stampora {

// The two ways a lossless stamp goes on or comes off. The splice reads the entropy-coded data
// only as far as the stamp's blocks, codes those again with the photo's own Huffman tables and
// carries every other byte over as it was; it serves sequential Huffman-coded photos of one scan.
// Where the tables (optimized for the photo) lack a code a new block needs, the block is changed
// to the nearest one they code. Where it cannot serve (another kind of JPEG, damaged data, tables
// that code no such block), libjpeg reads every block and writes it again: the transcode.
enum class LosslessPath { Splice, Transcode };
enum class LosslessPaths { SpliceWherePossible, TranscodeOnly };

// Stamps the photo in its own coefficients. The stamp is drawn exactly as on decoded pixels, on
// the pixels of the iMCUs it may touch; only the iMCUs whose pixels it changes get new blocks,
// coded with the photo's own quantization and sampling, and every other block stays as it was.
// The blocks that stood in that rectangle go into a stamp record, with which the stamp can be
// taken off again. The photo is written whole with its segments, the record in place of any
// older one, and what followed its picture. The region's pixels are decoded into the given
// photo, whose memory serves the next one; the damage libjpeg worked around goes into `damage`.
// A failure of kind Unserved or CannotEncode means neither path can serve the photo.
Result<LosslessPath> StampLosslessly(std::span<const uint8_t> file, const std::u16string& text,
                                     StampPlacement placement, const StampFont& font,
                                     LosslessPaths paths, DecodedPhoto& region,
                                     std::vector<uint8_t>& output,
                                     std::vector<std::string>& damage);

// Takes a lossless stamp off: the record's blocks go back in their place, the record goes, and
// every other segment and block, and what follows the picture, stays as it is.
Result<LosslessPath> TakeStampOff(std::span<const uint8_t> file, std::vector<uint8_t>& output,
                                  LosslessPaths paths = LosslessPaths::SpliceWherePossible);

}  // namespace stampora
