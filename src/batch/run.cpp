/*
 * Sets up the state one run's threads share; totals and the finish take one lock, so the finish
 * cannot slip between the check of ended_ and the display of a total.
 */
#include "batch/run.h"

namespace stampora {

namespace {

// Taking stamps off needs the stamped photos.
WalkOptions RunWalkOptions(const ThreadParams& params) {
    WalkOptions options = WalkOptionsFor(params.Settings);
    options.PassOverStamped = options.PassOverStamped && params.Mode != RunMode::Unstamp;
    return options;
}

}  // namespace

void RunRequests::PublishTotal(int64_t total) {
    std::lock_guard lock(mutex_);
    if (!ended_) {
        total_ = total;
        display_.ShowTotal(total);
    }
}

void RunRequests::FinishRun(RunEnd end) {
    std::lock_guard lock(mutex_);
    ended_ = true;
    display_.FinishRun(end);
}

bool RunRequests::Ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

// Params is declared first, so the walk and the requests read the member, not the moved-from
// argument; Display must not be null.
Run::Run(ThreadParams params)
    : Params(std::move(params)),
      Walk(Params.Items, RunWalkOptions(Params)),
      Requests(*Params.Display) {}

bool Run::CancelRequested() const {
    return Params.CancelRequested != nullptr && Params.CancelRequested->load() == 1;
}

}  // namespace stampora
