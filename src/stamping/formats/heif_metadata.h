#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "stamping/codec/decoded_photo.h"

namespace stampora {

// A HEIF photo's metadata as the segments of a JPEG: the EXIF (APP1 "Exif\0\0"), with
// Orientation 1, since the pixels stand upright already, and the size of the picture as written;
// the XMP (APP1); the colour profile (APP2 "ICC_PROFILE", in as many segments as it needs).
// A block too large for its segment is left out.
std::vector<JpegSegment> HeifMetadataSegments(std::span<const uint8_t> exifTiff,
                                              std::span<const uint8_t> xmp,
                                              std::span<const uint8_t> icc, int32_t width,
                                              int32_t height);

}  // namespace stampora
