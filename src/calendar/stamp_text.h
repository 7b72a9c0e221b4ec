#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "calendar/calendar_names.h"
#include "calendar/jalali_date.h"
#include "calendar/stamp_date_time.h"
#include "calendar/stamp_template.h"

namespace stampora {

// How the numbers of a stamp are written, and whether it has a time of day to show.
struct StampTextForm {
    bool PersianDigits = false;  // U+06F0 to U+06F9 in place of 0 to 9; nothing else changes
    bool TwoDigitTime = false;   // minutes and seconds with two digits: 14 : 06
    // Without a time of day (a date that came without one), the hour, minute and second items
    // are left out, and so is a text item that stands between two of them, each with its space.
    bool WithTime = true;
    // The names of the months, and of the weekdays with them (Pashto's own with Pashto months).
    MonthNameSet MonthNames = MonthNameSet::Iran;
};

// Each item's text followed by one space, the last item included; numbers in decimal without
// leading zeros (but for the two-digit items), in ASCII digits unless the form asks otherwise. A
// month name outside 1 to 12 contributes only its space. The Gregorian items and the weekday come
// from the Gregorian date the Jalali one was made from; without it, from the exact calendar's
// Gregorian date for the Jalali one. A Gregorian day past its month's end (a camera's 31 April)
// counts on into the next month.
std::u16string ComposeStampText(const StampTemplate& stampTemplate, const StampDateTime& dateTime,
                                const StampTextForm& form = {},
                                std::optional<GregorianDate> gregorian = std::nullopt);

}  // namespace stampora
