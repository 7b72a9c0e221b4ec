/*
 * Recognises photos in two independent ways, by the ending of the file name and by the first
 * bytes, without opening a file itself. The name tests all come down to NameEndsWith, while the
 * HEIF content test walks the brands of the leading box.
 */
#include "stamping/formats/photo_kinds.h"
#include "system/utf8_path.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace stampora {

namespace {

template <size_t N>
bool EndsWithOneOf(const std::filesystem::path& path, const std::array<std::string_view, N>& endings) {
    return std::any_of(endings.begin(), endings.end(),
                       [&](std::string_view ending) { return NameEndsWith(path, ending); });
}

uint32_t BigEndian32(std::span<const uint8_t> bytes) {
    // Each byte is widened before the shift, so that a first byte of 0x80 or more does not run
    // into the sign of an int. The bytes 00 00 00 18 give 24.
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
           uint32_t{bytes[3]};
}

bool IsImageBrand(std::span<const uint8_t> brand) {
    static constexpr std::array<std::string_view, 10> brands = {
        "heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"};
    const std::string_view name(reinterpret_cast<const char*>(brand.data()), 4);
    return std::find(brands.begin(), brands.end(), name) != brands.end();
}

}  // namespace

bool NameEndsWith(const std::filesystem::path& path, std::string_view ending) {
    const std::string name = Utf8Path(path.filename());
    // The length test keeps the iterator from stepping before the start of a short name.
    return name.size() >= ending.size() &&
           std::equal(name.end() - static_cast<std::ptrdiff_t>(ending.size()), name.end(),
                      ending.begin(), [](char a, char b) {
                          // The bytes of a UTF-8 name can be negative as char, which tolower does
                          // not accept, hence the cast. Only the name is lowered, so an ending
                          // with capitals would not match.
                          return std::tolower(static_cast<unsigned char>(a)) == b;
                      });
}

bool HasJpegName(const std::filesystem::path& path) {
    return EndsWithOneOf(path, std::array<std::string_view, 3>{".jpg", ".jpeg", ".jpe"});
}

bool HasHeifName(const std::filesystem::path& path) {
    return EndsWithOneOf(path, std::array<std::string_view, 4>{".heic", ".heif", ".hif", ".avif"});
}

bool HasPhotoName(const std::filesystem::path& path) {
    return HasJpegName(path) || HasHeifName(path);
}

bool StartsAsJpeg(std::span<const uint8_t> start) {
    return start.size() >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
}

bool StartsAsHeif(std::span<const uint8_t> start) {
    // Sixteen bytes cover the size, the type, the major brand and the version, so the fixed
    // offsets below stay in range.
    if (start.size() < 16 || !std::equal(start.begin() + 4, start.begin() + 8, "ftyp")) {
        return false;
    }
    // The box: its size, "ftyp", the major brand, a version, then the compatible brands.
    const size_t boxEnd = std::min<size_t>(BigEndian32(start), start.size());
    if (IsImageBrand(start.subspan(8, 4))) {
        return true;
    }
    // Stops at the end of the box or of the bytes given, whichever is nearer: a box of 24 bytes
    // has compatible brands at 16 and 20. With a size below 20 the loop does not run, and the
    // major brand alone decides.
    for (size_t at = 16; at + 4 <= boxEnd; at += 4) {
        if (IsImageBrand(start.subspan(at, 4))) {
            return true;
        }
    }
    return false;
}

}  // namespace stampora
