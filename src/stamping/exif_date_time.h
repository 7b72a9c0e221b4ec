#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace stampora {

struct GregorianDateTime {
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;

    friend bool operator==(const GregorianDateTime&, const GregorianDateTime&) = default;
};

// Reads "YYYY:MM:DD HH:MM:SS" at fixed positions. Each field is read like C's atol on its own
// characters; separators are not checked, a field past the end of a short text gives 0.
GregorianDateTime ParseExifDateTime(std::string_view text);

}  // namespace stampora
