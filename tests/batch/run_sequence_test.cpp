// Records the display requests a real run issues over real photos in a temporary folder, with one
// stamping thread and with several.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/count_photos_thread.h"
#include "batch/process_list_thread.h"
#include "batch/run.h"
#include "stamping/codec/jpeg_decoder.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ListFiles;
using testing::ReadBytes;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteFlatJpeg;

// Turns each call a run makes on its display into one line of text, so that a test can compare the
// order of events with a plain list of strings. The fixture makes photo folders in a temporary
// folder, runs the counter if asked and then the worker on the test's own thread, and hands back
// the recording. A callback fires once a line is stored, which lets a test raise the cancel flag
// at a chosen point of the run. Each test is repeated for every job count.
class RecordingDisplay : public RunDisplay {
  public:
    void ShowProcessed(int64_t count) override { Record("count " + std::to_string(count)); }
    void SetProcessedFont(std::string_view family) override {
        Record("font " + std::string(family));
    }
    void SetBarPosition(int64_t position) override { Record("bar " + std::to_string(position)); }
    void ShowTotal(int64_t total) override { Record("total " + std::to_string(total)); }
    void ReportPhoto(const PhotoOutcome& outcome) override {
        Record("photo " + outcome.Source.filename().string() +
               (outcome.Succeeded() ? "" : " failed"));
    }
    void ReportProblem(const Error& problem) override { Record("problem " + problem.Path); }
    void ReportPassedOver(const fs::path& copy) override {
        Record("passed over " + copy.filename().string());
    }
    void ReportWalkNote(const fs::path& path, PassOver why) override {
        // Indexed by the number of the PassOver value, so the words must keep the order of that
        // enum, and a value above 3 would read past the end.
        const char* const words[] = {"copy", "stamped", "other picture", "sub-folders left"};
        Record("note " + path.filename().string() + " " + words[static_cast<int>(why)]);
    }
    void FinishRun(RunEnd end) override {
        Record(end == RunEnd::Completed ? "completed" : "cancelled");
    }

    // The requests that start with the word, without it.
    std::vector<std::string> Only(const std::string& word) const {
        std::vector<std::string> values;
        for (const auto& request : Requests) {
            // Searching backwards from position 0 can only match at the start. The added space
            // keeps a longer word from matching, and leaves out requests without a value, such as
            // "completed".
            if (request.rfind(word + " ", 0) == 0) {
                values.push_back(request.substr(word.size() + 1));
            }
        }
        return values;
    }

    std::vector<std::string> Requests;
    std::function<void(const std::string&)> OnRequest;

  private:
    // Stores the request before the callback runs, so a callback sees itself already recorded.
    // There is no lock here: requests must arrive one at a time.
    void Record(std::string request) {
        Requests.push_back(request);
        // Calling an empty std::function would throw, and most tests set no callback.
        if (OnRequest) {
            OnRequest(request);
        }
    }
};

using Strings = std::vector<std::string>;

class RunSequence : public ::testing::TestWithParam<int> {
  protected:
    // The output folder stands beside the photo folders, not inside one, so stamped copies are not
    // among the photos a run is given.
    RunSequence() { fs::create_directory(Output()); }

    fs::path Output() const { return temp_ / "out"; }

    fs::path FolderOf(const std::string& name, int count) {
        return testing::FolderOfPhotos(temp_ / name, count);
    }

    // With NotYetPublished the counter is not run at all, so the worker goes through the list
    // without a total.
    enum class Total { CountedFirst, NotYetPublished };

    // Runs the worker on this thread, after the counter when the total is to be shown first.
    std::shared_ptr<RecordingDisplay> RunOver(
        std::vector<fs::path> items, Total total,
        std::function<void(const std::string&)> onRequest = {}) {
        auto display = std::make_shared<RecordingDisplay>();
        display->OnRequest = std::move(onRequest);
        StampSettings settings;
        settings.OutputFolder = Output();
        // Qualified because a bare Run would find the private Run method that the fixture inherits
        // from ::testing::Test.
        stampora::Run run({.Items = std::move(items),
                           .Settings = settings,
                           .Jobs = GetParam(),
                           .CancelRequested = &cancel_,
                           .Display = display});
        if (total == Total::CountedFirst) {
            CountPhotosThread(run);
        }
        ProcessListThread(run);
        return display;
    }

    TempFolder temp_;
    // Googletest builds a new fixture for each test, so the flag starts at 0 every time. It is a
    // member so that it outlives the run that holds its address.
    std::atomic<int32_t> cancel_{0};
};

TEST_P(RunSequence, ThreeFilesWithTheTotalShownGiveOneTwoThreeAndBars0And33And66) {
    const auto folder = FolderOf("files", 3);
    const auto display =
        RunOver({folder / "1.jpg", folder / "2.jpg", folder / "3.jpg"}, Total::CountedFirst);
    // Each file is an item of its own, so its bar counts only the photos before it: 0/3, 1/3 and
    // 2/3 give 0, 33 and 66, and 100 is not reached.
    const Strings expected = {"total 3",     "count 0", "photo 1.jpg", "bar 0",
                              "font Tahoma", "count 1", "photo 2.jpg", "bar 33",
                              "font Tahoma", "count 2", "photo 3.jpg", "bar 66",
                              "font Tahoma", "count 3", "completed"};
    EXPECT_EQ(display->Requests, expected);
}

