#include "cli/cli_run.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/photo_list.h"
#include "cli/cli_report.h"
#include "stamping/output_target.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

// Prints the outcomes in list order as they come in from the workers.
class OrderedReport {
  public:
    OrderedReport(const CliOptions& options, size_t total)
        : options_(options),
          outcomes_(total),
          progress_(isatty(fileno(stderr)) ? stderr : nullptr, total) {}

    void Add(size_t index, PhotoOutcome outcome) {
        std::lock_guard lock(mutex_);
        outcomes_[index] = std::move(outcome);
        while (next_ < outcomes_.size() && outcomes_[next_]) {
            Print(*outcomes_[next_++]);
        }
        progress_.Show(next_);
    }

    int Finish(const std::vector<std::string>& problems) {
        progress_.Clear();
        size_t failed = problems.size();
        for (const auto& problem : problems) {
            std::fprintf(stderr, "error: %s\n", problem.c_str());
        }
        for (const auto& outcome : outcomes_) {
            failed += outcome && !outcome->Succeeded() ? 1 : 0;
        }
        const size_t succeeded = outcomes_.size() + problems.size() - failed;
        std::FILE* summary = options_.Json ? stderr : stdout;
        std::fprintf(summary, "%s %zu photo%s, %zu failed.\n",
                     options_.DryRun ? "Planned" : "Stamped", succeeded, succeeded == 1 ? "" : "s",
                     failed);
        if (failed > 0) {
            for (const auto& problem : problems) {
                std::fprintf(summary, "  %s\n", problem.c_str());
            }
            for (const auto& outcome : outcomes_) {
                if (outcome && !outcome->Succeeded()) {
                    std::fprintf(summary, "  %s: %s\n", outcome->Source.c_str(),
                                 EnglishText(*outcome->Failure).c_str());
                }
            }
        }
        return failed == 0 ? 0 : 1;
    }

  private:
    void Print(const PhotoOutcome& outcome) {
        progress_.Clear();
        if (options_.Json) {
            std::printf("%s\n", DescribeAsJson(outcome).c_str());
        } else if (const auto text = DescribeAsText(outcome, options_.DryRun); !text.empty()) {
            std::fprintf(outcome.Succeeded() && options_.DryRun ? stdout : stderr, "%s\n",
                         text.c_str());
        }
        std::fflush(stdout);
    }

    const CliOptions& options_;
    std::mutex mutex_;
    std::vector<std::optional<PhotoOutcome>> outcomes_;
    size_t next_ = 0;
    ProgressBar progress_;
};

// Photos that share a target must be written in list order, so that the later one wins.
bool TargetsRepeat(const std::vector<fs::path>& photos, const StampSettings& settings) {
    std::set<fs::path> targets;
    for (const auto& photo : photos) {
        if (!targets.insert(OutputPathFor(AbsolutePath(photo), settings)).second) {
            return true;
        }
    }
    return false;
}

size_t WorkerCount(const CliOptions& options, const std::vector<fs::path>& photos) {
    if (TargetsRepeat(photos, options.Settings)) {
        return 1;
    }
    const size_t wanted = options.Jobs > 0 ? static_cast<size_t>(options.Jobs)
                                           : std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<size_t>(wanted, 1, std::max<size_t>(photos.size(), 1));
}

void StampAll(const CliOptions& options, const std::vector<fs::path>& photos,
              OrderedReport& report) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        PhotoStamper stamper(options.Settings);
        for (size_t i = next++; i < photos.size(); i = next++) {
            report.Add(
                i, options.DryRun ? stamper.PlanPhoto(photos[i]) : stamper.ProcessPhoto(photos[i]));
        }
    };
    std::vector<std::thread> workers;
    const size_t count = WorkerCount(options, photos);
    for (size_t i = 1; i < count; ++i) {
        workers.emplace_back(work);
    }
    work();
    for (auto& worker : workers) {
        worker.join();
    }
}

}  // namespace

int RunCli(const CliOptions& options) {
    const PhotoList list = ListPhotos(options.Paths);
    if (!options.DryRun && options.Settings.Where == Placement::InNewPath && !list.Photos.empty()) {
        std::error_code error;
        fs::create_directories(options.Settings.OutputFolder, error);
    }
    OrderedReport report(options, list.Photos.size());
    StampAll(options, list.Photos, report);
    return report.Finish(list.Problems);
}

}  // namespace stampora
