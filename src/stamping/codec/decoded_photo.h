#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stamping/codec/pixel_buffer.h"

namespace stampora {

// One APPn or COM segment of a JPEG file, without its marker and length bytes.
struct JpegSegment {
    int Marker = 0;  // 0xE0 to 0xEF for APP0 to APP15, 0xFE for COM
    std::vector<uint8_t> Data;
};

enum class PixelLayout { Rgb, Grey };

// A photo's pixels (RGB, or grey for a greyscale JPEG) and the metadata segments of its file.
struct DecodedPhoto {
    int32_t Width = 0;
    int32_t Height = 0;
    PixelLayout Layout = PixelLayout::Rgb;
    size_t Stride = 0;  // bytes from one row to the next, a multiple of 4
    PixelBuffer Pixels;
    bool SourceWasCmyk = false;  // CMYK or YCCK, now converted to RGB
    bool SourceWasHdr = false;   // PQ or HLG, brought to 8 bits without tone mapping
    std::vector<JpegSegment> Segments;
    std::vector<std::string> Warnings;  // damage the decoder worked around
    // Just after the picture's end marker, as libjpeg read it, once the whole picture is decoded.
    std::optional<size_t> PictureEnd;

    int BytesPerPixel() const { return Layout == PixelLayout::Rgb ? 3 : 1; }
    uint8_t* Row(int32_t y) const { return Pixels.Data() + static_cast<size_t>(y) * Stride; }
};

}  // namespace stampora
