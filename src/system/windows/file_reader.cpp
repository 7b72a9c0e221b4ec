/*
 * Opens a file for reading while other programs may go on using it, and reads from any offset.
 * Open tries to get a handle whose reads leave the last-access time alone, and falls back to a
 * plain one if the caller allows that. The handle is kept as an intptr_t, with
 * INVALID_HANDLE_VALUE marking a reader that was moved from.
 */
#include "system/file_reader.h"

#include <utility>

#include "system/windows/file_handle.h"
#include "system/windows/long_path.h"
#include "system/windows/windows_failure.h"

namespace stampora {

namespace {

// Others may read, write, rename or delete the file while it is open here.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenForReading(const std::wstring& path, DWORD access) {
    return CreateFileW(path.c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

}  // namespace

std::variant<FileReader, SystemFailure> FileReader::Open(const std::filesystem::path& path,
                                                       AccessTime access) {
    const std::wstring name = LongPath(path);
    // SetFileTime needs the right to write attributes, so it is asked for along with reading.
    HANDLE handle = OpenForReading(name, GENERIC_READ | FILE_WRITE_ATTRIBUTES);
    if (handle != INVALID_HANDLE_VALUE) {
        // A last-access time of all ones tells Windows to leave it alone for this handle.
        const FILETIME keep{0xFFFFFFFF, 0xFFFFFFFF};
        SetFileTime(handle, nullptr, &keep, nullptr);
    } else if (access == AccessTime::KeptWherePossible) {
        handle = OpenForReading(name, GENERIC_READ);  // a share that takes no marks
    }
    if (handle == INVALID_HANDLE_VALUE) {
        return LastFailure();
    }
    return FileReader(reinterpret_cast<intptr_t>(handle));
}

FileReader::FileReader(FileReader&& other) noexcept
    : handle_(std::exchange(other.handle_, reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE))) {}

FileReader::~FileReader() {
    // The local FileHandle closes the handle as it goes out of scope; a moved-from reader holds
    // the invalid value and closes nothing.
    FileHandle closed(reinterpret_cast<HANDLE>(handle_));
}

std::optional<FileStatus> FileReader::Status() const {
    return StatusOfHandle(reinterpret_cast<HANDLE>(handle_));
}

std::variant<size_t, SystemFailure> FileReader::ReadAt(uint64_t offset, std::span<uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const uint64_t at = offset + done;
        // The position travels with each call: offset 5368709120 (5 GiB) splits into OffsetHigh 1
        // and Offset 1073741824.
        OVERLAPPED place{};
        place.Offset = static_cast<DWORD>(at);
        place.OffsetHigh = static_cast<DWORD>(at >> 32);
        // ReadFile counts in 32 bits, so a 2.5 GiB buffer is read in pieces of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), bytes.data() + done, chunk, &got,
                      &place)) {
            // With an OVERLAPPED, reading at or past the end is reported as an error. Here it just
            // ends the loop, so a count smaller than the buffer means the file ended.
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            return LastFailure();
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

}  // namespace stampora
