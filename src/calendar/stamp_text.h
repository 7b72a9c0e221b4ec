#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/stamp_date_time.h"
#include "calendar/stamp_template.h"

namespace stampora {

// Indexed by month - 1, written with the Persian yeh (U+06CC).
extern const std::array<std::u16string_view, 12> JalaliMonthNames;

// How the numbers of a stamp are written, and whether it has a time of day to show.
struct StampTextForm {
    bool PersianDigits = false;  // U+06F0 to U+06F9 in place of 0 to 9; nothing else changes
    bool TwoDigitTime = false;   // minutes and seconds with two digits: 14 : 06
    // Without a time of day (a date that came without one), the hour, minute and second items
    // are left out, and so is a text item that stands between two of them, each with its space.
    bool WithTime = true;
};

// Each item's text followed by one space, the last item included; numbers in decimal without
// leading zeros, in ASCII digits unless the form asks otherwise. A month name outside 1 to 12
// contributes only its space.
std::u16string ComposeStampText(const StampTemplate& stampTemplate, const StampDateTime& dateTime,
                                const StampTextForm& form = {});

}  // namespace stampora
