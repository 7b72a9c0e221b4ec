#include "stamping/date/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace stampora {

FileTimes ReadFileTimes(const std::filesystem::path& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        return {};
    }
    const bool hasBirthTime = (info.stx_mask & STATX_BTIME) != 0;
    const auto exact = [](const statx_timestamp& t) { return timespec{t.tv_sec, t.tv_nsec}; };
    return {info.stx_mtime.tv_sec, hasBirthTime ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec,
            info.stx_atime.tv_sec, exact(info.stx_atime), exact(info.stx_mtime)};
}

std::optional<StampDateTime> ToLocalTime(int64_t utcSeconds) {
    const auto utc = static_cast<time_t>(utcSeconds);
    std::tm local{};
    if (localtime_r(&utc, &local) == nullptr) {
        return std::nullopt;
    }
    return StampDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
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
    fields.tm_isdst = -1;  // as the rules of that date say
    const time_t seconds = mktime(&fields);
    if (seconds == static_cast<time_t>(-1) && local.Year != 1969) {
        return std::nullopt;
    }
    return int64_t{seconds};
}

}  // namespace stampora
