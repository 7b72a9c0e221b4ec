#include "batch/process_list_thread.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "stamping/codec/jpeg_reused_arrays.h"
#include "stamping/output/output_target.h"
#include "system/file_names.h"
#include "system/utf8_path.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

// How far the stamping threads may run ahead of the photo whose requests are due, so that the
// outcomes waiting to be shown stay few however long the list.
constexpr size_t PhotosAheadPerJob = 8;

size_t JobCount(const ThreadParams& params) {
    if (params.Jobs > 0) {
        return static_cast<size_t>(params.Jobs);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// A photo, or an item that gives none, with its place in the list.
struct Ticket {
    size_t Number = 0;
    WalkStep Step;
    fs::path Target;
    // Set when an earlier photo of the run took the target's name, and this one got another.
    std::optional<Warning> NameTaken;
    // Earlier photos that write this one's target, or this one's source: written first.
    std::vector<size_t> After;
};

// What became of a ticket: a photo handled, an item that gave none, something passed over, or a
// photo left alone because the run was cancelled while it waited for an earlier one.
struct Handled {
    PhotoPlace Place = PhotoPlace::FileItem;
    std::optional<PhotoOutcome> Outcome;
    std::optional<Error> Problem;
    std::optional<std::pair<fs::path, PassOver>> PassedOver;
};

// Hands out the run's photos in list order to the stamping threads and issues their display
// requests in the same order as they finish.
class StampingPipeline {
  public:
    explicit StampingPipeline(Run& run)
        : run_(run), photosAhead_(PhotosAheadPerJob * JobCount(run.Params)) {}

    // One stamping thread: takes photos until none is left or the run stops.
    void Work();

    bool Cancelled() const { return cancelled_; }

  private:
    std::optional<Ticket> Take();
    void Stop(bool cancelled);
    void ClaimTarget(Ticket& ticket);
    void OrderAfterEarlierWrites(Ticket& ticket);
    bool WaitForEarlierWrites(const Ticket& ticket);
    void Finish(const Ticket& ticket, Handled handled);
    bool IsFinished(size_t number) const;
    void IssueDueRequests();
    void IssuePhotoRequests(RunDisplay& display, const Handled& handled);
    int64_t BarPosition(int64_t processed) const;
    PhotoOutcome Handle(PhotoStamper& stamper, const Ticket& ticket) const;

    Run& run_;
    const size_t photosAhead_;
    const std::shared_ptr<TemporarySweep> sweep_ = std::make_shared<TemporarySweep>();
    // One thread at a time takes a photo, so the walk and the numbering follow the list; the
    // walk may be slow, and threads that finish a photo do not wait for it.
    std::mutex taking_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
    bool cancelled_ = false;
    size_t taken_ = 0;
    size_t shown_ = 0;
    std::map<size_t, Handled> waiting_;       // finished, their requests not yet issued
    std::map<fs::path, size_t> lastWriteTo_;  // target -> the last photo taken for it
    // Every target of the run that goes into the output folder -> the photo that took it first.
    std::unordered_map<std::string, std::string> claimed_;
    int64_t processed_ = 0;
};

std::optional<Ticket> StampingPipeline::Take() {
    std::lock_guard taking(taking_);
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopped_ || taken_ < shown_ + photosAhead_; });
            if (stopped_) {
                return std::nullopt;
            }
        }
        auto step = run_.Walk.Next(SharedWalk::Worker);
        std::lock_guard lock(mutex_);
        if (!step) {
            Stop(false);
            return std::nullopt;
        }
        // The cancel is tested before each photo, and before an item reported as giving none;
        // not before the walk's notes of what it passed over, which are no items of the list.
        const bool note = step->PassedOver && *step->PassedOver != PassOver::MarkedCopy;
        if (run_.Stopping || (!note && run_.CancelRequested())) {
            Stop(!run_.Stopping);
            return std::nullopt;
        }
        Ticket ticket{.Number = taken_++, .Step = std::move(*step)};
        if (ticket.Step.Problem || ticket.Step.PassedOver) {
            Finish(ticket, {.Problem = ticket.Step.Problem,
                            .PassedOver = ticket.Step.PassedOver
                                              ? std::optional(std::pair(ticket.Step.Photo,
                                                                        *ticket.Step.PassedOver))
                                              : std::nullopt});
            continue;
        }
        ticket.Target =
            StampTarget(ticket.Step.Photo, run_.Params.Settings, ticket.Step.ListedFolder);
        ClaimTarget(ticket);
        if (run_.Params.Mode != RunMode::Plan) {
            OrderAfterEarlierWrites(ticket);
        }
        return ticket;
    }
}

