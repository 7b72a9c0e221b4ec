/*
 * Reads all three times with a single statx call; if it fails, all three stay empty.
 */
#include "system/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace stampora {

FileTimes ReadFileTimes(const std::filesystem::path& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        return {};
    }
    const auto moment = [](const statx_timestamp& t) { return FileMoment{t.tv_sec, t.tv_nsec}; };
    // The file system may not supply a birth time even when asked, so the returned mask decides.
    const bool hasBirthTime = (info.stx_mask & STATX_BTIME) != 0;
    return {moment(info.stx_mtime), moment(hasBirthTime ? info.stx_btime : info.stx_ctime),
            moment(info.stx_atime)};
}

}  // namespace stampora
