#include "stamping/formats/heif/exif_tiff_bytes.h"

#include <algorithm>

namespace stampora {

namespace {

// Farther in than any wrapping puts it: the offset, an APP1 marker and length, "Exif\0\0" and
// some padding; beyond that a match would be chance.
constexpr size_t SearchedBytes = 64;

uint32_t BigEndian32(std::span<const uint8_t> bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
           uint32_t{bytes[3]};
}

// A TIFF header whose first directory lies inside the bytes, which chance matches rarely do.
bool IsTiffHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < 8) {
        return false;
    }
    uint32_t firstDirectory = 0;
    if (bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 0x2A && bytes[3] == 0) {
        firstDirectory = uint32_t{bytes[4]} | uint32_t{bytes[5]} << 8 | uint32_t{bytes[6]} << 16 |
                         uint32_t{bytes[7]} << 24;
    } else if (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 0x2A) {
        firstDirectory = BigEndian32(bytes.subspan(4));
    } else {
        return false;
    }
    return firstDirectory >= 8 && firstDirectory < bytes.size();
}

}  // namespace

std::span<const uint8_t> ExifTiffBytes(std::span<const uint8_t> block) {
    if (block.size() >= 4) {
        const uint64_t declared = uint64_t{4} + BigEndian32(block);
        if (declared < block.size() && IsTiffHeader(block.subspan(declared))) {
            return block.subspan(declared);
        }
    }
    const size_t searched = std::min(block.size(), SearchedBytes);
    for (size_t start = 0; start < searched; ++start) {
        if (IsTiffHeader(block.subspan(start))) {
            return block.subspan(start);
        }
    }
    return {};
}

}  // namespace stampora
