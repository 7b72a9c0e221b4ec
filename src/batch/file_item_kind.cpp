#include "batch/file_item_kind.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "batch/photo_walk.h"
#include "stamping/formats/photo_kinds.h"
#include "stamping/photo_file.h"

namespace stampora {

namespace fs = std::filesystem;

std::optional<bool> StartsAsPhoto(const fs::path& file) {
    std::array<uint8_t, 64> start{};
    const auto read = ReadUntouched(file, 0, start);
    if (!read) {
        return std::nullopt;
    }
    const auto bytes = std::span<const uint8_t>(start).first(*read);
    return StartsAsJpeg(bytes) || StartsAsHeif(bytes);
}

std::optional<std::string> OtherPictureKind(const fs::path& file) {
    static const std::set<std::string> kinds = {
        "png", "webp", "gif", "tif", "tiff", "bmp", "jxl",
        // Cameras' raw pictures.
        "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "dng", "orf", "rw2", "raf", "pef",
        "srw", "x3f", "3fr", "erf", "kdc", "mrw", "rwl", "iiq"};
    std::string extension = file.extension().string();
    if (extension.size() < 2) {
        return std::nullopt;
    }
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!kinds.contains(extension)) {
        return std::nullopt;
    }
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

std::optional<Error> FileItemProblem(const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        const bool link = lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        return Error{.Kind = link ? ErrorKind::BrokenLink : ErrorKind::NotFound,
                     .Path = file.string()};
    }
    if (S_ISDIR(info.st_mode) || !S_ISREG(info.st_mode) || HasPhotoName(file) ||
        StartsAsPhoto(file).value_or(true)) {
        return std::nullopt;
    }
    return Error{.Kind = ErrorKind::NotAPhoto,
                 .Path = file.string(),
                 .Detail = OtherPictureKind(file).value_or("")};
}

}  // namespace stampora
