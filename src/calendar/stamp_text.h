#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/stamp_template.h"

namespace stampora {

// The six numbers a stamp shows: a Jalali date and a time of day. Ranges are not checked.
struct StampDateTime {
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;

    friend bool operator==(const StampDateTime&, const StampDateTime&) = default;
};

// Indexed by month - 1, written with the Persian yeh (U+06CC).
extern const std::array<std::u16string_view, 12> JalaliMonthNames;

// Each item's text followed by one space, the last item included; numbers in plain
// ASCII decimal. A month name outside 1 to 12 contributes only its space.
std::u16string ComposeStampText(const StampTemplate& stampTemplate, const StampDateTime& dateTime);

}  // namespace stampora
