#include "stamping/output/output_target.h"

#include <optional>
#include <string>
#include <system_error>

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

}  // namespace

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
    return {folder, folder / source.filename()};
}

fs::path OutputPathFor(const fs::path& source, const StampSettings& settings,
                       const fs::path& listedFolder) {
    switch (settings.Where) {
        case Placement::InNewPath:
            return DeriveNewPathTarget(settings.OutputFolder, source, listedFolder).OutputPath;
        case Placement::OverWrite: return source;
        case Placement::NearOrig: break;
    }
    auto beside = source;
    beside += ".Marked.jpg";
    return beside;
}

fs::path StampTarget(const fs::path& source, const StampSettings& settings,
                     const fs::path& listedFolder) {
    const auto target = OutputPathFor(AbsolutePath(source), settings, listedFolder);
    if (settings.Where != Placement::OverWrite) {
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
