#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "stamping/result.h"

namespace stampora {

// Writes the bytes to the target so that, whenever the process is stopped, the target is either
// as it was or complete: the data goes to an unnamed file in the target's folder, is flushed to
// disk, and only then takes the target's name. A target that exists keeps its permissions; one
// without any write permission is not replaced. On failure nothing is left behind.
Result<> WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes);

}  // namespace stampora
