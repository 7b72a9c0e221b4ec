#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace stampora {

// A marker segment of a JPEG file's header, by where it stands in the file.
struct MarkerSegment {
    int Marker = 0;      // 0xE0 for APP0, 0xDB for DQT, 0xDA for SOS, ...
    size_t At = 0;       // the 0xFF of the marker
    size_t Payload = 0;  // the first byte after the length field
    size_t Length = 0;   // of the payload
};

inline constexpr int StartOfScan = 0xDA;

// The marker segments from the start of the file to its first scan, in order: tables, frame,
// restart interval, APPn and COM. The first scan's header, when it is whole, is the last. Fill
// bytes between segments are passed over; the walk stops at a segment that does not fit in the
// file. Nothing for a file that does not start with SOI. Where the picture ends is libjpeg's to
// say (DecodedPhoto::PictureEnd).
std::vector<MarkerSegment> HeaderSegments(std::span<const uint8_t> file);

}  // namespace stampora
