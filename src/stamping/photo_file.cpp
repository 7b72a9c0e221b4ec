#include "stamping/photo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace stampora {

namespace {

Error CannotRead(int error) {
    return Error{std::string("cannot read the file: ") + std::strerror(error)};
}

}  // namespace

std::optional<Error> ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return CannotRead(errno);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        close(fd);
        return S_ISDIR(info.st_mode) ? Error{"it is a folder, not a photo"} : CannotRead(error);
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            const int error = got < 0 ? errno : EIO;
            close(fd);
            return got == 0 ? Error{"the file shrank while it was being read"} : CannotRead(error);
        }
        done += static_cast<size_t>(got);
    }
    close(fd);
    return std::nullopt;
}

}  // namespace stampora
