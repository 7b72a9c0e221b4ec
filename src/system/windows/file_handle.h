/*
 * Owns a Windows handle for one scope and closes it at the end. Copying is deleted, so two objects
 * never close the same handle, while Get and StatusOfHandle merely lend it out.
 */
#pragma once

#include <windows.h>

#include <optional>
#include <utility>

#include "system/file_identity.h"

namespace stampora {

// Closes the handle it holds.
class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (Valid()) {
            CloseHandle(handle_);
        }
    }
    // Both values mean failure: CreateFileW returns INVALID_HANDLE_VALUE, OpenProcess returns
    // null.
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_;
};

std::optional<FileStatus> StatusOfHandle(HANDLE handle);

}  // namespace stampora
