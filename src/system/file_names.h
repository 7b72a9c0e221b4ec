#pragma once

#include <filesystem>
#include <string>

namespace stampora {

// Whether the file system takes this as the last part of a file's name. Windows refuses device
// names ("CON", "NUL", "COM1.jpg"), names ending in a dot or a space, and some characters.
bool NameIsAllowed(const std::filesystem::path& name);

// The key under which a path stands for the file it names: two paths with one key name one
// file. On Windows (and on its file systems) letter case does not tell names apart.
std::string FileNameKey(const std::filesystem::path& path);

}  // namespace stampora
