#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "batch/shared_walk.h"
#include "batch/thread_params.h"

namespace stampora {

// The display requests of one run, issued one at a time. FinishRun closes them: a counter that
// publishes after it has nothing to say, since its total would replace the reset "0" and measure
// the next run's bar.
class RunRequests {
  public:
    explicit RunRequests(RunDisplay& display) : display_(display) {}

    template <typename Requests>
    void Issue(Requests requests) {
        std::lock_guard lock(mutex_);
        if (!ended_) {
            requests(display_);
        }
    }

    void PublishTotal(int64_t total);
    void FinishRun(RunEnd end);

    // The total published, 0 until then.
    int64_t Total() const { return total_; }
    bool Ended() const;

  private:
    RunDisplay& display_;
    mutable std::mutex mutex_;
    bool ended_ = false;
    std::atomic<int64_t> total_{0};
};

// What the two threads of one run share: its inputs, the one walk of its items and its requests.
struct Run {
    explicit Run(ThreadParams params);

    bool CancelRequested() const;

    const ThreadParams Params;
    SharedWalk Walk;
    RunRequests Requests;
    std::atomic<bool> Stopping{false};  // the program is ending: no new photo, no FinishRun
};

}  // namespace stampora
