#pragma once

#include <cstdint>

namespace stampora {

// The six numbers of a date and a time of day. A stamp's date is Jalali; a camera's text, a file
// time and the clock give Gregorian numbers in the same form until they are converted. Ranges
// are not checked.
struct StampDateTime {
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;

    friend bool operator==(const StampDateTime&, const StampDateTime&) = default;
};

}  // namespace stampora
