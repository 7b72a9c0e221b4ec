#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace stampora {

// Which file a path named, and as it was then: another file put in its place, or the same file
// written since, gives another identity.
struct FileIdentity {
    uint64_t Device = 0;  // the volume
    uint64_t Inode = 0;   // the file on it
    int64_t Size = 0;
    int64_t ModifiedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a path names, through links.
enum class FileType { Regular, Folder, Other };

struct FileStatus {
    FileType Type = FileType::Other;
    FileIdentity Identity;
    bool ReadOnly = false;  // no one may write it (its permissions, or Windows' read-only mark)
};

// Nothing when the path names nothing that can be looked at.
std::optional<FileStatus> StatusOf(const std::filesystem::path& path);

inline std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    const auto status = StatusOf(path);
    return status ? std::optional(status->Identity) : std::nullopt;
}

// Whether the path is itself a symbolic link (or, on Windows, a junction), wherever it leads.
bool IsSymbolicLink(const std::filesystem::path& path);

// Whether this user may make files in the folder.
bool CanCreateFilesIn(const std::filesystem::path& folder);

}  // namespace stampora
