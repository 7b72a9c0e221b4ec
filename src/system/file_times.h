#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace stampora {

// A moment to the nanosecond, in seconds since 1970 (UTC).
struct FileMoment {
    int64_t Seconds = 0;
    int64_t Nanoseconds = 0;

    friend bool operator==(const FileMoment&, const FileMoment&) = default;
};

// A file's three times, read in one call before the file's content is read, so that reading
// the photo does not move its last-access time.
struct FileTimes {
    std::optional<FileMoment> LastWrite;
    // The birth time where kept, else (where the system has none) the last status change.
    std::optional<FileMoment> Creation;
    std::optional<FileMoment> LastAccess;
};

FileTimes ReadFileTimes(const std::filesystem::path& path);

}  // namespace stampora
