#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "batch/run_display.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// Stamp the photos, only find what stamping them would do, or take lossless stamps off.
enum class RunMode { Stamp, Plan, Unstamp };

// The inputs of a run, copied when it starts: the list of items and the settings read from the
// front end, how many photos are stamped at once, the cancel flag the worker tests before each
// photo, and where the display requests go.
struct ThreadParams {
    std::vector<std::filesystem::path> Items;
    StampSettings Settings;
    RunMode Mode = RunMode::Stamp;
    int Jobs = 0;  // 0: one per processor
    const std::atomic<int32_t>* CancelRequested = nullptr;
    std::shared_ptr<RunDisplay> Display;
};

}  // namespace stampora
