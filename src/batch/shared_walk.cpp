#include "batch/shared_walk.h"

#include <algorithm>
#include <limits>

namespace stampora {

SharedWalk::SharedWalk(std::vector<std::filesystem::path> items) : walk_(std::move(items)) {}

std::optional<WalkStep> SharedWalk::Next(Reader reader) {
    std::lock_guard lock(mutex_);
    const size_t index = position_[reader] - firstStep_;
    if (index == steps_.size()) {
        auto step = walk_.Next();
        if (!step) {
            return std::nullopt;
        }
        steps_.push_back(std::move(*step));
    }
    WalkStep step = steps_[index];
    ++position_[reader];
    DropStepsReadByAll();
    return step;
}

void SharedWalk::Leave(Reader reader) {
    std::lock_guard lock(mutex_);
    gone_[reader] = true;
    DropStepsReadByAll();
}

void SharedWalk::DropStepsReadByAll() {
    size_t slowest = std::numeric_limits<size_t>::max();
    for (const Reader reader : {Worker, Counter}) {
        if (!gone_[reader]) {
            slowest = std::min(slowest, position_[reader]);
        }
    }
    while (!steps_.empty() && firstStep_ < slowest) {
        steps_.pop_front();
        ++firstStep_;
    }
}

}  // namespace stampora
