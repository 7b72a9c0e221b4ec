#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "stamping/result.h"

namespace stampora {

// Where a photo stood in the list; it decides the order of the photo's display requests.
enum class PhotoPlace { FileItem, FirstInFolder, LaterInFolder };

// One step of a walk: a photo to stamp, or an item that gives none.
struct WalkStep {
    std::filesystem::path Photo;
    PhotoPlace Place = PhotoPlace::FileItem;
    std::optional<Error> Problem;
};

// Walks a run's items in list order. A file item is a photo whatever its name. A folder gives
// the entries of its top level whose names end in ".jpg" in any letter case, in name order;
// of those, the ones that are not regular files (sub-folders, entries that cannot be read) are
// skipped and its sub-folders are never searched. A photo reached a second time by the same
// path (listed twice, through a folder and by name, through a link) is skipped too: overwriting
// it twice would stamp it twice. Hard links are other names, each a photo of its own.
class PhotoWalk {
  public:
    explicit PhotoWalk(std::vector<std::filesystem::path> items);

    // The next step, or nothing at the end of the list.
    std::optional<WalkStep> Next();

  private:
    std::optional<WalkStep> NextInFolder();
    std::optional<WalkStep> StartItem(const std::filesystem::path& item);
    bool FirstVisit(const std::filesystem::path& path);

    std::vector<std::filesystem::path> items_;
    size_t nextItem_ = 0;
    std::vector<std::filesystem::path> matches_;  // of the folder being walked, in name order
    size_t nextMatch_ = 0;
    std::set<std::filesystem::path> visited_;  // full paths with every link resolved
};

// True for a name ending in ".jpg", whatever the letter case.
bool HasJpgExtension(const std::filesystem::path& path);

}  // namespace stampora
