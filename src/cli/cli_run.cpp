#include "cli/cli_run.h"


#include <csignal>
#include <cstdio>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include "batch/run_display.h"
#include "batch/run_threads.h"
#include "cli/cli_report.h"
#include "system/console.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

// Set by the first Ctrl-C: the run starts no new photo and finishes the ones in hand.
std::atomic<int32_t> InterruptRequested{0};
static_assert(std::atomic<int32_t>::is_always_lock_free);

void Interrupt(int) {
    InterruptRequested = 1;
    std::signal(SIGINT, SIG_DFL);  // a second Ctrl-C ends the program at once
}

// Turns the run's display requests into the report lines and the terminal's progress bar.
// The requests come one at a time, in list order.
class CliDisplay : public RunDisplay {
  public:
    explicit CliDisplay(const CliOptions& options)
        : options_(options), progress_(IsTerminal(stderr) ? stderr : nullptr) {}

    void ShowProcessed(int64_t count) override { progress_.Show(static_cast<size_t>(count)); }
    void SetProcessedFont(std::string_view) override {}
    void SetBarPosition(int64_t) override {}
    void ShowTotal(int64_t total) override { progress_.SetTotal(static_cast<size_t>(total)); }

    void ReportPhoto(const PhotoOutcome& outcome) override {
        progress_.Clear();
        if (options_.Json) {
            std::printf("%s\n", DescribeAsJson(outcome).c_str());
        } else if (const auto text = DescribeAsText(outcome, options_.DryRun); !text.empty()) {
            std::fprintf(outcome.Succeeded() && options_.DryRun ? stdout : stderr, "%s\n",
                         text.c_str());
        }
        std::fflush(stdout);
        if (outcome.Succeeded()) {
            ++succeeded_;
        } else {
            failures_.push_back(FailureText(outcome));
        }
    }

    // Said where it is met, like a photo's failure.
    void ReportProblem(const Error& problem) override {
        progress_.Clear();
        failures_.push_back(OnOneLine(EnglishText(problem)));
        std::fprintf(stderr, "error: %s\n", failures_.back().c_str());
    }

    void ReportPassedOver(const std::filesystem::path&) override { ++notes_.MarkedCopies; }
    void ReportWalkNote(const std::filesystem::path& path, PassOver why) override {
        notes_.Add(path, why);
    }

    void FinishRun(RunEnd end) override { finished_.set_value(end); }

    // Waits for the end of the run and prints its summary; gives the exit code.
    int Summarize() {
        const RunEnd end = finished_.get_future().get();
        progress_.Clear();
        const size_t failed = failures_.size();
        std::FILE* summary = options_.Json ? stderr : stdout;
        std::fprintf(summary, "%s %zu photo%s, %zu failed.\n",
                     options_.DryRun    ? "Planned"
                     : options_.Unstamp ? "Unstamped"
                                        : "Stamped",
                     succeeded_, succeeded_ == 1 ? "" : "s", failed);
        // Each failure was said as it came; the summary repeats them only when asked.
        if (options_.RepeatFailures) {
            for (const auto& line : failures_) {
                std::fprintf(summary, "  %s\n", line.c_str());
            }
        }
        std::fputs(notes_.Summary().c_str(), summary);
        std::fputs(notes_.Hints().c_str(), stderr);
        if (end == RunEnd::Cancelled) {
            std::fprintf(summary, "Interrupted: the photos after these were left as they are.\n");
            return 130;
        }
        return failed == 0 ? 0 : 1;
    }

  private:
    const CliOptions& options_;
    ProgressBar progress_;
    size_t succeeded_ = 0;
    WalkNotes notes_;
    std::vector<std::string> failures_;  // photos and items, each on one line
    std::promise<RunEnd> finished_;
};

}  // namespace

int RunCli(const CliOptions& options) {
    if (!options.DryRun && options.Settings.Where == Placement::InNewPath) {
        std::error_code error;
        fs::create_directories(options.Settings.OutputFolder, error);
    }
    auto display = std::make_shared<CliDisplay>(options);
    std::signal(SIGINT, Interrupt);
    StartRunThreads({.Items = options.Paths,
                     .Settings = options.Settings,
                     .Mode = options.DryRun    ? RunMode::Plan
                             : options.Unstamp ? RunMode::Unstamp
                                               : RunMode::Stamp,
                     .Jobs = options.Jobs,
                     .CancelRequested = &InterruptRequested,
                     .Display = display});
    const int exitCode = display->Summarize();
    StopRunThreads();
    return exitCode;
}

}  // namespace stampora
