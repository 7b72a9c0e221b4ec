// Photos taken away or replaced after the walk has listed them and before they are stamped: each
// gets a clear outcome of its own, what stands in their place is left as it is, and the run goes
// on to the next photo.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "batch/count_photos_thread.h"
#include "batch/process_list_thread.h"
#include "batch/run.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ListFiles;
using testing::ReadBytes;
using testing::SharedPhoto;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteFlatJpeg;

// Each photo's outcome by file name, as the display heard it: "stamped" or the English error.
class OutcomeDisplay : public RunDisplay {
  public:
    void ShowProcessed(int64_t) override {}
    void SetProcessedFont(std::string_view) override {}
    void SetBarPosition(int64_t) override {}
    void ShowTotal(int64_t) override {}
    void ReportPhoto(const PhotoOutcome& outcome) override {
        const auto name = outcome.Source.filename().string();
        Outcomes[name] = outcome.Succeeded() ? "stamped" : EnglishText(*outcome.Failure);
        if (AfterPhoto) {
            AfterPhoto(name);
        }
    }
    void ReportProblem(const Error& problem) override {
        Outcomes[fs::path(problem.Path).filename().string()] = EnglishText(problem);
    }
    void ReportPassedOver(const fs::path&) override {}
    void ReportWalkNote(const fs::path&, PassOver) override {}
    void FinishRun(RunEnd) override {}

    std::map<std::string, std::string> Outcomes;
    std::function<void(const std::string&)> AfterPhoto;
};

TEST(SourceChanges, APhotoTakenAwayOrReplacedAfterTheWalkGetsAClearOutcome) {
    for (const bool lossless : {false, true}) {
        SCOPED_TRACE(lossless ? "lossless" : "default");
        TempFolder temp;
        const fs::path album = temp / "album";
        fs::create_directory(album);
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) {
            WriteFlatJpeg(album / name, 64, 48, SyntheticKind::Rgb);
        }
        const auto other = ReadBytes(SharedPhoto("drewnoakes/Sony DSC-HX5V (2).jpg"));

        auto display = std::make_shared<OutcomeDisplay>();
        // Once the first photo is stamped, the walk has long listed them all.
        display->AfterPhoto = [&](const std::string& name) {
            if (name == "a.jpg") {
                fs::remove(album / "b.jpg");
                WriteBytes(album / "c.jpg",
                           {'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'});
                WriteBytes(album / "new", other);
                fs::rename(album / "new", album / "d.jpg");
            }
        };
        StampSettings settings;
        settings.Lossless = lossless;
        settings.OutputFolder = temp / "out";
        fs::create_directory(settings.OutputFolder);
        std::atomic<int32_t> cancel{0};
        stampora::Run run({.Items = {album},
                           .Settings = settings,
                           .Jobs = 1,
                           .CancelRequested = &cancel,
                           .Display = display});
        CountPhotosThread(run);
        ProcessListThread(run);

        const std::map<std::string, std::string> expected = {
            {"a.jpg", "stamped"},
            {"b.jpg", "cannot read the file: No such file or directory"},
            {"c.jpg", "not a readable JPEG photo: Not a JPEG file: starts with 0x6e 0x6f"},
            {"d.jpg", "stamped"},  // the photo that stands there when its turn comes
            {"e.jpg", "stamped"},
        };
        EXPECT_EQ(display->Outcomes, expected);
        EXPECT_EQ(ReadBytes(album / "d.jpg"), other);
        EXPECT_EQ(ListFiles(temp / "out"),
                  (std::vector<std::string>{"album/a.jpg", "album/d.jpg", "album/e.jpg"}));
    }
}

}  // namespace
}  // namespace stampora
