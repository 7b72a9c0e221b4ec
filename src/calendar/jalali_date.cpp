#include "calendar/jalali_date.h"

#include <chrono>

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

// Days of the Jalali year before the month: six months of 31 days, then months of 30.
int32_t JalaliDaysBeforeMonth(int32_t month) {
    return month <= 7 ? 31 * (month - 1) : 186 + 30 * (month - 7);
}

std::optional<GregorianDate> JalaliToGregorian(int32_t year, int32_t month, int32_t day) {
    if (month < 1 || month > 12) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const sys_days first = std::chrono::year{year + 621} / January / 1;
    const year_month_day date{first + days{78 + JalaliDaysBeforeMonth(month) + day}};
    return GregorianDate{static_cast<int32_t>(date.year()),
                         static_cast<int32_t>(static_cast<unsigned>(date.month())),
                         static_cast<int32_t>(static_cast<unsigned>(date.day()))};
}

}  // namespace stampora
