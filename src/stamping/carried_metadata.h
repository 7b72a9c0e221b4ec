#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "stamping/codec/decoded_photo.h"

namespace stampora {

// The source's segments that go into the stamped photo, byte for byte and in their order:
// all but the Adobe APP14 segment, which describes the source's own encoding, for a CMYK source
// now turned RGB the ICC profile that no longer describes it, and a stamp record, whose blocks
// a new encoding no longer holds.
std::vector<JpegSegment> SegmentsToCarry(const DecodedPhoto& photo);

// What the source holds after its picture goes after the stamped one. With an MPF index, that is
// the images the index points to (a preview, a depth map), with the index set to their new
// places; without one, every byte after the source's end marker, as it was (a phone's trailer,
// an appended video, padding).
void CarryDataAfterPicture(std::span<const uint8_t> source, std::vector<uint8_t>& output);

// The MPF half of the above: the images appended, the index pointed at them.
void CarryMpfImages(std::span<const uint8_t> source, std::vector<uint8_t>& output);

// Just after the end marker of the file's picture, found by walking its segments and the coded
// data of its scans; nothing when the file ends before it.
std::optional<size_t> EndOfPicture(std::span<const uint8_t> file);

}  // namespace stampora
