/*
 * Rewrites a path into the prefixed form. The prefix turns off Windows' own clean-up of paths, so
 * dots and slashes are settled before it is added.
 */
#include "system/windows/long_path.h"

#include <system_error>

namespace stampora {

std::wstring LongPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(path, error);
    if (error) {
        whole = path;
    }
    std::wstring text = whole.lexically_normal().native();
    for (auto& c : text) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    if (text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\")) {
        return text;
    }
    if (text.starts_with(L"\\\\")) {
        // "\\server\share\a" becomes "\\?\UNC\server\share\a".
        return L"\\\\?\\UNC\\" + text.substr(2);
    }
    return L"\\\\?\\" + text;
}

}  // namespace stampora
