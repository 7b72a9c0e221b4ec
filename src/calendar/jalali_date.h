#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace stampora {

struct JalaliDate {
    int32_t Year = 0;
    int32_t Month = 0;  // 1 to 12
    int32_t Day = 0;    // 1 to 31

    friend bool operator==(const JalaliDate&, const JalaliDate&) = default;
};

// Days of a Gregorian year before the first day of each month, January first.
inline constexpr std::array<int32_t, 12> DaysBeforeMonthCommon = {0,   31,  59,  90,  120, 151,
                                                                  181, 212, 243, 273, 304, 334};
inline constexpr std::array<int32_t, 12> DaysBeforeMonthLeap = {0,   31,  60,  91,  121, 152,
                                                                182, 213, 244, 274, 305, 335};

bool IsGregorianLeapYear(int32_t year);

// Days of a Jalali year before the first day of the month (1 to 12).
int32_t JalaliDaysBeforeMonth(int32_t month);

// The program's fixed arithmetic rule: Farvardin 1 is always Gregorian day-of-year 80.
// The day is not checked against the month's length (31 April converts like 1 May).
// A month outside 1 to 12 has no entry in the tables and gives no date.
std::optional<JalaliDate> GregorianToJalali(int32_t year, int32_t month, int32_t day);

// A Gregorian date as year, month and day.
struct GregorianDate {
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;

    friend bool operator==(const GregorianDate&, const GregorianDate&) = default;
};

// The fixed rule the other way: day k of Jalali year J (Farvardin 1 being day 1) is day-of-year
// 79 + k of Gregorian year J + 621, running on into the next year. Gives back what
// GregorianToJalali took for every date it gives. A month outside 1 to 12 gives no date.
std::optional<GregorianDate> JalaliToGregorian(int32_t year, int32_t month, int32_t day);

}  // namespace stampora
