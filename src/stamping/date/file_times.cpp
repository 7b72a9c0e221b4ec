/*
 * Converts between seconds since the epoch and StampDateTime in local time, leaving the time-zone
 * work to the system functions and adjusting only how the fields are counted.
 */
#include "stamping/date/file_times.h"

#include <ctime>

#include "system/local_time.h"

namespace stampora {

std::optional<StampDateTime> ToLocalTime(int64_t utcSeconds) {
    const auto local = LocalTimeOf(utcSeconds);
    if (!local) {
        return std::nullopt;
    }
    // tm counts years from 1900 and months from 0: 123 and 6 become 2023 and 7.
    return StampDateTime{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                         local->tm_hour,        local->tm_min,     local->tm_sec};
}

StampDateTime LocalNow() {
    return ToLocalTime(std::time(nullptr)).value_or(StampDateTime{1970, 1, 1, 0, 0, 0});
}

std::optional<int64_t> FromLocalTime(const StampDateTime& local) {
    std::tm fields{};
    fields.tm_year = local.Year - 1900;
    fields.tm_mon = local.Month - 1;
    fields.tm_mday = local.Day;
    fields.tm_hour = local.Hour;
    fields.tm_min = local.Minute;
    fields.tm_sec = local.Second;
    return MomentOfLocalTime(fields);
}

}  // namespace stampora
