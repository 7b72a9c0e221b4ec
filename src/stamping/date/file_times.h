#pragma once

#include <cstdint>
#include <optional>

#include "calendar/stamp_date_time.h"
#include "system/file_times.h"

namespace stampora {

// Local time with the time-zone rules in force on that date.
std::optional<StampDateTime> ToLocalTime(int64_t utcSeconds);

StampDateTime LocalNow();

// Seconds since the epoch of a local date and time, with the time-zone rules of that date.
std::optional<int64_t> FromLocalTime(const StampDateTime& local);

}  // namespace stampora
