/*
 * Fills FileStatus from the system's stat data. StatusOf looks up a path, and StatusOfStat does
 * the conversion, which FileReader::Status shares for its open descriptor.
 */
#include "system/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include "system/posix/stat_status.h"

namespace stampora {

FileStatus StatusOfStat(const struct stat& info) {
    const FileType type = S_ISREG(info.st_mode)   ? FileType::Regular
                          : S_ISDIR(info.st_mode) ? FileType::Folder
                                                  : FileType::Other;
    // Seconds and nanoseconds join in one count: 2 s and 5 ns become 2,000,000,005. ReadOnly needs
    // all three write bits clear.
    return {type,
            {info.st_dev, info.st_ino, info.st_size,
             int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec},
            (info.st_mode & 0222) == 0};
}

std::optional<FileStatus> StatusOf(const std::filesystem::path& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return StatusOfStat(info);
}

bool IsSymbolicLink(const std::filesystem::path& path) {
    struct stat info {};
    // lstat describes the link itself, where stat would follow it.
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool CanCreateFilesIn(const std::filesystem::path& folder) {
    // Adding an entry to a folder takes both write and search permission.
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace stampora
