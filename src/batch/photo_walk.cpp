/*
 * Yields a run's photos one step at a time, without listing the whole tree first. Next empties the
 * stack of open folders before it starts another item; StartItem answers for a file at once and
 * has EnterFolder push a folder onto the stack, and NextInFolders works from its top. Each step is
 * a photo, a problem or something passed over, while an empty result from the inner methods means
 * nothing to report and the walk goes on. Visited photos are remembered for the whole walk, so a
 * photo is handed out once.
 */
#include "batch/photo_walk.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "batch/file_item_kind.h"
#include "stamping/lossless/stamp_record.h"
#include "stamping/formats/photo_kinds.h"
#include "stamping/output/output_target.h"
#include "system/file_identity.h"
#include "system/file_names.h"
#include "system/utf8_path.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

std::optional<std::pair<uint64_t, uint64_t>> FolderIdentity(const fs::path& folder) {
    const auto status = StatusOf(folder);
    if (!status || status->Type != FileType::Folder) {
        return std::nullopt;
    }
    return std::pair{status->Identity.Device, status->Identity.Inode};
}

// A folder's entries that a walk looks at, in name order: the names of photos and of pictures
// of other kinds and, when it goes into sub-folders, the folders (through links).
struct Listing {
    std::vector<std::pair<fs::path, FolderEntryKind>> Entries;
    bool HasSubFolders = false;
};

Result<Listing> ListEntries(const fs::path& folder, bool withFolders) {
    Listing listing;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored)) {
            // Noted even when sub-folders are left out, since EnterFolder needs it to report a
            // listed folder whose photos may lie deeper.
            listing.HasSubFolders = true;
            if (withFolders) {
                listing.Entries.emplace_back(it->path(), FolderEntryKind::Folder);
            }
        } else if (HasPhotoName(it->path())) {
            listing.Entries.emplace_back(it->path(), FolderEntryKind::Photo);
        } else if (OtherPictureKind(it->path())) {
            listing.Entries.emplace_back(it->path(), FolderEntryKind::OtherPicture);
        }
    }
    if (error) {
        return Error{.Kind = ErrorKind::CannotListFolder,
                     .Path = Utf8Path(folder),
                     .Detail = FailureOf(error).Words,
                     .System = FailureOf(error).Cause};
    }
    // Directory order is unspecified; pairs compare by path first, so this gives the order of
    // names.
    std::sort(listing.Entries.begin(), listing.Entries.end());
    return listing;
}

// A path that cannot be read: a link to nothing, or nothing there (any more).
WalkStep Missing(const fs::path& path) {
    const auto kind = IsSymbolicLink(path) ? ErrorKind::BrokenLink : ErrorKind::NotFound;
    return WalkStep{.Problem = Error{.Kind = kind, .Path = Utf8Path(path)}};
}

bool IsRegularFile(const fs::path& path) {
    const auto status = StatusOf(path);
    return status && status->Type == FileType::Regular;
}

}  // namespace

bool IsStampedCopy(const fs::path& path) {
    return NameEndsWith(path, ".marked.jpg");
}

WalkOptions WalkOptionsFor(const StampSettings& settings) {
    return {.IncludeSubFolders = settings.IncludeSubFolders,
            .OutputFolder =
                settings.Where == Placement::InNewPath ? settings.OutputFolder : fs::path(),
            .PassOverStamped = !settings.Restamp};
}

// Members are initialised in the order they are declared, so options_ must stay declared before
// outputFolder_, which reads it.
PhotoWalk::PhotoWalk(std::vector<fs::path> items, WalkOptions options)
    : items_(std::move(items)),
      options_(std::move(options)),
      outputFolder_(FolderIdentity(options_.OutputFolder)) {}

// By the path with every link resolved, which stays the same when the photo is replaced.
bool PhotoWalk::FirstVisit(const fs::path& path) {
    std::error_code error;
    const auto resolved = fs::canonical(path, error);
    // Asking also records the visit, so a second call for the same photo returns false; a path
    // that cannot be resolved is recorded as given.
    return visited_.insert(FileNameKey(error ? path : resolved)).second;
}

