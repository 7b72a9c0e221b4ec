#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stampora {

struct PhotoList {
    std::vector<std::filesystem::path> Photos;
    std::vector<std::string> Problems;  // items that name nothing that can be read
};

// The photos of a list of files and folders, in list order. A folder gives the entries of its
// top level whose names end in ".jpg" in any letter case, by name; sub-folders and anything
// but regular files are skipped. A photo reached twice is taken once.
PhotoList ListPhotos(const std::vector<std::filesystem::path>& items);

// True for a name ending in ".jpg", whatever the letter case.
bool HasJpgExtension(const std::filesystem::path& path);

}  // namespace stampora
