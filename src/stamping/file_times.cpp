/*
 * Reads a file's times with one Linux statx call and turns epoch seconds into local calendar
 * fields; failures come back as empty optionals, except that the current time falls back to the
 * start of 1970.
 */
#include "stamping/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace stampora {

FileTimes ReadFileTimes(const std::filesystem::path& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        return {};
    }
    // statx can succeed without a birth time; the returned mask tells whether it was filled in.
    const bool hasBirthTime = (info.stx_mask & STATX_BTIME) != 0;
    return {info.stx_mtime.tv_sec, hasBirthTime ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec,
            info.stx_atime.tv_sec};
}

std::optional<StampDateTime> ToLocalTime(int64_t utcSeconds) {
    const auto utc = static_cast<time_t>(utcSeconds);
    std::tm local{};
    if (localtime_r(&utc, &local) == nullptr) {
        return std::nullopt;
    }
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return StampDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
}

StampDateTime LocalNow() {
    return ToLocalTime(std::time(nullptr)).value_or(StampDateTime{1970, 1, 1, 0, 0, 0});
}

}  // namespace stampora
