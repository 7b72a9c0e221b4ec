#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "stamping/file_identity.h"
#include "stamping/result.h"

namespace stampora {

// Writes the bytes to the target so that, whenever the process is stopped, the target is either
// as it was or complete: the data goes to an unnamed file in the target's folder, is flushed to
// disk, and only then takes the target's name. A target that exists keeps its permissions; one
// without any write permission is not replaced. On failure nothing is left behind.
//
// Given the identity of the file the bytes were made from, the target is replaced only while it
// is still that file, so that a photo put in its place meanwhile is never lost.
Result<> WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                             const std::optional<FileIdentity>& replaces = std::nullopt);

}  // namespace stampora
