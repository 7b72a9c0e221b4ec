#include "stamping/output/atomic_file.h"

#include "stamping/output/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace stampora {

namespace {

Error WriteFailure(const std::filesystem::path& path, int error) {
    if (error == ENOSPC || error == EDQUOT) {
        return Error{.Kind = ErrorKind::DiskFull, .Path = path.string()};
    }
    return Error{
        .Kind = ErrorKind::CannotWrite, .Path = path.string(), .Detail = std::strerror(error)};
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

// The existing target's permissions carry over; a new file gets the usual 0666 less the umask.
void KeepPermissions(int fd, const std::filesystem::path& target) {
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        fchmod(fd, existing.st_mode & 07777);
    }
}

// An unnamed file in the folder: killed before it is linked, it vanishes by itself.
Result<> LinkUnnamedFile(int fd, const std::filesystem::path& temporary) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return WriteFailure(temporary.parent_path(), errno);
    }
    return {};
}

// After the last write, which would move the modification time again.
bool SetTimes(int fd, const std::optional<FileTimesToSet>& times) {
    if (!times) {
        return true;
    }
    const timespec both[2] = {times->Access, times->Modified};
    return futimens(fd, both) == 0;
}

Result<Written> WriteData(int fd, const std::filesystem::path& target,
                          std::span<const uint8_t> bytes,
                          const std::optional<FileTimesToSet>& times) {
    KeepPermissions(fd, target);
    if (!WriteAll(fd, bytes)) {
        return WriteFailure(target, errno);
    }
    const Written written{.TimesSet = SetTimes(fd, times)};
    if (fsync(fd) != 0) {
        return WriteFailure(target, errno);
    }
    return written;
}

void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) {
        fsync(fd.Get());
    }
}

// A file marked read-only is one its owner asked to keep: it is not replaced.
Result<> RefuseReadOnlyTarget(const std::filesystem::path& target) {
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        (existing.st_mode & 0222) == 0) {
        return Error{.Kind = ErrorKind::ReadOnlyTarget, .Path = target.string()};
    }
    return {};
}

}  // namespace

Result<Written> WriteFileAtomically(const std::filesystem::path& target,
                                    std::span<const uint8_t> bytes,
                                    const std::optional<FileIdentity>& replaces,
                                    const std::optional<FileTimesToSet>& times) {
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (auto refused = RefuseReadOnlyTarget(target); !refused) {
        return refused.Failure();
    }
    const auto temporary = TemporaryNameFor(target);

    FileDescriptor unnamed(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    const bool named = unnamed.Get() < 0;  // file systems without unnamed files
    FileDescriptor fd(named ? open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666)
                            : unnamed.Release());
    if (fd.Get() < 0) {
        return WriteFailure(folder, errno);
    }
    const auto written = WriteData(fd.Get(), target, bytes, times);
    if (!written) {
        if (named) {
            unlink(temporary.c_str());
        }
        return written.Failure();
    }
    if (!named) {
        if (auto linked = LinkUnnamedFile(fd.Get(), temporary); !linked) {
            return linked.Failure();
        }
    }
    // Checked as late as can be: the last moment before the rename.
    if (replaces && IdentityOf(target) != replaces) {
        unlink(temporary.c_str());
        return Error{.Kind = ErrorKind::SourceChanged};
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return WriteFailure(target, error);
    }
    SyncFolder(folder);
    return *written;
}

}  // namespace stampora
