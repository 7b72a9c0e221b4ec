#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "calendar/stamp_date_time.h"

namespace stampora {

// A file's three times in seconds since the epoch (UTC), read in one call before the file's
// content is read, so that reading the photo does not move its last-access time.
struct FileTimes {
    std::optional<int64_t> LastWrite;
    std::optional<int64_t> Creation;  // the birth time where kept, else the last status change
    std::optional<int64_t> LastAccess;
};

FileTimes ReadFileTimes(const std::filesystem::path& path);

// Local time with the time-zone rules in force on that date.
std::optional<StampDateTime> ToLocalTime(int64_t utcSeconds);

StampDateTime LocalNow();

}  // namespace stampora
