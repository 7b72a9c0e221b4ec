#include "stamping/output/output_target.h"

#include <array>
#include <optional>
#include <string>
#include <system_error>

#include "stamping/formats/photo_kinds.h"

namespace stampora {

namespace fs = std::filesystem;

fs::path AbsolutePath(const fs::path& path) {
    std::error_code error;
    auto absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal();
}

fs::path WithoutTrailingSeparator(const fs::path& folder) {
    return folder.has_filename() || !folder.has_relative_path() ? folder : folder.parent_path();
}

namespace {

// The photo's folder below the listed folder, or nothing when it does not lie under it.
std::optional<fs::path> FolderBelow(const fs::path& listedFolder, const fs::path& source) {
    if (listedFolder.empty()) {
        return std::nullopt;
    }
    const fs::path relative =
        AbsolutePath(source).parent_path().lexically_relative(AbsolutePath(listedFolder));
    if (relative.empty() || *relative.begin() == "..") {
        return std::nullopt;
    }
    return relative == "." ? fs::path() : relative;
}

// The stamped photo's file name: the photo's own, or for a photo that is no JPEG (a HEIC), its
// name with ".jpg" in place of its extension.
fs::path OutputName(const fs::path& source) {
    if (!HasHeifName(source)) {
        return source.filename();
    }
    fs::path name = source.stem();
    name += ".jpg";
    return name;
}

// A JPEG of that name is there already in some letter case (an iPhone's own export beside its
// HEIC is IMG_0001.JPG): on a memory card, or on Windows, the two names are one file.
bool JpegNameTaken(const fs::path& jpeg) {
    const fs::path stem = jpeg.parent_path() / jpeg.stem();
    static constexpr std::array<const char*, 5> extensions = {".jpg", ".JPG", ".Jpg", ".jpeg",
                                                              ".JPEG"};
    for (const char* extension : extensions) {
        fs::path name = stem;
        name += extension;
        std::error_code error;
        if (fs::exists(fs::symlink_status(name, error))) {
            return true;
        }
    }
    return false;
}

// Over a HEIC the stamped JPEG goes beside it, never in its place: NAME.jpg, or the next free
// name where that is taken.
fs::path FreeJpegBeside(const fs::path& source) {
    const fs::path jpeg = source.parent_path() / OutputName(source);
    fs::path free = jpeg;
    for (int number = 2; JpegNameTaken(free); ++number) {
        free = NumberedName(jpeg, number);
    }
    return free;
}

}  // namespace

bool KeepsTheSourceBeside(const fs::path& source) {
    return HasHeifName(source);
}

NewPathTarget DeriveNewPathTarget(const fs::path& outputFolder, const fs::path& source,
                                  const fs::path& listedFolder) {
    fs::path folder;
    if (const auto below = FolderBelow(listedFolder, source)) {
        const auto listedName = WithoutTrailingSeparator(AbsolutePath(listedFolder)).filename();
        folder = listedName.empty() ? outputFolder : outputFolder / listedName;
        if (!below->empty()) {
            folder /= *below;
        }
    } else {
        const auto parentName = source.parent_path().filename();
        folder = parentName.empty() ? outputFolder : outputFolder / parentName;
    }
    return {folder, folder / OutputName(source)};
}

fs::path OutputPathFor(const fs::path& source, const StampSettings& settings,
                       const fs::path& listedFolder) {
    switch (settings.Where) {
        case Placement::InNewPath:
            return DeriveNewPathTarget(settings.OutputFolder, source, listedFolder).OutputPath;
        case Placement::OverWrite:
            return KeepsTheSourceBeside(source) ? FreeJpegBeside(source) : source;
        case Placement::NearOrig: break;
    }
    auto beside = KeepsTheSourceBeside(source) ? source.parent_path() / source.stem() : source;
    beside += ".Marked.jpg";
    return beside;
}

fs::path StampTarget(const fs::path& source, const StampSettings& settings,
                     const fs::path& listedFolder) {
    const auto target = OutputPathFor(AbsolutePath(source), settings, listedFolder);
    if (settings.Where != Placement::OverWrite || KeepsTheSourceBeside(source)) {
        return target;
    }
    std::error_code error;
    auto resolved = fs::canonical(target, error);
    return error ? target : resolved;
}

fs::path NumberedName(const fs::path& target, int number) {
    fs::path numbered = target.parent_path() / target.stem();
    numbered += " (" + std::to_string(number) + ")";
    numbered += target.extension();
    return numbered;
}

}  // namespace stampora
