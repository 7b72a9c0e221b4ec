#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "stamping/codec/decoded_photo.h"

namespace stampora {

// Writes the picture's new stored size into the EXIF segment's PixelXDimension and
// PixelYDimension (and IFD0's ImageWidth and ImageLength), where it holds them; every other byte
// of it stays as it was. A field whose type cannot hold the size, or an EXIF block that does not
// read as one, is left alone.
void SetExifDimensions(std::vector<JpegSegment>& segments, uint32_t width, uint32_t height);

// The values of those fields as the EXIF segment holds them: ImageWidth, ImageLength,
// PixelXDimension, PixelYDimension; 0 for a field it lacks or that SetExifDimensions leaves alone.
using ExifDimensionValues = std::array<uint32_t, 4>;
ExifDimensionValues ReadExifDimensions(std::span<const JpegSegment> segments);

// The fields given back the values read before SetExifDimensions changed them.
void RestoreExifDimensions(std::vector<JpegSegment>& segments, const ExifDimensionValues& values);

}  // namespace stampora
