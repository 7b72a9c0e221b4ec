#include "calendar/exact_calendar.h"

#include <chrono>

namespace stampora {

namespace {

int64_t FloorDivide(int64_t numerator, int64_t denominator) {
    const int64_t quotient = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1
                                                                                  : quotient;
}

// Days from 1970-01-01 to a proleptic Gregorian date; a day past the month's end runs on into
// the next month, and day 0 is the last day of the month before.
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day) {
    using namespace std::chrono;
    const sys_days first = std::chrono::year{year} /
                           std::chrono::month{static_cast<unsigned>(month)} / std::chrono::day{1};
    return (first + days{int64_t{day} - 1}).time_since_epoch().count();
}

// 1 Farvardin 1 of the arithmetic calendar, in the proleptic Gregorian calendar.
const int64_t PersianEpoch = DaysFromCivil(622, 3, 21);

int64_t DaysBeforeJalaliYear(int64_t year) {
    return 365 * (year - 1) + FloorDivide(8 * year + 21, 33);
}

}  // namespace

std::optional<JalaliDate> GregorianToJalaliExact(int32_t year, int32_t month, int32_t day) {
    if (month < 1 || month > 12 || !std::chrono::year{year}.ok()) {
        return std::nullopt;
    }
    const int64_t daysSinceEpoch = DaysFromCivil(year, month, day) - PersianEpoch;
    const int64_t jalaliYear = 1 + FloorDivide(33 * daysSinceEpoch + 3, 12053);
    const int64_t dayOfYear = daysSinceEpoch - DaysBeforeJalaliYear(jalaliYear);
    // The first six months have 31 days, the next five 30, Esfand 29 or 30.
    const int64_t jalaliMonth = dayOfYear < 186 ? dayOfYear / 31 : (dayOfYear - 6) / 30;
    const int64_t monthStart = JalaliDaysBeforeMonth(static_cast<int32_t>(jalaliMonth + 1));
    return JalaliDate{static_cast<int32_t>(jalaliYear), static_cast<int32_t>(jalaliMonth + 1),
                      static_cast<int32_t>(dayOfYear - monthStart + 1)};
}

std::optional<GregorianDate> JalaliToGregorianExact(int32_t year, int32_t month, int32_t day) {
    if (month < 1 || month > 12) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const int64_t dayNumber =
        PersianEpoch + DaysBeforeJalaliYear(year) + JalaliDaysBeforeMonth(month) + day - 1;
    const year_month_day date{sys_days{days{dayNumber}}};
    return GregorianDate{static_cast<int32_t>(date.year()),
                         static_cast<int32_t>(static_cast<unsigned>(date.month())),
                         static_cast<int32_t>(static_cast<unsigned>(date.day()))};
}

}  // namespace stampora
