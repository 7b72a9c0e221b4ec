/*
 * Hands the same sequence of steps to two readers, each at its own pace. Next serves a kept step,
 * waits for the other reader's walk, or walks one step itself, then looks again.
 */
#include "batch/shared_walk.h"

#include <algorithm>
#include <limits>

namespace stampora {

SharedWalk::SharedWalk(std::vector<std::filesystem::path> items, WalkOptions options)
    : walk_(std::move(items), std::move(options)) {}

std::optional<WalkStep> SharedWalk::Next(Reader reader) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Positions count from the walk's start: at position 7 with 5 steps dropped, the index is
        // 2.
        const size_t index = position_[reader] - firstStep_;
        if (index < steps_.size()) {
            WalkStep step = steps_[index];
            ++position_[reader];
            DropStepsReadByAll();
            return step;
        }
        if (ended_) {
            return std::nullopt;
        }
        if (walking_) {
            walked_.wait(lock);
            continue;
        }
        walking_ = true;
        lock.unlock();
        std::optional<WalkStep> found;
        try {
            found = walk_.Next();
        } catch (...) {
            // Without this reset and wake-up, a waiting reader would sleep on; woken, it tries the
            // walk itself.
            lock.lock();
            walking_ = false;
            walked_.notify_all();
            throw;
        }
        lock.lock();
        walking_ = false;
        if (found) {
            steps_.push_back(std::move(*found));
        } else {
            ended_ = true;
        }
        walked_.notify_all();
    }
}

void SharedWalk::Leave(Reader reader) {
    std::lock_guard lock(mutex_);
    gone_[reader] = true;
    DropStepsReadByAll();
}

void SharedWalk::DropStepsReadByAll() {
    // With readers at 7 and 4 and 2 steps dropped, two more go; once both have left, all go.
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
