#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stamping/drawing/draw_stamp.h"
#include "stamping/lossless/lossless_stamp.h"
#include "stamping/lossless/stamp_record.h"
#include "stamping/result.h"

namespace stampora {

// Stamps the photo on a band added under it, in whole iMCUs past its own, every block of the
// picture kept as it was: the band is made as thick as a whole number of iMCUs, drawn on and
// coded with the photo's quantization and sampling. On the stored bottom its MCU rows are spliced
// on after the picture's data (see AppendRowsBySplice); otherwise, or where the splice cannot
// serve, the whole picture is written again through libjpeg with it (the transcode). The EXIF
// dimensions take the new size. A band that would start inside the
// picture's last, partial iMCU (its padding would show) is refused. The photo carries a stamp
// record that says where the band lies, with which it is taken off. The band's pixels go into
// `band`.
// The record of a band added to a photo with these segments (before their EXIF dimensions
// change).
StampRecord StripRecord(const StripBand& strip, std::span<const JpegSegment> segments);

Result<LosslessPath> StampStripLosslessly(std::span<const uint8_t> file, const std::u16string& text,
                                          StampPlacement placement, const StampFont& font,
                                          LosslessPaths paths, DecodedPhoto& band,
                                          std::vector<uint8_t>& output,
                                          std::vector<std::string>& damage);

}  // namespace stampora
