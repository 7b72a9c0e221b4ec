#include "system/local_time.h"

#include "system/windows/windows_failure.h"

namespace stampora {

namespace {

std::tm CalendarOf(const SYSTEMTIME& time) {
    std::tm fields{};
    fields.tm_year = time.wYear - 1900;
    fields.tm_mon = time.wMonth - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    fields.tm_wday = time.wDayOfWeek;
    return fields;
}

// The zone's rules for one year: Windows keeps them year by year. (The ...Ex conversions would
// do this themselves, but Wine has only stubs of them and aborts the program.)
std::optional<TIME_ZONE_INFORMATION> ZoneInYear(int year) {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) {
        return std::nullopt;
    }
    TIME_ZONE_INFORMATION rules{};
    if (year < 1601 || year > 30827 ||
        !GetTimeZoneInformationForYear(static_cast<USHORT>(year), &zone, &rules)) {
        return std::nullopt;
    }
    return rules;
}

}  // namespace

// With the zone's rules for that year, not only today's.
std::optional<std::tm> LocalTimeOf(int64_t utcSeconds) {
    const FILETIME moment = FileTimeOf(utcSeconds, 0);
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&moment, &utc)) {
        return std::nullopt;
    }
    const auto zone = ZoneInYear(utc.wYear);
    if (!zone || !SystemTimeToTzSpecificLocalTime(&*zone, &utc, &local)) {
        return std::nullopt;
    }
    return CalendarOf(local);
}

std::optional<int64_t> MomentOfLocalTime(const std::tm& local) {
    // Out-of-range fields carry over into the next ones, as mktime lets them.
    std::tm normal = local;
    normal.tm_isdst = 0;
    const time_t days = _mkgmtime(&normal);
    if (days == static_cast<time_t>(-1) && local.tm_year != 69) {
        return std::nullopt;
    }
    const FILETIME asUtc = FileTimeOf(days, 0);
    SYSTEMTIME fields{};
    SYSTEMTIME utc{};
    FILETIME moment{};
    if (!FileTimeToSystemTime(&asUtc, &fields)) {
        return std::nullopt;
    }
    const auto zone = ZoneInYear(fields.wYear);
    if (!zone || !TzSpecificLocalTimeToSystemTime(&*zone, &fields, &utc) ||
        !SystemTimeToFileTime(&utc, &moment)) {
        return std::nullopt;
    }
    return (TicksOf(moment) - 116444736000000000) / 10'000'000;
}

}  // namespace stampora
