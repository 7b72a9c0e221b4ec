#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "system/file_identity.h"
#include "system/file_times.h"
#include "stamping/result.h"

namespace stampora {

// Writes the bytes to the target so that, whenever the process is stopped, the target is either
// as it was or complete: the data goes to an unnamed file in the target's folder, is flushed to
// disk, and only then takes the target's name. A target that exists keeps its permissions; one
// without any write permission is not replaced. On failure nothing is left behind.
//
// Given the identity of the file the bytes were made from, the target is replaced only while it
// is still that file, so that a photo put in its place meanwhile is never lost.
//
// Given file times, the new file has them before it takes the target's name, so that no kill
// leaves it with others; a file system that refuses them leaves the new file's own, and says so.
struct FileTimesToSet {
    FileMoment Access;
    FileMoment Modified;
};

struct Written {
    bool TimesSet = true;  // false when the times asked for could not be set
};

Result<Written> WriteFileAtomically(const std::filesystem::path& target,
                                    std::span<const uint8_t> bytes,
                                    const std::optional<FileIdentity>& replaces = std::nullopt,
                                    const std::optional<FileTimesToSet>& times = std::nullopt);

}  // namespace stampora
