#include "calendar/jalali_date.h"

namespace stampora {

bool IsGregorianLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

namespace {

// Day d of a run of months of monthLength days, firstMonth being the first of the run.
// A remainder of 0 is the last day of the month before.
JalaliDate DayInMonths(int32_t year, int32_t d, int32_t monthLength, int32_t firstMonth) {
    if (d % monthLength == 0) {
        return {year, d / monthLength + firstMonth - 1, monthLength};
    }
    return {year, d / monthLength + firstMonth, d % monthLength};
}

}  // namespace

std::optional<JalaliDate> GregorianToJalali(int32_t year, int32_t month, int32_t day) {
    if (month < 1 || month > 12) {
        return std::nullopt;
    }
    const auto& table = IsGregorianLeapYear(year) ? DaysBeforeMonthLeap : DaysBeforeMonthCommon;
    const int32_t dayOfYear = table[month - 1] + day;
    if (dayOfYear <= 79) {
        const int32_t n = dayOfYear + (IsGregorianLeapYear(year - 1) ? 11 : 10);
        return DayInMonths(year - 622, n, 30, 10);
    }
    const int32_t d = dayOfYear - 79;
    if (d > 186) {
        return DayInMonths(year - 621, d - 186, 30, 7);
    }
    return DayInMonths(year - 621, d, 31, 1);
}

}  // namespace stampora
