/*
 * Decides from a file's name and first 64 bytes whether it can be taken as a photo.
 * FileItemProblem goes through status, type, name and then contents, stopping at the first that
 * settles it, so a file is opened only when it is regular and not named as a photo.
 * OtherPictureKind looks at the name alone and gives the resulting error its detail.
 */
#include "batch/file_item_kind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "batch/photo_walk.h"
#include "stamping/formats/photo_kinds.h"
#include "stamping/photo_file.h"
#include "system/file_identity.h"
#include "system/utf8_path.h"

namespace stampora {

namespace fs = std::filesystem;

std::optional<bool> StartsAsPhoto(const fs::path& file) {
    std::array<uint8_t, 64> start{};
    const auto read = ReadUntouched(file, 0, start);
    if (!read) {
        return std::nullopt;
    }
    // Only the bytes really read are judged, so a file shorter than 64 bytes is not matched on the
    // array's zero filling.
    const auto bytes = std::span<const uint8_t>(start).first(*read);
    return StartsAsJpeg(bytes) || StartsAsHeif(bytes);
}

std::optional<std::string> OtherPictureKind(const fs::path& file) {
    static const std::set<std::string> kinds = {
        "png", "webp", "gif", "tif", "tiff", "bmp", "jxl",
        // Cameras' raw pictures.
        "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "dng", "orf", "rw2", "raf", "pef",
        "srw", "x3f", "3fr", "erf", "kdc", "mrw", "rwl", "iiq"};
    std::string extension = Utf8Path(file.extension());
    // An empty extension or a lone dot has no kind to look up.
    if (extension.size() < 2) {
        return std::nullopt;
    }
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!kinds.contains(extension)) {
        return std::nullopt;
    }
    // A name ending in .Cr2 is looked up as cr2 and reported as CR2.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

std::optional<Error> FileItemProblem(const fs::path& file) {
    const auto status = StatusOf(file);
    if (!status) {
        return Error{.Kind = IsSymbolicLink(file) ? ErrorKind::BrokenLink : ErrorKind::NotFound,
                     .Path = Utf8Path(file)};
    }
    if (status->Type != FileType::Regular || HasPhotoName(file) ||
        StartsAsPhoto(file).value_or(true)) {
        return std::nullopt;
    }
    return Error{.Kind = ErrorKind::NotAPhoto,
                 .Path = Utf8Path(file),
                 .Detail = OtherPictureKind(file).value_or("")};
}

}  // namespace stampora
