#pragma once

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "stamping/stamp_settings.h"

namespace stampora {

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

    // RunAfterFinish is ticked, and then InNewPath is selected.
    virtual bool OpenOutputFolderAfterRun() const = 0;
    virtual std::filesystem::path OutputFolder() const = 0;
};

}  // namespace stampora
