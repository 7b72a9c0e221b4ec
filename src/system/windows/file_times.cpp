#include "system/file_times.h"

#include "system/windows/long_path.h"
#include "system/windows/windows_failure.h"

namespace stampora {

namespace {

FileMoment MomentOf(const FILETIME& time) {
    const int64_t since1970 = TicksSince1970(time);
    // Whole seconds round down, before 1970 too.
    const int64_t seconds = since1970 >= 0 ? since1970 / 10'000'000
                                           : -((-since1970 + 9'999'999) / 10'000'000);
    return {seconds, (since1970 - seconds * 10'000'000) * 100};
}

}  // namespace

// From the folder's entry, without opening the file, so its last-access time stays.
FileTimes ReadFileTimes(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(LongPath(path).c_str(), GetFileExInfoStandard, &data)) {
        return {};
    }
    return {MomentOf(data.ftLastWriteTime), MomentOf(data.ftCreationTime),
            MomentOf(data.ftLastAccessTime)};
}

}  // namespace stampora
