#pragma once

#include <filesystem>

#include "stamping/stamp_settings.h"

namespace stampora {

struct NewPathTarget {
    std::filesystem::path FolderToCreate;
    std::filesystem::path OutputPath;
};

// A photo that is no JPEG (a HEIC) becomes a JPEG of its own beside it when overwrite is chosen,
// and is never replaced.
bool KeepsTheSourceBeside(const std::filesystem::path& source);

// OutputFolder/<name of the photo's folder>/<file name>, the file name ending in ".jpg" for a
// photo that is no JPEG; a photo in the root folder, which has
// no folder name, goes straight into OutputFolder. A photo found under a listed folder keeps the
// tree below it: OutputFolder/<listed folder's name>/<sub-folders>/<file name>. The paths are
// absolute.
NewPathTarget DeriveNewPathTarget(const std::filesystem::path& outputFolder,
                                  const std::filesystem::path& source,
                                  const std::filesystem::path& listedFolder = {});

// The full, normalised form of a path as every photo and target is named; the path as it is when
// the working folder cannot be read.
std::filesystem::path AbsolutePath(const std::filesystem::path& path);

// "a/b/" names the folder b, as "a/b" does: the same path without its trailing separator.
std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& folder);

// Where the stamped photo of an absolute source path goes under the chosen placement. Beside the
// source: <name>.Marked.jpg, where <name> is a JPEG's whole name and a HEIC's without its
// extension; over a HEIC: <name>.jpg beside it, or the next free name.
std::filesystem::path OutputPathFor(const std::filesystem::path& source,
                                    const StampSettings& settings,
                                    const std::filesystem::path& listedFolder = {});

// The file a photo's stamp is written to: OutputPathFor its full path, where overwriting a photo
// reached through a link replaces the photo, not the link.
std::filesystem::path StampTarget(const std::filesystem::path& source,
                                  const StampSettings& settings,
                                  const std::filesystem::path& listedFolder = {});

// The same name with " (2)", " (3)", ... before its extension: "IMG_0001 (2).jpg".
std::filesystem::path NumberedName(const std::filesystem::path& target, int number);

}  // namespace stampora
