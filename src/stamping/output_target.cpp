/*
 * Works out the path a stamped photo is written to. StampTarget makes the source path absolute,
 * has OutputPathFor choose by placement, with DeriveNewPathTarget for the new-path case, and
 * resolves links only when the photo itself is overwritten.
 */
#include "stamping/output_target.h"

#include <system_error>

namespace stampora {

std::filesystem::path AbsolutePath(const std::filesystem::path& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal();
}

NewPathTarget DeriveNewPathTarget(const std::filesystem::path& outputFolder,
                                  const std::filesystem::path& source) {
    const auto parentName = source.parent_path().filename();
    const auto folder = parentName.empty() ? outputFolder : outputFolder / parentName;
    return {folder, folder / source.filename()};
}

std::filesystem::path OutputPathFor(const std::filesystem::path& source,
                                    const StampSettings& settings) {
    switch (settings.Where) {
        case Placement::InNewPath:
            return DeriveNewPathTarget(settings.OutputFolder, source).OutputPath;
        case Placement::OverWrite: return source;
        case Placement::NearOrig: break;
    }
    auto beside = source;
    // Appends to the name, where /= would add a path level: /a/b.jpg becomes /a/b.jpg.Marked.jpg.
    beside += ".Marked.jpg";
    return beside;
}

std::filesystem::path StampTarget(const std::filesystem::path& source,
                                  const StampSettings& settings) {
    const auto target = OutputPathFor(AbsolutePath(source), settings);
    if (settings.Where != Placement::OverWrite) {
        return target;
    }
    std::error_code error;
    // canonical needs a file that exists; when it fails, the unresolved path is used instead.
    auto resolved = std::filesystem::canonical(target, error);
    return error ? target : resolved;
}

}  // namespace stampora
