/*
 * Lists where the marker segments of a JPEG header stand, without copying their payloads.
 */
#include "stamping/codec/jpeg_markers.h"

#include "stamping/codec/byte_order.h"

namespace stampora {

namespace {
constexpr int EndOfImage = 0xD9;
constexpr int FillByte = 0xFF;
}  // namespace

std::vector<MarkerSegment> HeaderSegments(std::span<const uint8_t> file) {
    std::vector<MarkerSegment> segments;
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) {
        return segments;
    }
    size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF) {
        const int marker = file[at + 1];
        if (marker == FillByte) {
            // Moves one byte only, as the next 0xFF may be the marker's own: in FF FF E1 the
            // segment starts at the second byte.
            ++at;
            continue;
        }
        if (marker == EndOfImage) {
            break;
        }
        const size_t length = ReadNumber(file, at + 2, 2);
        // The length counts its own two bytes: 16 means 14 bytes of payload and a next marker 18
        // bytes on.
        if (length < 2 || at + 2 + length > file.size()) {
            break;
        }
        segments.push_back({marker, at, at + 4, length - 2});
        if (marker == StartOfScan) {
            break;
        }
        at += 2 + length;
    }
    return segments;
}

}  // namespace stampora
