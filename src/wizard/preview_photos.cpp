#include "wizard/preview_photos.h"

namespace stampora {

namespace fs = std::filesystem;

PreviewPhotos::PreviewPhotos(std::vector<fs::path> items, WalkOptions options)
    : walk_(std::in_place, std::move(items), std::move(options)) {}

// Walks on until the photo at the index has been met; items that give no photo and stamped
// copies the run passes over are passed over here too.
bool PreviewPhotos::Reach(size_t index) {
    while (met_.size() <= index && walk_) {
        const auto step = walk_->Next();
        if (!step) {
            walk_.reset();
        } else if (!step->Problem && !step->PassedOver) {
            met_.push_back(step->Photo);
        }
    }
    return met_.size() > index;
}

std::optional<fs::path> PreviewPhotos::First() {
    if (!Reach(0)) {
        return std::nullopt;
    }
    current_ = 0;
    return met_[0];
}

std::optional<fs::path> PreviewPhotos::Next() {
    const size_t next = current_ == None ? 0 : current_ + 1;
    if (!Reach(next)) {
        return std::nullopt;
    }
    current_ = next;
    return met_[next];
}

std::optional<fs::path> PreviewPhotos::Previous() {
    if (!HasPrevious()) {
        return std::nullopt;
    }
    return met_[--current_];
}

bool PreviewPhotos::HasNext() {
    return Reach(current_ == None ? 0 : current_ + 1);
}

}  // namespace stampora
