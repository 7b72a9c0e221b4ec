#pragma once

#include <time.h>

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
    // The last access and write to the nanosecond, as a stamped photo can keep them.
    std::optional<timespec> ExactLastAccess;
    std::optional<timespec> ExactLastWrite;
};

FileTimes ReadFileTimes(const std::filesystem::path& path);

// Local time with the time-zone rules in force on that date.
std::optional<StampDateTime> ToLocalTime(int64_t utcSeconds);

StampDateTime LocalNow();

// Seconds since the epoch of a local date and time, with the time-zone rules of that date.
std::optional<int64_t> FromLocalTime(const StampDateTime& local);

}  // namespace stampora
