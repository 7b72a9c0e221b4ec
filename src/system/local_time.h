#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace stampora {

// The local date and time of a moment, with the time-zone rules in force on that date.
std::optional<std::tm> LocalTimeOf(int64_t utcSeconds);

// The moment of a local date and time, with the rules of that date; tm_isdst is ignored.
std::optional<int64_t> MomentOfLocalTime(const std::tm& local);

}  // namespace stampora
