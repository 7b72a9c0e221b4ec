/*
 * Moves a date and time by turning it into seconds since 1970, adding the minutes there and
 * splitting the sum back into fields.
 */
#include "calendar/clock_shift.h"

#include <chrono>

namespace stampora {

StampDateTime ShiftGregorian(const StampDateTime& gregorian, int64_t minutes) {
    using namespace std::chrono;
    // Counting on from the 1st lets Day overflow: 31 April is 1 April plus 30 days, so 1 May.
    const sys_days first = std::chrono::year{gregorian.Year} /
                           std::chrono::month{static_cast<unsigned>(gregorian.Month)} / 1;
    const sys_seconds moment = first + days{gregorian.Day - 1} + hours{gregorian.Hour} +
                               std::chrono::minutes{gregorian.Minute + minutes} +
                               seconds{gregorian.Second};
    // floor rounds down before 1970 too, which keeps the time of day from going negative.
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    return {static_cast<int32_t>(date.year()),
            static_cast<int32_t>(static_cast<unsigned>(date.month())),
            static_cast<int32_t>(static_cast<unsigned>(date.day())),
            static_cast<int32_t>(time.hours().count()),
            static_cast<int32_t>(time.minutes().count()),
            static_cast<int32_t>(time.seconds().count())};
}

}  // namespace stampora
