#pragma once

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "stamping/stamp_settings.h"

namespace stampora {

// How a run ended: its photos stamped, failed and with a warning, those it reached and those the
// list held (0 while they were still being counted).
struct RunSummary {
    int64_t Stamped = 0;
    int64_t Failed = 0;
    int64_t Warned = 0;
    int64_t Total = 0;
    bool Cancelled = false;
};

// What the progress window asks of the wizard it owns: the run the user asked for, with its list
// and settings, and the wizard itself to show modally at first and again after each run.
class RunSource {
  public:
    virtual ~RunSource() = default;

    virtual QWidget* Window() = 0;
    virtual int32_t StartRequested() const = 0;
    virtual void SetStartRequested(int32_t value) = 0;
    virtual void ShowModally() = 0;

    // The items of ToMarkList, in list order.
    virtual std::vector<std::filesystem::path> ItemsToStamp() const = 0;
    // Every stamp setting, read from the wizard's controls.
    virtual StampSettings ReadStampSettings() const = 0;
    virtual void ClearList() = 0;

    // What became of the run that has just ended, as the wizard comes back.
    virtual void ShowLastRun(const RunSummary&) {}

    // RunAfterFinish is ticked, and then InNewPath is selected.
    virtual bool OpenOutputFolderAfterRun() const = 0;
    virtual std::filesystem::path OutputFolder() const = 0;
};

}  // namespace stampora
