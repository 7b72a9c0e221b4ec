/*
 * Converts between UTC seconds and local time through the C library's time-zone rules.
 */
#include "system/local_time.h"

#include <time.h>

namespace stampora {

std::optional<std::tm> LocalTimeOf(int64_t utcSeconds) {
    const auto utc = static_cast<time_t>(utcSeconds);
    std::tm local{};
    if (localtime_r(&utc, &local) == nullptr) {
        return std::nullopt;
    }
    return local;
}

std::optional<int64_t> MomentOfLocalTime(const std::tm& local) {
    // mktime normalizes the fields it is given, so it works on a copy.
    std::tm fields = local;
    fields.tm_isdst = -1;  // as the rules of that date say
    const time_t seconds = mktime(&fields);
    // -1 is both mktime's failure value and the second before 1970, so it is accepted only for
    // tm_year 69, which is 1969.
    if (seconds == static_cast<time_t>(-1) && local.tm_year != 69) {
        return std::nullopt;
    }
    return int64_t{seconds};
}

}  // namespace stampora
