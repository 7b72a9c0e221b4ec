#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "batch/photo_walk.h"

namespace stampora {

// The photos of the wizard's list in the order the run meets them, walked only as far as the
// preview has stepped, so that a card of thousands opens at once.
class PreviewPhotos {
  public:
    PreviewPhotos() = default;
    PreviewPhotos(std::vector<std::filesystem::path> items, WalkOptions options);

    // The photo shown, moved one way or the other; nothing past either end.
    std::optional<std::filesystem::path> First();
    std::optional<std::filesystem::path> Next();
    std::optional<std::filesystem::path> Previous();

    bool HasPrevious() const { return current_ > 0 && current_ != None; }
    bool HasNext();
    size_t Position() const { return current_; }  // from 0

  private:
    static constexpr size_t None = static_cast<size_t>(-1);
    bool Reach(size_t index);

    std::optional<PhotoWalk> walk_;
    std::vector<std::filesystem::path> met_;
    size_t current_ = None;
};

}  // namespace stampora
