#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "stamping/result.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// Where a photo stood in the list; it decides the order of the photo's display requests.
enum class PhotoPlace { FileItem, FirstInFolder, LaterInFolder };

// Why a folder walk stamps nothing of a file or folder it met, and passes it over with a word.
enum class PassOver {
    MarkedCopy,      // a copy the beside placement wrote (its name ends in ".Marked.jpg")
    CarriesRecord,   // a photo that carries our lossless stamp record: stamped already
    OtherPicture,    // a picture of a kind the program does not take (.png, .heic, raw...)
    SubFoldersLeft,  // a listed folder with no photo at its top but sub-folders, walked without them
};

// One step of a walk: a photo to stamp, an item that gives none, or something passed over.
struct WalkStep {
    std::filesystem::path Photo;
    PhotoPlace Place = PhotoPlace::FileItem;
    std::optional<Error> Problem;
    // The folder of the list the photo was found in, without a trailing separator; empty for a
    // photo listed by name.
    std::filesystem::path ListedFolder;
    // Met in a folder and not stamped, with why; Photo is the file or the folder.
    std::optional<PassOver> PassedOver;
};

struct WalkOptions {
    bool IncludeSubFolders = false;
    // Never walked into, wherever it lies: the run's output folder, so that a run never stamps
    // its own output.
    std::filesystem::path OutputFolder;
    // Photos that carry a stamp record are passed over, as a copy of the beside placement is;
    // not when they are to be stamped again or have their stamps taken off.
    bool PassOverStamped = true;
};

// What an entry of a folder is to a walk, by its name and type.
enum class FolderEntryKind { Photo, Folder, OtherPicture };

// A run's walk options: the output folder is passed over only where the run writes into it.
WalkOptions WalkOptionsFor(const StampSettings& settings);

// Walks a run's items in list order. A file item is a photo when its name ends in ".jpg", ".jpeg"
// or ".jpe" or it starts as a JPEG; any other file item is a problem. A folder gives the entries
// whose names end in ".jpg", ".jpeg" or ".jpe" in any letter case, in name order; of those, the
// ones that are not regular files (sub-folders, entries that cannot be read) are skipped. Files
// named as pictures of other kinds are passed over, each with a step, and so are stamped copies
// and photos carrying a stamp record (see WalkOptions); a listed folder walked without its
// sub-folders that has some, and no photo of its own, says so. With sub-folders, every folder under a listed one is walked too, depth first, each
// where its name stands among the photos; a folder is walked once however it is reached, so a
// link to a folder above leads nowhere. A photo reached a second time by the same path (listed
// twice, through a folder and by name, through a link) is skipped too: overwriting it twice would
// stamp it twice. Hard links are other names, each a photo of its own.
class PhotoWalk {
  public:
    explicit PhotoWalk(std::vector<std::filesystem::path> items, WalkOptions options = {});

    // The next step, or nothing at the end of the list.
    std::optional<WalkStep> Next();

  private:
    struct Entry {
        std::filesystem::path Path;
        FolderEntryKind Kind = FolderEntryKind::Photo;  // folders are listed only with sub-folders
    };
    struct Folder {
        std::vector<Entry> Entries;  // in name order
        size_t Next = 0;
        size_t MatchesMet = 0;
    };

    std::optional<WalkStep> NextInFolders();
    std::optional<WalkStep> PhotoStep(const Entry& entry, bool first);
    std::optional<WalkStep> StartItem(const std::filesystem::path& item);
    std::optional<WalkStep> EnterFolder(const std::filesystem::path& folder, bool listed);
    bool FirstVisit(const std::filesystem::path& path);

    std::vector<std::filesystem::path> items_;
    size_t nextItem_ = 0;
    WalkOptions options_;
    std::optional<std::pair<uint64_t, uint64_t>> outputFolder_;
    std::filesystem::path listed_;  // the folder item being walked
    std::vector<Folder> folders_;   // the folders being walked, the innermost last
    std::set<std::pair<uint64_t, uint64_t>> walkedFolders_;
    std::unordered_set<std::string> visited_;  // each photo's full path with every link resolved
};

// True for a name ending in ".Marked.jpg", whatever the letter case: a copy the beside placement
// wrote.
bool IsStampedCopy(const std::filesystem::path& path);

}  // namespace stampora
