/*
 * Writes a file under no name or a temporary one, then renames it over the target. The calls go in
 * order: Create, Write as often as needed, SetTimes and KeepPermissionsOf if wanted, Finish, then
 * TakeTargetName. Finish cannot be left out, since the rename starts from the temporary name,
 * which an unnamed file gets only there. The fields handle_, named_ and placed_ tell Discard what
 * is left to close or unlink.
 */
#include "system/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "system/posix/errno_failure.h"

namespace stampora {

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    // A bare name such as "a.jpg" has an empty parent path, which open would refuse.
    return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

}  // namespace

std::variant<NewFile, SystemFailure> NewFile::Create(const std::filesystem::path& target,
                                                    const std::filesystem::path& temporary) {
    // An unnamed file in the folder: killed before it is linked, it vanishes by itself.
    int fd = open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool named = fd < 0;  // file systems without unnamed files
    if (named) {
        // O_EXCL makes this fail if the temporary name is already taken, rather than write into
        // that file.
        fd = open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        return FailureOfErrno(errno);
    }
    return NewFile(fd, target, temporary, named);
}

NewFile::NewFile(intptr_t handle, std::filesystem::path target, std::filesystem::path temporary,
                 bool named)
    : handle_(handle), target_(std::move(target)), temporary_(std::move(temporary)),
      named_(named) {}

// The source is left with handle -1 and placed_ true, so its destructor neither closes nor unlinks
// what the new object now owns.
NewFile::NewFile(NewFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)), named_(other.named_),
      placed_(std::exchange(other.placed_, true)) {}

NewFile::~NewFile() {
    Discard();
}

// May run more than once: the first call leaves handle_ at -1 and placed_ true, so later ones do
// nothing.
void NewFile::Discard() {
    if (handle_ >= 0) {
        close(static_cast<int>(handle_));
        handle_ = -1;
    }
    if (!placed_ && named_) {
        unlink(temporary_.c_str());
    }
    placed_ = true;
}

std::optional<SystemFailure> NewFile::Write(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FailureOfErrno(errno);
        }
        // write may take only part of the bytes; the loop continues with the rest.
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return std::nullopt;
}

bool NewFile::SetTimes(const FileMoment& access, const FileMoment& modified) {
    const timespec both[2] = {{static_cast<time_t>(access.Seconds), access.Nanoseconds},
                              {static_cast<time_t>(modified.Seconds), modified.Nanoseconds}};
    return futimens(static_cast<int>(handle_), both) == 0;
}

// The existing target's permissions carry over; a new file gets the usual 0666 less the umask.
void NewFile::KeepPermissionsOf(const std::filesystem::path& target) {
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        // The mask drops the file-type bits of st_mode and keeps the permission and special bits.
        fchmod(static_cast<int>(handle_), existing.st_mode & 07777);
    }
}

std::optional<SystemFailure> NewFile::Finish() {
    if (fsync(static_cast<int>(handle_)) != 0) {
        return FailureOfErrno(errno);
    }
    if (!named_) {
        const std::string self = "/proc/self/fd/" + std::to_string(handle_);
        // AT_SYMLINK_FOLLOW links the open file behind the /proc entry, not the entry itself.
        // linkat fails if the temporary name exists.
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            return FailureOfErrno(errno);
        }
        named_ = true;
    }
    return std::nullopt;
}

std::optional<SystemFailure> NewFile::TakeTargetName() {
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        // Saved first, because close and unlink inside Discard may change errno.
        const int error = errno;
        Discard();
        return FailureOfErrno(error);
    }
    // Set before Discard so that it only closes the handle and does not unlink.
    placed_ = true;
    Discard();
    // Syncing the folder puts the rename itself on disk; a failure here is not reported.
    const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return std::nullopt;
}

}  // namespace stampora
