/*
 * Answers questions about paths by asking Windows for handles and attributes. StatusOf opens the
 * path, with the backup flag that CreateFileW needs for folders, and leaves the reading to
 * StatusOfHandle, which also serves callers that already hold a handle. Failures come back as an
 * empty optional or false, without a cause.
 */
#include "system/file_identity.h"

#include "system/windows/file_handle.h"
#include "system/windows/long_path.h"
#include "system/windows/windows_failure.h"

namespace stampora {

std::optional<FileStatus> StatusOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return std::nullopt;
    }
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool device = GetFileType(handle) != FILE_TYPE_DISK;
    // Nanoseconds since 1970, as elsewhere, so that identities compare alike.
    const int64_t modified = TicksSince1970(info.ftLastWriteTime) * 100;
    // Device wins over folder, and folder over regular file. Index and size arrive as 32-bit
    // halves: high 1 and low 2 make 4294967298. The read-only attribute is ignored on folders,
    // where it does not stop files from being created.
    return FileStatus{
        device ? FileType::Other : folder ? FileType::Folder : FileType::Regular,
        {info.dwVolumeSerialNumber,
         (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
         static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow), modified},
        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 && !folder};
}

std::optional<FileStatus> StatusOf(const std::filesystem::path& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // Only its attributes are asked for, so a file another program holds open can be looked at.
    FileHandle handle(CreateFileW(LongPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid()) {
        return std::nullopt;
    }
    return StatusOfHandle(handle.Get());
}

bool IsSymbolicLink(const std::filesystem::path& path) {
    // The attributes are those of the link itself, since this call does not follow it.
    const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// By trying: Windows' permissions are lists no single call answers for.
bool CanCreateFilesIn(const std::filesystem::path& folder) {
    // The process id keeps two running programs from probing under the same name.
    const std::wstring probe =
        LongPath(folder / (".stampora-probe-" + std::to_string(GetCurrentProcessId()) + ".tmp"));
    // CREATE_NEW never touches an existing file, and delete-on-close removes the probe with its
    // last handle.
    const HANDLE handle =
        CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // A probe already there under this name counts as a yes.
        return GetLastError() == ERROR_FILE_EXISTS;
    }
    CloseHandle(handle);
    return true;
}

}  // namespace stampora
