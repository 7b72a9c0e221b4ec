#include "stamping/photo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace stampora {

namespace {

// Far above any camera's photo; a larger ".jpg" is something else and is not read into memory.
constexpr off_t MaxPhotoBytes = off_t{1} << 30;

Error CannotRead(int error) {
    return Error{.Kind = ErrorKind::CannotRead, .Detail = std::strerror(error)};
}

// Checks what the open file is before reading it.
Result<> CheckIsPhotoSized(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        return Error{.Kind = ErrorKind::IsFolder};
    }
    if (!S_ISREG(info.st_mode)) {
        return Error{.Kind = ErrorKind::NotRegularFile};
    }
    if (info.st_size > MaxPhotoBytes) {
        return Error{.Kind = ErrorKind::FileTooLarge, .Bytes = static_cast<uint64_t>(info.st_size)};
    }
    return {};
}

Result<> ReadAll(int fd, std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return CannotRead(errno);
        }
        if (got == 0) {
            return Error{.Kind = ErrorKind::FileShrank};
        }
        done += static_cast<size_t>(got);
    }
    return {};
}

}  // namespace

std::optional<size_t> ReadUntouched(const std::filesystem::path& path, uint64_t offset,
                                     std::span<uint8_t> bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOATIME);
    if (fd < 0) {
        return std::nullopt;
    }
    const ssize_t read = pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    close(fd);
    return read < 0 ? std::nullopt : std::optional(static_cast<size_t>(read));
}

Result<FileIdentity> ReadWholeFile(const std::filesystem::path& path,
                                   std::vector<uint8_t>& bytes) {
    // Non-blocking, so that a pipe named like a photo cannot stall the run; without moving its
    // access time where the system lets us (the owner's files), so that looking at a photo, in
    // the preview or a run, never changes the date a file-time fallback reads from it.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOATIME);
    if (fd < 0 && errno == EPERM) {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) {
        return CannotRead(errno);
    }
    struct stat info {};
    Result<> read = fstat(fd, &info) == 0 ? CheckIsPhotoSized(info) : CannotRead(errno);
    if (read) {
        bytes.resize(static_cast<size_t>(info.st_size));
        read = ReadAll(fd, bytes);
    }
    close(fd);
    if (!read) {
        return read.Failure();
    }
    return IdentityOf(info);
}

}  // namespace stampora
