#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "system/file_identity.h"
#include "stamping/result.h"

namespace stampora {

// Reads the whole file into the vector, whose memory is reused from photo to photo. Gives which
// file it was, as it was read.
Result<FileIdentity> ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);

// Reads count bytes of the file from offset into the start of bytes; gives how many it read, or
// nothing when the file cannot be read without moving its access time (one of another owner):
// a walk that looks into a photo before the run reads its file times must leave them as they
// were.
std::optional<size_t> ReadUntouched(const std::filesystem::path& path, uint64_t offset,
                                     std::span<uint8_t> bytes);

}  // namespace stampora
