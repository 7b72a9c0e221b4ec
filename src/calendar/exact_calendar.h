#pragma once

#include "calendar/jalali_date.h"

namespace stampora {

// The arithmetic Solar Hijri calendar with its 33-year leap cycle, as the common calendar
// libraries compute it. It matches the official calendar where the fixed rule drifts by a
// day (from 1408, for instance). A month outside 1 to 12, or a year outside std::chrono's range,
// gives no date; the day may run past the month's end, as with the fixed rule.
std::optional<JalaliDate> GregorianToJalaliExact(int32_t year, int32_t month, int32_t day);

// The same calendar the other way. A month outside 1 to 12 gives no date.
std::optional<GregorianDate> JalaliToGregorianExact(int32_t year, int32_t month, int32_t day);

}  // namespace stampora
