#pragma once

#include <cstdint>
#include <vector>

#include "stamping/codec/decoded_photo.h"

namespace stampora {

// Writes the picture's new stored size into the EXIF segment's PixelXDimension and
// PixelYDimension (and IFD0's ImageWidth and ImageLength), where it holds them; every other byte
// of it stays as it was. A field whose type cannot hold the size, or an EXIF block that does not
// read as one, is left alone.
void SetExifDimensions(std::vector<JpegSegment>& segments, uint32_t width, uint32_t height);

}  // namespace stampora
