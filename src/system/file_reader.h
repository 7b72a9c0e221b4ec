#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <variant>

#include "system/file_identity.h"
#include "system/system_failure.h"

namespace stampora {

// A file open for reading without making it look used: its last-access time does not move where
// the system lets us keep it, and opening a pipe named like a photo does not wait for a writer.
// Other programs may go on reading, writing, renaming or deleting it meanwhile.
class FileReader {
  public:
    // Where the access time can only be kept for some files (Linux: the owner's), Untouched
    // refuses the others rather than move it.
    enum class AccessTime { KeptWherePossible, Untouched };

    static std::variant<FileReader, SystemFailure> Open(
        const std::filesystem::path& path, AccessTime access = AccessTime::KeptWherePossible);

    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&&) = delete;
    FileReader(const FileReader&) = delete;
    ~FileReader();

    std::optional<FileStatus> Status() const;
    // Fills as much of bytes as the file holds from offset: fewer at its end.
    std::variant<size_t, SystemFailure> ReadAt(uint64_t offset, std::span<uint8_t> bytes);

  private:
    explicit FileReader(intptr_t handle) : handle_(handle) {}
    intptr_t handle_;
};

}  // namespace stampora
