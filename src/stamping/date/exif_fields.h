#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace stampora {

// What stamping reads from a photo's EXIF: the two date-time texts, each up to its first NUL,
// and how the picture is turned for viewing.
struct ExifFields {
    std::optional<std::string> DateTimeOriginal;  // tag 0x9003
    std::optional<std::string> DateTime;          // tag 0x0132
    std::optional<int> Orientation;               // tag 0x0112, of the main picture
};

// Reads the fields from the payload of an APP1 segment that starts with "Exif\0\0".
// Anything else, or an EXIF block that cannot be parsed, gives no fields.
ExifFields ReadExifFields(std::span<const uint8_t> app1Payload);

}  // namespace stampora