TEST_P(RunSequence, TheBarFollowsEachFolderAsItsFirstAndLaterPhotosDo) {
    struct Case {
        const char* name;
        std::vector<int> folders;  // photos in each folder
        Total total;
        Strings counts, bars;
    };
    // The first photo of a folder shows the share done before it, a later one includes itself. For
    // two folders of two that is 0/4, 2/4, 2/4 and 4/4, hence 50 twice. Without a total the bar
    // stays at 0.
    const Case cases[] = {
        {"one folder of three", {3}, Total::CountedFirst, {"0", "1", "2", "3"}, {"0", "66", "100"}},
        {"two folders of two",
         {2, 2},
         Total::CountedFirst,
         {"0", "1", "2", "3", "4"},
         {"0", "50", "50", "100"}},
        {"before the total is published",
         {3},
         Total::NotYetPublished,
         {"0", "1", "2", "3"},
         {"0", "0", "0"}},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        std::vector<fs::path> items;
        for (const int photos : c.folders) {
            // The case number keeps folder names apart, since all cases share one temporary
            // folder.
            items.push_back(FolderOf(
                "case" + std::to_string(caseNumber) + "-" + std::to_string(items.size()), photos));
        }
        ++caseNumber;
        const auto display = RunOver(items, c.total);
        EXPECT_EQ(display->Only("count"), c.counts) << c.name;
        EXPECT_EQ(display->Only("bar"), c.bars) << c.name;
        EXPECT_EQ(display->Requests.back(), "completed") << c.name;
    }
}

TEST_P(RunSequence, ACancelStartsNoNewPhotoAndThePhotosInHandAreWrittenWhole) {
    constexpr int Photos = 40;  // more than the stamping threads may take ahead of the display
    const auto folder = FolderOf("many", Photos);
    const auto display = RunOver({folder}, Total::CountedFirst, [this](const std::string& r) {
        // Raised from inside the display call, so the flag is set before the worker can go on from
        // the first count.
        if (r == "count 1") {
            cancel_ = 1;
        }
    });
    EXPECT_EQ(display->Requests.back(), "cancelled");
    // Every photo started before the cancel is finished, reported and written whole; none is
    // started after it. One job notices it right before the second photo; with more, photos
    // already taken by the other jobs are finished.
    const auto reported = display->Only("photo");
    EXPECT_LT(reported.size(), static_cast<size_t>(Photos));
    const auto written = ListFiles(Output());
    EXPECT_EQ(written.size(), reported.size());
    for (const auto& file : written) {
        DecodedPhoto photo;
        // A JPEG cut short may still decode, so the warnings must be empty as well.
        EXPECT_TRUE(DecodeJpeg(ReadBytes(Output() / file), DecodeExtent::FullImage, photo)) << file;
        EXPECT_TRUE(photo.Warnings.empty()) << file;
    }
    if (GetParam() == 1) {
        EXPECT_EQ(display->Only("count"), (Strings{"0", "1"}));
    }
}

TEST_P(RunSequence, ACancelBeforeTheFirstPhotoStampsNothing) {
    cancel_ = 1;
    const auto display = RunOver({FolderOf("photos", 3)}, Total::CountedFirst);
    // The counter still publishes its total with the flag already set; only the stamping is held
    // back.
    EXPECT_EQ(display->Requests, (Strings{"total 3", "count 0", "cancelled"}));
    EXPECT_TRUE(ListFiles(Output()).empty());
}

TEST_P(RunSequence, ACancelAfterTheLastPhotoIsNotNoticedAndTheRunCompletes) {
    const auto photos = FolderOf("photos", 3);
    const auto empty = FolderOf("empty", 0);
    // The parent folder holds no photo directly, only the folder with two. If those were stamped,
    // the flag raised at the third count would end the run as cancelled.
    const auto subFolderOnly = FolderOf("sub-folder-only/inner", 2).parent_path();
    const auto display =
        RunOver({photos, empty, subFolderOnly}, Total::CountedFirst, [this](const std::string& r) {
            if (r == "count 3") {
                cancel_ = 1;
            }
        });
    EXPECT_EQ(display->Requests.back(), "completed");
}

TEST_P(RunSequence, TheTotalIsExactlyThePhotosTheWorkerHandlesFailedOnesIncluded) {
    const auto folder = FolderOf("mixed", 3);
    // A folder named like a photo must not be counted.
    fs::create_directory(folder / "sub.jpg");
    testing::WriteBytes(folder / "broken.jpg", {'n', 'o'});
    const auto display =
        RunOver({folder, folder / "2.jpg", temp_ / "missing.jpg", folder / "broken.jpg"},
                Total::CountedFirst);
    // 1, 2, 3 and broken from the folder; 2.jpg and broken.jpg again are the same photos.
    EXPECT_EQ(display->Only("total"), Strings{"4"});
    EXPECT_EQ(display->Only("photo"), (Strings{"1.jpg", "2.jpg", "3.jpg", "broken.jpg failed"}));
    EXPECT_EQ(display->Only("count").back(), "4");
    // The failed photo moves the bar too: it is the fourth of four.
    EXPECT_EQ(display->Only("bar").back(), "100");
    EXPECT_EQ(display->Only("problem"), Strings{(temp_ / "missing.jpg").string()});
}

TEST_P(RunSequence, ACounterStillCountingWhenItsRunHasEndedPublishesNothing) {
    auto display = std::make_shared<RecordingDisplay>();
    stampora::Run run({.Items = {FolderOf("photos", 2)}, .Jobs = GetParam(), .Display = display});
    // Running the worker to its end first makes the counter late without depending on timing.
    ProcessListThread(run);
    CountPhotosThread(run);
    EXPECT_TRUE(display->Only("total").empty());
    EXPECT_EQ(display->Requests.back(), "completed");
}

// The job count goes into the test name, as in "2Jobs"; these names must be unique and free of
// spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Jobs, RunSequence, ::testing::Values(1, 2),
                         [](const auto& jobs) { return std::to_string(jobs.param) + "Jobs"; });

}  // namespace
}  // namespace stampora