void StampingPipeline::Stop(bool cancelled) {
    stopped_ = true;
    cancelled_ = cancelled_ || cancelled;
    changed_.notify_all();
}

// Two photos of a run never replace each other in the output folder (a/Camera/IMG_1.jpg and
// b/Camera/IMG_1.jpg both go to Camera/IMG_1.jpg): the later one takes the next free name,
// IMG_1 (2).jpg, with a warning that names both. A file that was there before the run is
// replaced as ever. Over the source or beside it, every photo of a run has a target of its own.
// A HEIC's JPEG beside it, or over it, is a new file too: IMG_1.HEIC and IMG_1.heif of one folder
// never write the same IMG_1.jpg, and over a HEIC no file that was there is replaced.
void StampingPipeline::ClaimTarget(Ticket& ticket) {
    const Placement where = run_.Params.Settings.Where;
    if (where != Placement::InNewPath && !KeepsTheSourceBeside(ticket.Step.Photo)) {
        return;
    }
    // Keyed so that names that differ only in letter case are one name where the system
    // takes them for one (Windows).
    const std::string source = Utf8Path(AbsolutePath(ticket.Step.Photo));
    const auto [first, added] = claimed_.try_emplace(FileNameKey(ticket.Target), source);
    if (added) {
        return;
    }
    const std::string earlier = first->second;
    fs::path renamed;
    for (int number = 2;; ++number) {
        renamed = NumberedName(ticket.Target, number);
        std::error_code error;
        const bool onDisk = where == Placement::OverWrite && fs::exists(renamed, error);
        if (!onDisk && claimed_.try_emplace(FileNameKey(renamed), source).second) {
            break;
        }
    }
    ticket.NameTaken = Warning{
        .Kind = WarningKind::NameTaken, .Path = earlier, .Target = Utf8Path(renamed)};
    ticket.Target = renamed;
}

// Photos sharing a target are written in list order, so that the later one wins; a photo whose
// source an earlier one writes (a ".Marked.jpg" of the same run) is read after that write.
void StampingPipeline::OrderAfterEarlierWrites(Ticket& ticket) {
    if (const auto writer = lastWriteTo_.find(AbsolutePath(ticket.Step.Photo));
        writer != lastWriteTo_.end()) {
        ticket.After.push_back(writer->second);
    }
    auto [last, added] = lastWriteTo_.try_emplace(ticket.Target, ticket.Number);
    if (!added) {
        ticket.After.push_back(std::exchange(last->second, ticket.Number));
    }
}

bool StampingPipeline::IsFinished(size_t number) const {
    return number < shown_ || waiting_.contains(number);
}

// Gives false when the run was cancelled while the photo waited: it is then not started.
bool StampingPipeline::WaitForEarlierWrites(const Ticket& ticket) {
    if (ticket.After.empty()) {
        return true;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return std::all_of(ticket.After.begin(), ticket.After.end(),
                           [this](size_t number) { return IsFinished(number); });
    });
    if (run_.Stopping || run_.CancelRequested()) {
        Stop(!run_.Stopping);
        return false;
    }
    return true;
}

// Called with the lock held by Take, or through Work.
void StampingPipeline::Finish(const Ticket& ticket, Handled handled) {
    if (auto last = lastWriteTo_.find(ticket.Target);
        last != lastWriteTo_.end() && last->second == ticket.Number) {
        lastWriteTo_.erase(last);
    }
    waiting_.emplace(ticket.Number, std::move(handled));
    IssueDueRequests();
    changed_.notify_all();
}

