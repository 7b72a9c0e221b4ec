#pragma once

#include <filesystem>
#include <string>

namespace stampora {

// The path as the wide file functions take it past 260 characters: absolute, with the "\\?\"
// prefix ("\\?\UNC\" for a share), backslashes only and no "." or ".." left in it.
std::wstring LongPath(const std::filesystem::path& path);

}  // namespace stampora
