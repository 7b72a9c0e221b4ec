/*
 * Refuses only names that are empty, "." or "..", or contain a slash; the key adds no case
 * folding.
 */
#include "system/file_names.h"

#include "system/utf8_path.h"

namespace stampora {

bool NameIsAllowed(const std::filesystem::path& name) {
    const std::string text = name.native();
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos;
}

std::string FileNameKey(const std::filesystem::path& path) {
    return Utf8Path(path);
}

}  // namespace stampora
