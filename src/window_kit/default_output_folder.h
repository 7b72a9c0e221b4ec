#pragma once

#include <filesystem>

namespace stampora {

// The user's Documents folder (else the home folder) followed by "Stampora".
std::filesystem::path DefaultOutputFolder();

}  // namespace stampora