// Lists the folder and walks it next, unless it was walked already or is a sub-folder that is
// the output folder.
std::optional<WalkStep> PhotoWalk::EnterFolder(const fs::path& folder, bool listed) {
    // Without this check a link back to a parent folder would be entered again and again. A listed
    // output folder is still walked, and skipping it as a sub-folder does not mark it as walked.
    if (options_.IncludeSubFolders) {
        const auto identity = FolderIdentity(folder);
        const bool output = !listed && identity && identity == outputFolder_;
        if (output || (identity && !walkedFolders_.insert(*identity).second)) {
            return std::nullopt;
        }
    }
    auto listing = ListEntries(folder, options_.IncludeSubFolders);
    if (!listing) {
        return WalkStep{.Problem = listing.Failure()};
    }
    Folder walked;
    bool photos = false;
    for (auto& [path, kind] : listing->Entries) {
        walked.Entries.push_back({std::move(path), kind});
        photos = photos || walked.Entries.back().Kind == FolderEntryKind::Photo;
    }
    folders_.push_back(std::move(walked));
    // The folder is already on the stack, so its other entries still follow this step.
    if (listed && !options_.IncludeSubFolders && listing->HasSubFolders && !photos) {
        return WalkStep{.Photo = folder, .ListedFolder = listed_,
                        .PassedOver = PassOver::SubFoldersLeft};
    }
    return std::nullopt;
}

// A photo met in a folder, or the reason it is passed over; nothing when it is skipped.
std::optional<WalkStep> PhotoWalk::PhotoStep(const Entry& entry, bool first) {
    const auto passedOver = [&](PassOver why) {
        return WalkStep{.Photo = entry.Path, .ListedFolder = listed_, .PassedOver = why};
    };
    // Marked copies are turned away before FirstVisit and so leave no trace there; the record is
    // looked for only on a first visit, so it is reported once.
    if (IsStampedCopy(entry.Path)) {
        return passedOver(PassOver::MarkedCopy);
    }
    if (!FirstVisit(entry.Path)) {
        return std::nullopt;
    }
    if (options_.PassOverStamped && FileCarriesRecord(entry.Path)) {
        return passedOver(PassOver::CarriesRecord);
    }
    return WalkStep{entry.Path, first ? PhotoPlace::FirstInFolder : PhotoPlace::LaterInFolder,
                    std::nullopt, listed_};
}

// Depth first: with a.jpg, a sub-folder b and c.jpg in a folder, a.jpg comes first, then the
// photos in b, which is pushed on top, then c.jpg.
std::optional<WalkStep> PhotoWalk::NextInFolders() {
    while (!folders_.empty()) {
        Folder& folder = folders_.back();
        if (folder.Next == folder.Entries.size()) {
            folders_.pop_back();
            continue;
        }
        // The entry is copied and Next moved on before EnterFolder pushes to folders_, which can
        // invalidate the reference and must leave the parent ready to resume.
        const Entry entry = folder.Entries[folder.Next++];
        if (entry.Kind == FolderEntryKind::Folder) {
            if (auto problem = EnterFolder(entry.Path, false)) {
                return problem;
            }
            continue;
        }
        if (entry.Kind == FolderEntryKind::OtherPicture) {
            if (IsRegularFile(entry.Path)) {
                return WalkStep{.Photo = entry.Path, .ListedFolder = listed_,
                                .PassedOver = PassOver::OtherPicture};
            }
            continue;
        }
        // Counted before the checks below, so a first photo that is missing or passed over still
        // uses up FirstInFolder.
        const bool first = folder.MatchesMet++ == 0;
        const auto status = StatusOf(entry.Path);
        if (!status) {
            return Missing(entry.Path);  // also a photo taken away since the folder was listed
        }
        if (status->Type != FileType::Regular) {
            continue;
        }
        if (auto step = PhotoStep(entry, first)) {
            return step;
        }
    }
    return std::nullopt;
}

std::optional<WalkStep> PhotoWalk::StartItem(const fs::path& item) {
    const auto status = StatusOf(item);
    if (!status) {
        return Missing(item);
    }
    if (status->Type != FileType::Folder) {
        // A file listed by itself is not passed over for a marked copy's name or a record; a
        // repeat is dropped before its problem is looked for.
        if (!FirstVisit(item)) {
            return std::nullopt;
        }
        if (auto problem = FileItemProblem(item)) {
            return WalkStep{.Photo = item, .Problem = std::move(problem)};
        }
        return WalkStep{item, PhotoPlace::FileItem};
    }
    // Set before entering, because the steps of this folder and of its sub-folders carry it.
    listed_ = WithoutTrailingSeparator(item);
    return EnterFolder(item, true);
}

std::optional<WalkStep> PhotoWalk::Next() {
    for (;;) {
        if (auto step = NextInFolders()) {
            return step;
        }
        if (nextItem_ == items_.size()) {
            return std::nullopt;
        }
        if (auto step = StartItem(items_[nextItem_++])) {
            return step;
        }
    }
}

}  // namespace stampora
