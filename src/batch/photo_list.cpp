/*
 * Turns files and folders into one list of photo paths and a list of problems, neither stopping
 * the other. ListPhotos reads each item's status, takes files as they are and gives folders to
 * AddFolder, which keeps the matching entries. DropRepeats runs last, over the whole list, so it
 * catches repeats between items too.
 */
#include "batch/photo_list.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace stampora {

namespace fs = std::filesystem;

bool HasJpgExtension(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.size() < 4) {
        return false;
    }
    // Exactly four characters are compared: IMG_1.JPG gives .jpg and passes, while IMG_1.jpeg
    // gives jpeg and does not.
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".jpg";
}

namespace {

void AddFolder(const fs::path& folder, PhotoList& list) {
    std::error_code error;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate error code keeps one unreadable entry from ending the loop, which tests
        // error.
        std::error_code typeError;
        if (HasJpgExtension(it->path()) && it->is_regular_file(typeError) && !typeError) {
            found.push_back(it->path());
        }
    }
    if (error) {
        list.Problems.push_back(folder.string() + ": cannot list the folder: " + error.message());
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    list.Photos.insert(list.Photos.end(), found.begin(), found.end());
}

// The same photo reached twice (listed twice, or through a folder and by name) is taken once:
// overwriting it twice would stamp it twice.
void DropRepeats(std::vector<fs::path>& photos) {
    std::set<fs::path> seen;
    std::erase_if(photos, [&seen](const fs::path& photo) {
        std::error_code error;
        auto canonical = fs::weakly_canonical(photo, error);
        // The first of several equal paths stays; a path that cannot be resolved is compared as
        // given.
        return !seen.insert(error ? photo : canonical).second;
    });
}

}  // namespace

PhotoList ListPhotos(const std::vector<fs::path>& items) {
    PhotoList list;
    for (const auto& item : items) {
        std::error_code error;
        const auto status = fs::status(item, error);
        if (error || !fs::exists(status)) {
            list.Problems.push_back(item.string() + ": no such file or folder");
        } else if (fs::is_directory(status)) {
            AddFolder(item, list);
        } else {
            list.Photos.push_back(item);
        }
    }
    DropRepeats(list.Photos);
    return list;
}

}  // namespace stampora
