#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/lossless/stamp_record.h"
#include "stamping/result.h"

namespace stampora {

// A stamped photo's coefficients, read to take its stamp off: one libjpeg cannot serve is one
// whose stamp cannot be written off (CannotEncode, with libjpeg's reason).
Result<std::unique_ptr<JpegCoefficients>> ReadToUndo(std::span<const uint8_t> file);

// Takes off a band that a lossless stamp added: the picture cut back to its own iMCUs, every
// block as the band's stamp kept it, the frame and the EXIF dimension fields as they were, the
// record gone and every other segment, and what follows the picture, as they are. A record that
// does not say where the band lies is refused (StripNotUndone).
Result<> TakeStripOff(std::span<const uint8_t> file, const StampRecord& record,
                      std::vector<uint8_t>& output);

}  // namespace stampora