void StampingPipeline::IssueDueRequests() {
    for (auto next = waiting_.begin(); next != waiting_.end() && next->first == shown_;
         next = waiting_.erase(next), ++shown_) {
        run_.Requests.Issue([&](RunDisplay& display) {
            if (next->second.Problem) {
                display.ReportProblem(*next->second.Problem);
            } else if (const auto& passed = next->second.PassedOver;
                       passed && passed->second == PassOver::MarkedCopy) {
                display.ReportPassedOver(passed->first);
            } else if (passed) {
                display.ReportWalkNote(passed->first, passed->second);
            } else if (next->second.Outcome) {
                IssuePhotoRequests(display, next->second);
            }
        });
    }
}

int64_t StampingPipeline::BarPosition(int64_t processed) const {
    const int64_t total = run_.Requests.Total();
    return total == 0 ? 0 : processed * 100 / total;
}

// For a file item or a folder's first match the bar is set before the count, so it shows the
// count before this photo; for a folder's later matches it is set after, with this photo.
void StampingPipeline::IssuePhotoRequests(RunDisplay& display, const Handled& handled) {
    display.ReportPhoto(*handled.Outcome);
    const int64_t before = processed_++;
    if (handled.Place != PhotoPlace::LaterInFolder) {
        display.SetBarPosition(BarPosition(before));
    }
    display.SetProcessedFont("Tahoma");
    display.ShowProcessed(processed_);
    if (handled.Place == PhotoPlace::LaterInFolder) {
        display.SetBarPosition(BarPosition(processed_));
    }
}

PhotoOutcome StampingPipeline::Handle(PhotoStamper& stamper, const Ticket& ticket) const {
    const fs::path& photo = ticket.Step.Photo;
    PhotoOutcome outcome;
    switch (run_.Params.Mode) {
        case RunMode::Plan: outcome = stamper.PlanPhoto(photo, ticket.Target); break;
        case RunMode::Unstamp: outcome = stamper.UnstampPhoto(photo, ticket.Target); break;
        case RunMode::Stamp: outcome = stamper.ProcessPhoto(photo, ticket.Target); break;
    }
    if (ticket.NameTaken) {
        outcome.Warnings.insert(outcome.Warnings.begin(), *ticket.NameTaken);
    }
    if (outcome.Succeeded() && run_.Params.Mode != RunMode::Unstamp &&
        run_.Params.Settings.Where == Placement::OverWrite && KeepsTheSourceBeside(photo)) {
        outcome.Warnings.insert(outcome.Warnings.begin(),
                                {.Kind = WarningKind::KeptBeside, .Target = Utf8Path(ticket.Target)});
    }
    return outcome;
}

void StampingPipeline::Work() {
    const ThreadArraysRelease release;  // last: after the stamper's decoders
    PhotoStamper stamper(run_.Params.Settings, sweep_);
    while (auto ticket = Take()) {
        Handled handled{.Place = ticket->Step.Place};
        if (WaitForEarlierWrites(*ticket)) {
            handled.Outcome = Handle(stamper, *ticket);
        }
        std::lock_guard lock(mutex_);
        Finish(*ticket, std::move(handled));
    }
}

}  // namespace

void ProcessListThread(Run& run) {
    run.Requests.Issue([](RunDisplay& display) { display.ShowProcessed(0); });
    StampingPipeline pipeline(run);
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < JobCount(run.Params); ++i) {
        helpers.emplace_back([&pipeline] { pipeline.Work(); });
    }
    pipeline.Work();
    for (auto& helper : helpers) {
        helper.join();
    }
    run.Walk.Leave(SharedWalk::Worker);
    if (!run.Stopping) {
        run.Requests.FinishRun(pipeline.Cancelled() ? RunEnd::Cancelled : RunEnd::Completed);
    }
}

}  // namespace stampora
