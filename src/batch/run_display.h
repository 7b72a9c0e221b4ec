#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "batch/photo_walk.h"
#include "stamping/process_photo.h"
#include "stamping/result.h"

namespace stampora {

enum class RunEnd { Completed, Cancelled };

// Where a run's display requests go, one at a time, in the order the run's threads issue them.
// The progress window carries each out on the user-interface thread; stampora-cli prints;
// tests record the sequence.
class RunDisplay {
  public:
    virtual ~RunDisplay() = default;

    // The processed count, HowMuch.
    virtual void ShowProcessed(int64_t count) = 0;
    virtual void SetProcessedFont(std::string_view family) = 0;
    // The bar, 0 to 100; a larger value shows a full bar.
    virtual void SetBarPosition(int64_t position) = 0;
    // The total the counter found, CountOfJpg.
    virtual void ShowTotal(int64_t total) = 0;
    // Each photo handled, in list order, before its count is shown.
    virtual void ReportPhoto(const PhotoOutcome& outcome) = 0;
    // An item of the list that gives no photo.
    virtual void ReportProblem(const Error& problem) = 0;
    // A copy that the beside placement wrote, met in a folder and not stamped again.
    virtual void ReportPassedOver(const std::filesystem::path& copy) = 0;
    // Anything else a folder walk passed over, with why: a photo stamped already, a picture of
    // another kind, a listed folder whose sub-folders were left.
    virtual void ReportWalkNote(const std::filesystem::path& path, PassOver why) = 0;
    // The last request of a run.
    virtual void FinishRun(RunEnd end) = 0;
};

}  // namespace stampora
