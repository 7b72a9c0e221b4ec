/*
 * Decides which file names Windows takes and makes keys under which two spellings of one path
 * compare equal. NameIsAllowed looks at a single name, not a path, since it refuses separators.
 * FileNameKey works on the text alone and does not ask the disk.
 */
#include "system/file_names.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

#include "system/utf8_path.h"

namespace stampora {

namespace {

// "CON", "nul.jpg", "COM1.txt": device names, with any extension, in any letter case.
bool IsDeviceName(std::wstring_view name) {
    // Only the part before the first dot counts: "nul.tar.gz" becomes "nul", and a name without a
    // dot stays whole.
    name = name.substr(0, name.find(L'.'));
    // Spaces before the dot do not count either, so "CON .txt" is still "CON".
    while (!name.empty() && name.back() == L' ') {
        name.remove_suffix(1);
    }
    std::wstring upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    static constexpr std::array<std::wstring_view, 4> plain = {L"CON", L"PRN", L"AUX", L"NUL"};
    if (std::find(plain.begin(), plain.end(), upper) != plain.end()) {
        return true;
    }
    // "COM1" to "COM9" match, and the same for LPT; "COM0" and "COM10" do not.
    return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) &&
           upper[3] >= L'1' && upper[3] <= L'9';
}

}  // namespace

bool NameIsAllowed(const std::filesystem::path& name) {
    const std::wstring& text = name.native();
    if (text.empty() || text == L"." || text == L".." || text.back() == L'.' ||
        text.back() == L' ' || IsDeviceName(text)) {
        return false;
    }
    return std::none_of(text.begin(), text.end(), [](wchar_t c) {
        return c < 32 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos;
    });
}

// In capitals as the file system compares names (its own table, close to the invariant one).
std::string FileNameKey(const std::filesystem::path& path) {
    // "a/./b" and "A\b" both end up as "A\B".
    std::wstring text = path.lexically_normal().native();
    std::replace(text.begin(), text.end(), L'/', L'\\');
    // LCMapStringEx refuses a length of zero, so an empty path skips it.
    if (!text.empty()) {
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                      static_cast<int>(text.size()), text.data(), static_cast<int>(text.size()),
                      nullptr, nullptr, 0);
    }
    return Utf8Path(std::filesystem::path(text));
}

}  // namespace stampora
