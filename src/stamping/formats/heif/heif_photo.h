#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "stamping/result.h"

namespace stampora {

// HEIC and HEIF photos (and AVIF, which the same libheif reads) through libheif: what the file
// says of its primary image, and that image's pixels as every viewer shows them.

// Beyond this a picture is refused before anything is decoded.
inline constexpr int64_t MaxHeifPixels = 200'000'000;

struct HeifLimits {
    int64_t MaxPixels = MaxHeifPixels;
    // Threads libheif may use for the tiles of one picture (iPhones store photos as grids of
    // tiles); 0 decodes them on the caller's thread, negative leaves libheif's own choice.
    int TileThreads = -1;
};

// The primary image as displayed: its size after rotation, mirroring and cropping.
struct HeifHeader {
    int32_t Width = 0;
    int32_t Height = 0;
    int BitDepth = 8;  // of the luma samples: 8, 10 or more (HDR, wide gamut); -1 if not given
    bool HasAlpha = false;
    bool IsHdr = false;         // PQ or HLG transfer in the nclx colour profile
    std::vector<uint8_t> Exif;  // the TIFF structure, from its "II*\0" or "MM\0*" on; or empty
    std::vector<uint8_t> Xmp;
    std::vector<uint8_t> Icc;  // the 'prof' or 'rICC' colour profile, if there is one
};

// The header of a HEIF file, without decoding its pixels. A metadata block that cannot be read
// is left empty, as a file without it; a picture beyond the limit is TooManyPixels; anything
// libheif cannot read is NotHeif, with libheif's words.
Result<HeifHeader> ReadHeifHeader(std::span<const uint8_t> file, const HeifLimits& limits = {});

// Memory for the decoded pixels: asked once, when the size is known, for at least bytes bytes;
// nullptr when there is none. It lets the pixels land in the caller's reused buffer in one copy.
using PixelRoom = std::function<uint8_t*(size_t bytes)>;

// 8-bit interleaved RGB, row after row, in the memory PixelRoom gave.
struct HeifPixels {
    int32_t Width = 0;
    int32_t Height = 0;
    size_t Stride = 0;  // bytes from one row to the next, a multiple of 4
    uint8_t* Data = nullptr;
};

// The primary image, its transformations applied, as 8-bit RGB whatever its depth (alpha is
// dropped). The limit is checked before decoding.
Result<HeifPixels> DecodeHeif(std::span<const uint8_t> file, const PixelRoom& room,
                              const HeifLimits& limits = {});

}  // namespace stampora
