#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "batch/photo_walk.h"

namespace stampora {

// One walk of a run's items, read by both of the run's threads: the counter counts the steps the
// worker stamps, so that its total is exactly what the worker meets, whatever changes in the
// folders meanwhile. Only the steps between the two readers are kept. One reader at a time walks
// further, without holding the lock, so that a slow folder keeps no one from the steps already
// found.
class SharedWalk {
  public:
    enum Reader { Worker = 0, Counter = 1 };

    SharedWalk(std::vector<std::filesystem::path> items, WalkOptions options);

    // The reader's next step, walking further when it is the first to get there.
    std::optional<WalkStep> Next(Reader reader);

    // The reader reads no more; the other one no longer waits for it.
    void Leave(Reader reader);

  private:
    void DropStepsReadByAll();

    std::mutex mutex_;
    std::condition_variable walked_;
    bool walking_ = false;
    bool ended_ = false;
    PhotoWalk walk_;
    std::deque<WalkStep> steps_;
    size_t firstStep_ = 0;  // the number of steps dropped before steps_.front()
    std::array<size_t, 2> position_{};
    std::array<bool, 2> gone_{};
};

}  // namespace stampora
