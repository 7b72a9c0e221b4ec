#include "batch/photo_walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace stampora {

namespace fs = std::filesystem;

bool HasJpgExtension(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.size() < 4) {
        return false;
    }
    return std::equal(name.end() - 4, name.end(), ".jpg", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

namespace {

// The folder's entries whose names end in ".jpg", in name order.
Result<std::vector<fs::path>> ListMatches(const fs::path& folder) {
    std::vector<fs::path> matches;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (HasJpgExtension(it->path())) {
            matches.push_back(it->path());
        }
    }
    if (error) {
        return Error{.Kind = ErrorKind::CannotListFolder,
                     .Path = folder.string(),
                     .Detail = error.message()};
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}

bool IsLink(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A path that cannot be read: a link to nothing, or nothing there (any more).
WalkStep Missing(const fs::path& path) {
    const auto kind = IsLink(path) ? ErrorKind::BrokenLink : ErrorKind::NotFound;
    return WalkStep{.Problem = Error{.Kind = kind, .Path = path.string()}};
}

}  // namespace

PhotoWalk::PhotoWalk(std::vector<fs::path> items) : items_(std::move(items)) {}

// By the path with every link resolved, which stays the same when the photo is replaced.
bool PhotoWalk::FirstVisit(const fs::path& path) {
    std::error_code error;
    const auto resolved = fs::canonical(path, error);
    return visited_.insert(error ? path : resolved).second;
}

std::optional<WalkStep> PhotoWalk::NextInFolder() {
    while (nextMatch_ < matches_.size()) {
        const size_t index = nextMatch_++;
        const fs::path& entry = matches_[index];
        struct stat info {};
        if (stat(entry.c_str(), &info) != 0) {
            return Missing(entry);  // also a photo taken away since the folder was listed
        }
        if (!S_ISREG(info.st_mode) || !FirstVisit(entry)) {
            continue;
        }
        return WalkStep{entry, index == 0 ? PhotoPlace::FirstInFolder : PhotoPlace::LaterInFolder};
    }
    matches_.clear();
    return std::nullopt;
}

std::optional<WalkStep> PhotoWalk::StartItem(const fs::path& item) {
    struct stat info {};
    if (stat(item.c_str(), &info) != 0) {
        return Missing(item);
    }
    if (!S_ISDIR(info.st_mode)) {
        if (!FirstVisit(item)) {
            return std::nullopt;
        }
        return WalkStep{item, PhotoPlace::FileItem};
    }
    auto matches = ListMatches(item);
    if (!matches) {
        return WalkStep{.Problem = matches.Failure()};
    }
    matches_ = std::move(*matches);
    nextMatch_ = 0;
    return NextInFolder();
}

std::optional<WalkStep> PhotoWalk::Next() {
    if (auto step = NextInFolder()) {
        return step;
    }
    while (nextItem_ < items_.size()) {
        if (auto step = StartItem(items_[nextItem_++])) {
            return step;
        }
    }
    return std::nullopt;
}

}  // namespace stampora
