#pragma once

#include <filesystem>

#include "stamping/stamp_settings.h"

namespace stampora {

struct NewPathTarget {
    std::filesystem::path FolderToCreate;
    std::filesystem::path OutputPath;
};

// OutputFolder/<name of the photo's folder>/<file name>; a photo in the root folder, which has
// no folder name, goes straight into OutputFolder. The source path is absolute.
NewPathTarget DeriveNewPathTarget(const std::filesystem::path& outputFolder,
                                  const std::filesystem::path& source);

// The full, normalised form of a path as every photo and target is named; the path as it is when
// the working folder cannot be read.
std::filesystem::path AbsolutePath(const std::filesystem::path& path);

// Where the stamped photo of an absolute source path goes under the chosen placement.
std::filesystem::path OutputPathFor(const std::filesystem::path& source,
                                    const StampSettings& settings);

// The file a photo's stamp is written to: OutputPathFor its full path, where overwriting a photo
// reached through a link replaces the photo, not the link.
std::filesystem::path StampTarget(const std::filesystem::path& source,
                                  const StampSettings& settings);

}  // namespace stampora
