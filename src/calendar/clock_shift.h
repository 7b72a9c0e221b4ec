#pragma once

#include <cstdint>

#include "calendar/stamp_date_time.h"

namespace stampora {

// A Gregorian date and time moved by a number of minutes, forward or back, across days, months,
// years and leap days, as a camera clock set wrong is put right. A day past the month's end (as
// a camera's text may hold) is read as a day of the next month.
StampDateTime ShiftGregorian(const StampDateTime& gregorian, int64_t minutes);

}  // namespace stampora
