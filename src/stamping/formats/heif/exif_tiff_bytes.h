#pragma once

#include <cstdint>
#include <span>

namespace stampora {

// The TIFF structure ("II*\0" or "MM\0*" and what follows) inside a HEIF file's EXIF block, or an
// empty span when the block holds none. The standard block starts with a 4-byte big-endian offset
// to the TIFF header; real files also put "Exif\0\0" after that offset (Apple's offset of 6), wrap
// the block as a JPEG APP1 segment with or without its marker and length (Android), or leave the
// offset out, and some offsets point at the wrong byte. The offset is tried first, then the
// header is looked for where any of those wrappings would put it.
std::span<const uint8_t> ExifTiffBytes(std::span<const uint8_t> block);

}  // namespace stampora
