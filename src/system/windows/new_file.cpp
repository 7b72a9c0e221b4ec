#include "system/new_file.h"

#include <utility>

#include "system/windows/file_handle.h"
#include "system/windows/long_path.h"
#include "system/windows/windows_failure.h"

namespace stampora {

// Windows has no unnamed files: the new file is written under its hidden temporary name, and a
// later run's sweep removes one that a killed run left behind.
std::variant<NewFile, SystemFailure> NewFile::Create(const std::filesystem::path& target,
                                                    const std::filesystem::path& temporary) {
    const HANDLE handle =
        CreateFileW(LongPath(temporary).c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastFailure();
    }
    return NewFile(reinterpret_cast<intptr_t>(handle), target, temporary, true);
}

NewFile::NewFile(intptr_t handle, std::filesystem::path target, std::filesystem::path temporary,
                 bool named)
    : handle_(handle), target_(std::move(target)), temporary_(std::move(temporary)),
      named_(named) {}

NewFile::NewFile(NewFile&& other) noexcept
    : handle_(std::exchange(other.handle_, reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE))),
      target_(std::move(other.target_)), temporary_(std::move(other.temporary_)),
      named_(other.named_), placed_(std::exchange(other.placed_, true)) {}

NewFile::~NewFile() {
    Discard();
}

void NewFile::Discard() {
    const HANDLE handle = reinterpret_cast<HANDLE>(
        std::exchange(handle_, reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE)));
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
    }
    if (!placed_) {
        DeleteFileW(LongPath(temporary_).c_str());
    }
    placed_ = true;
}

std::optional<SystemFailure> NewFile::Write(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), chunk, &written,
                       nullptr)) {
            return LastFailure();
        }
        bytes = bytes.subspan(written);
    }
    return std::nullopt;
}

bool NewFile::SetTimes(const FileMoment& access, const FileMoment& modified) {
    const FILETIME accessed = FileTimeOf(access.Seconds, access.Nanoseconds);
    const FILETIME written = FileTimeOf(modified.Seconds, modified.Nanoseconds);
    return SetFileTime(reinterpret_cast<HANDLE>(handle_), nullptr, &accessed, &written) != 0;
}

// ReplaceFileW keeps the replaced file's attributes and permissions itself.
void NewFile::KeepPermissionsOf(const std::filesystem::path&) {}

std::optional<SystemFailure> NewFile::Finish() {
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(handle_))) {
        return LastFailure();
    }
    // Closed before it is renamed: Windows renames no file that is open without sharing.
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
    return std::nullopt;
}

std::optional<SystemFailure> NewFile::TakeTargetName() {
    const std::wstring from = LongPath(temporary_);
    const std::wstring to = LongPath(target_);
    const DWORD before = GetFileAttributesW(to.c_str());
    const bool wasHidden = before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_HIDDEN);
    // Over an existing file, ReplaceFileW keeps its attributes, permissions and creation time
    // and never leaves the name empty; where it cannot serve (a new name, a file system without
    // it), the rename writes through to the disk before it returns.
    bool done = ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                             nullptr, nullptr) != 0;
    DWORD code = done ? 0 : GetLastError();
    if (!done && code != ERROR_UNABLE_TO_REMOVE_REPLACED && code != ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
        code != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 && code != ERROR_SHARING_VIOLATION &&
        code != ERROR_ACCESS_DENIED) {
        done = MoveFileExW(from.c_str(), to.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        code = done ? 0 : GetLastError();
    }
    if (!done) {
        Discard();
        return FailureOfCode(code);
    }
    placed_ = true;
    // The temporary file was hidden; the photo is hidden only if the one it replaced was.
    const DWORD after = GetFileAttributesW(to.c_str());
    if (!wasHidden && after != INVALID_FILE_ATTRIBUTES && (after & FILE_ATTRIBUTE_HIDDEN) != 0) {
        SetFileAttributesW(to.c_str(), after & ~DWORD{FILE_ATTRIBUTE_HIDDEN});
    }
    return std::nullopt;
}

}  // namespace stampora
