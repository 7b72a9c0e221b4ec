/*
 * Wraps a POSIX file descriptor that the FileReader owns from Open until its destructor. Status
 * and ReadAt both work on that descriptor, so they keep describing the opened file even if its
 * path is renamed or replaced.
 */
#include "system/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "system/posix/errno_failure.h"
#include "system/posix/stat_status.h"

namespace stampora {

std::variant<FileReader, SystemFailure> FileReader::Open(const std::filesystem::path& path,
                                                       AccessTime access) {
    // Without moving the access time where the system lets us (the owner's files), so that
    // looking at a photo never changes the date a file-time fallback reads from it.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOATIME);
    // open fails with EPERM when O_NOATIME is asked for on another user's file. Only
    // KeptWherePossible tries again without the flag; Untouched returns the failure.
    if (fd < 0 && errno == EPERM && access == AccessTime::KeptWherePossible) {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) {
        return FailureOfErrno(errno);
    }
    return FileReader(fd);
}

// The -1 left behind keeps the moved-from object from closing the descriptor a second time.
FileReader::FileReader(FileReader&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FileReader::~FileReader() {
    if (handle_ >= 0) {
        close(static_cast<int>(handle_));
    }
}

std::optional<FileStatus> FileReader::Status() const {
    struct stat info {};
    if (fstat(static_cast<int>(handle_), &info) != 0) {
        return std::nullopt;
    }
    return StatusOfStat(info);
}

std::variant<size_t, SystemFailure> FileReader::ReadAt(uint64_t offset, std::span<uint8_t> bytes) {
    size_t done = 0;
    // pread may return less than asked, so the loop goes on from offset + done until the span is
    // full.
    while (done < bytes.size()) {
        const ssize_t got = pread(static_cast<int>(handle_), bytes.data() + done,
                                  bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FailureOfErrno(errno);
        }
        // Zero means the end of the file: 100 bytes asked at offset 950 of a 1000-byte file return
        // 50.
        if (got == 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

}  // namespace stampora
