#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace stampora {

// A path as UTF-8 text, for messages, reports and keys, and back. On Windows the system's paths
// are UTF-16 and std::filesystem's own narrow strings are the old code page, which has no room
// for Persian names; elsewhere a path's bytes are taken as they are.
inline std::string Utf8Path(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.native();
#endif
}

inline std::filesystem::path PathFromUtf8(std::string_view text) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

}  // namespace stampora
