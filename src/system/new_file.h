#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <variant>

#include "system/file_times.h"
#include "system/system_failure.h"

namespace stampora {

// A new file written in its target's folder, that takes the target's name only once it is
// whole and on disk: whenever the process is stopped, a file under the target's name is either
// the old one or the new one, complete. Where the system allows (Linux, not memory cards), the
// file has no name at all until then, so a kill leaves nothing behind; elsewhere it is written
// under the hidden temporary name given, which a later run's sweep removes.
class NewFile {
  public:
    static std::variant<NewFile, SystemFailure> Create(const std::filesystem::path& target,
                                                      const std::filesystem::path& temporary);

    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    NewFile(const NewFile&) = delete;
    // Removes the file unless it took the target's name.
    ~NewFile();

    std::optional<SystemFailure> Write(std::span<const uint8_t> bytes);
    // After the last write, which would move them again. False when the file system refuses.
    bool SetTimes(const FileMoment& access, const FileMoment& modified);
    // Gives the new file the permissions of the target it replaces (Windows keeps them itself).
    void KeepPermissionsOf(const std::filesystem::path& target);
    // Flushes the data to the disk and gives the file its temporary name, if it has none.
    std::optional<SystemFailure> Finish();
    // Takes the target's name, replacing the file there, and flushes the folder.
    std::optional<SystemFailure> TakeTargetName();

  private:
    NewFile(intptr_t handle, std::filesystem::path target, std::filesystem::path temporary,
            bool named);
    void Discard();

    intptr_t handle_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool named_;
    bool placed_ = false;
};

}  // namespace stampora
