#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace stampora {

// The two date-time texts of a photo's EXIF, each up to its first NUL.
struct ExifDates {
    std::optional<std::string> DateTimeOriginal;  // tag 0x9003
    std::optional<std::string> DateTime;          // tag 0x0132
};

// Reads the dates from the payload of an APP1 segment that starts with "Exif\0\0".
// Anything else, or an EXIF block that cannot be parsed, gives no dates.
ExifDates ReadExifDates(std::span<const uint8_t> app1Payload);

}  // namespace stampora
