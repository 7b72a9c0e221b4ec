/*
 * Converts between seconds since 1970 in UTC and local calendar time, using the zone rules Windows
 * holds for the year in question. Both directions go through SYSTEMTIME and ask ZoneIn for the
 * rules, and both return nothing if any Windows call on the way fails.
 */
#include "system/local_time.h"

#include "system/windows/windows_failure.h"

namespace stampora {

namespace {

std::tm CalendarOf(const SYSTEMTIME& time) {
    std::tm fields{};
    // std::tm counts years from 1900 and months from zero: March 2024 is tm_year 124 and tm_mon 2.
    fields.tm_year = time.wYear - 1900;
    fields.tm_mon = time.wMonth - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    fields.tm_wday = time.wDayOfWeek;
    return fields;
}

// The zone's rules for that year: Windows keeps them year by year, not only today's.
std::optional<TIME_ZONE_INFORMATION> ZoneIn(int year) {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    TIME_ZONE_INFORMATION rules{};
    if (GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID &&
        GetTimeZoneInformationForYear(static_cast<USHORT>(year), &zone, &rules)) {
        return rules;
    }
    // Without rules for that year, the zone's current ones are used.
    if (GetTimeZoneInformation(&rules) != TIME_ZONE_ID_INVALID) {
        return rules;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::tm> LocalTimeOf(int64_t utcSeconds) {
    const FILETIME moment = FileTimeOf(utcSeconds, 0);
    SYSTEMTIME utc{};
    if (!FileTimeToSystemTime(&moment, &utc)) {
        return std::nullopt;
    }
    const auto zone = ZoneIn(utc.wYear);
    SYSTEMTIME local{};
    if (!zone || !SystemTimeToTzSpecificLocalTime(&*zone, &utc, &local)) {
        return std::nullopt;
    }
    return CalendarOf(local);
}

std::optional<int64_t> MomentOfLocalTime(const std::tm& local) {
    // Out-of-range fields carry over into the next ones, as mktime lets them.
    std::tm normal = local;
    normal.tm_isdst = 0;
    // The local fields are read as if they were UTC, merely to normalise them: 32 January becomes
    // 1 February. The real zone is applied further down.
    const time_t asUtcSeconds = _mkgmtime(&normal);
    // -1 is also the count for 23:59:59 on 31 December 1969, so with tm_year 69 it is not taken as
    // a failure.
    if (asUtcSeconds == static_cast<time_t>(-1) && local.tm_year != 69) {
        return std::nullopt;
    }
    const FILETIME asUtc = FileTimeOf(asUtcSeconds, 0);
    SYSTEMTIME fields{};
    if (!FileTimeToSystemTime(&asUtc, &fields)) {
        return std::nullopt;
    }
    const auto zone = ZoneIn(fields.wYear);
    SYSTEMTIME utc{};
    FILETIME moment{};
    if (!zone || !TzSpecificLocalTimeToSystemTime(&*zone, &fields, &utc) ||
        !SystemTimeToFileTime(&utc, &moment)) {
        return std::nullopt;
    }
    // The division is exact, since the moment was built from whole seconds.
    return TicksSince1970(moment) / 10'000'000;
}

}  // namespace stampora
