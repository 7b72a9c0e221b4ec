// Loaded into stampora-cli with LD_PRELOAD, records each flush and rename it makes in the file
// that STAMPORA_CALL_LOG names, so that a test sees their order where no tracer may run. One line
// a call, its fields apart by tabs: the call's name, its result, then the paths involved; a
// descriptor's path is the one /proc/self/fd gives, and a path relative to a folder descriptor is
// joined to that folder's. Each line is one write() on an O_APPEND descriptor, so that the lines
// of threads working at once do not mix.

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct Path {
    char Text[PATH_MAX] = "?";
};

Path OfDescriptor(int fd) {
    Path path;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path.Text, sizeof path.Text - 1);
    path.Text[length > 0 ? length : 0] = '\0';
    return path;
}

Path Resolved(int folderFd, const char* name) {
    Path path;
    if (name == nullptr) {
        return path;
    }
    if (name[0] == '/') {
        std::snprintf(path.Text, sizeof path.Text, "%s", name);
        return path;
    }
    Path folder;
    if (folderFd == AT_FDCWD) {
        if (getcwd(folder.Text, sizeof folder.Text) == nullptr) {
            std::strcpy(folder.Text, "?");
        }
    } else {
        folder = OfDescriptor(folderFd);
    }
    std::snprintf(path.Text, sizeof path.Text, "%s/%s", folder.Text, name);
    return path;
}

// Keeps the errno the real call left, which the program goes on to read.
void Log(const char* call, int result, const Path& first, const Path* second = nullptr) {
    const int savedErrno = errno;
    const char* logName = std::getenv("STAMPORA_CALL_LOG");
    if (logName != nullptr) {
        char line[sizeof(Path::Text) * 2 + 64];
        int length =
            std::snprintf(line, sizeof line, "%s\t%d\t%s%s%s\n", call, result, first.Text,
                          second != nullptr ? "\t" : "", second != nullptr ? second->Text : "");
        length =
            length < static_cast<int>(sizeof line) ? length : static_cast<int>(sizeof line) - 1;
        const int fd = open(logName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            (void)!write(fd, line, static_cast<size_t>(length));
            close(fd);
        }
    }
    errno = savedErrno;
}

}  // namespace

extern "C" {

int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    const int result = real(fd);
    Log("fsync", result, OfDescriptor(fd));
    return result;
}

int fdatasync(int fd) {
    static const auto real = Real<int (*)(int)>("fdatasync");
    const int result = real(fd);
    Log("fdatasync", result, OfDescriptor(fd));
    return result;
}

int rename(const char* from, const char* to) noexcept {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    const Path target = Resolved(AT_FDCWD, to);
    Log("rename", result, Resolved(AT_FDCWD, from), &target);
    return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
    const int result = real(fromFolder, from, toFolder, to);
    const Path target = Resolved(toFolder, to);
    Log("renameat", result, Resolved(fromFolder, from), &target);
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
              unsigned int flags) noexcept {
    static const auto real =
        Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    const int result = real(fromFolder, from, toFolder, to, flags);
    const Path target = Resolved(toFolder, to);
    Log("renameat2", result, Resolved(fromFolder, from), &target);
    return result;
}

}  // extern "C"
