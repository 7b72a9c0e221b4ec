#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stampora {

// What the source holds after its picture goes after the stamped one. With an MPF index, that is
// the images the index points to (a preview, a depth map), with the index set to their new
// places; without one, every byte after the source's end marker, as it was (a phone's trailer,
// an appended video, padding). The source's picture ends where libjpeg read its end marker;
// nothing follows a picture that the file cut short.
void CarryDataAfterPicture(std::span<const uint8_t> source, std::optional<size_t> pictureEnd,
                           std::vector<uint8_t>& output);

// The MPF half of the above: the images appended, the index pointed at them.
void CarryMpfImages(std::span<const uint8_t> source, std::vector<uint8_t>& output);

}  // namespace stampora
