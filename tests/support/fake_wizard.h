#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <vector>

#include "batch/run_source.h"

namespace stampora::testing {

// A wizard with no pages: it holds a list and settings, and asks for a run as the real one's
// run step does, so that the progress window can be driven on its own.
class FakeWizard : public QDialog, public RunSource {
  public:
    explicit FakeWizard(QWidget* owner);

    // The run step: asks for a run and hides the wizard.
    void AskForRun();

    QWidget* Window() override { return this; }
    int32_t StartRequested() const override { return startRequested_; }
    void SetStartRequested(int32_t value) override { startRequested_ = value; }
    void ShowModally() override { exec(); }
    std::vector<std::filesystem::path> ItemsToStamp() const override { return Items; }
    StampSettings ReadStampSettings() const override { return Settings; }
    void ClearList() override { Items.clear(); }
    bool OpenOutputFolderAfterRun() const override { return OpenAfterRun; }
    std::filesystem::path OutputFolder() const override { return Settings.OutputFolder; }
    void ShowLastRun(const RunSummary& summary) override { LastRuns.push_back(summary); }

    std::vector<std::filesystem::path> Items;
    StampSettings Settings;
    bool OpenAfterRun = false;
    std::vector<RunSummary> LastRuns;  // what it was told after each run

  private:
    int32_t startRequested_ = 0;
};

// Lets the event loop run until the condition holds or the time is up; tells which.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 20000);

}  // namespace stampora::testing
