#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "stamping/file_identity.h"
#include "stamping/result.h"

namespace stampora {

// Reads the whole file into the vector, whose memory is reused from photo to photo. Gives which
// file it was, as it was read.
Result<FileIdentity> ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);

}  // namespace stampora
