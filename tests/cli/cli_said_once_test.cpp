// What stampora-cli says of everything it is given: turned photos stamped upright by default,
// files that are no photos named with their reason, what folder walks passed over counted by
// kind, a hint for a folder whose photos are all in sub-folders, stand-in dates as warnings, and
// each failure said once.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::CopySharedPhoto;
using testing::HasLineStartingWith;
using testing::Lines;
using testing::Pixels;
using testing::TempFolder;
using testing::With;

const std::string Samsung = "drewnoakes/Samsung GT-I9000 (Galaxy S).jpg";  // has an EXIF date
const std::string Undated = "recurser/Landscape_1.jpg";                      // has none

class CliSaidOnce : public ::testing::Test {
  protected:
    CliRun Run(const std::vector<std::string>& arguments) {
        return testing::RunCli(arguments, temp_.Path());
    }

    size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    void Touch(const fs::path& path, const std::string& content = "x") {
        fs::create_directories(path.parent_path());
        testing::WriteBytes(path, std::vector<uint8_t>(content.begin(), content.end()));
    }

    TempFolder temp_;
};

// A phone portrait (6) and an upside-down shot (3) get the stamp the --upright way with the start
// settings; --no-upright places it in the stored picture; a photo without a turn is the same
// either way.
TEST_F(CliSaidOnce, TurnedPhotosAreStampedUprightByDefault) {
    for (const int orientation : {1, 3, 6}) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const std::string number = std::to_string(orientation);
        const fs::path source = temp_ / ("o" + number) / "photo.jpg";
        CopySharedPhoto("recurser/Landscape_" + number + ".jpg", source);
        std::map<std::string, std::string> stamped;
        for (const std::string way : {"start", "--upright", "--no-upright"}) {
            const fs::path out = temp_ / (way + number);
            std::vector<std::string> arguments = {"--fallback", "1400/01/01-12:00", "--output",
                                                  out.string()};
            if (way != "start") {
                arguments.push_back(way);
            }
            arguments.push_back(source.string());
            const auto run = Run(arguments);
            ASSERT_EQ(run.ExitCode, 0) << run.Err;
            stamped[way] = Pixels(out / source.parent_path().filename() / "photo.jpg");
        }
        EXPECT_TRUE(stamped["start"] == stamped["--upright"]);
        EXPECT_EQ(stamped["start"] == stamped["--no-upright"], orientation == 1);
    }
}

// Files named by themselves that are no photos each get an error line with the reason, once;
// a JPEG with an odd name is stamped.
TEST_F(CliSaidOnce, FilesThatAreNoPhotosAreNamedWithTheirReasonAndTheRestIsStamped) {
    const fs::path in = temp_ / "in";
    Touch(in / "a.WEBP", "RIFF....WEBPVP8 ");
    Touch(in / "b.png", "\x89PNG\r\n\x1a\n");
    Touch(in / "notes.txt", "a list");
    CopySharedPhoto(Samsung, in / "c.jpg");
    CopySharedPhoto(Samsung, in / "d.jpg.download");
    const auto run = Run({"--output", (temp_ / "out").string(), (in / "a.WEBP").string(),
                          (in / "b.png").string(), (in / "c.jpg").string(),
                          (in / "notes.txt").string(), (in / "d.jpg.download").string()});
    EXPECT_EQ(run.ExitCode, 1);
    const std::string webp = "error: " + (in / "a.WEBP").string() +
                             ": not a photo the program takes (a WEBP picture); only JPEG and HEIF "
                             "(HEIC) photos are stamped";
    EXPECT_EQ(Count(run.Err, webp), 1u) << run.Err;
    EXPECT_EQ(Count(run.Err, (in / "b.png").string() + ": not a photo the program takes (a PNG"),
              1u)
        << run.Err;
    EXPECT_EQ(Count(run.Err, (in / "notes.txt").string() + ": not a photo the program takes;"),
              1u)
        << run.Err;
    EXPECT_TRUE(HasLineStartingWith(run.Out, "Stamped 2 photos, 3 failed.")) << run.Out;
    EXPECT_TRUE(fs::exists(temp_ / "out/in/d.jpg.download"));
}

// A failure is said once, as it comes; the summary counts it, and lists it again only when asked.
TEST_F(CliSaidOnce, EachFailureIsSaidOnceUnlessTheSummaryIsAskedToRepeatThem) {
    const fs::path album = temp_ / "album";
    Touch(album / "broken.jpg", "no");
    CopySharedPhoto(Samsung, album / "good.jpg");
    const std::string gone = (temp_ / "gone.jpg").string();
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeated" : "once");
        std::vector<std::string> arguments = {"--dry-run", album.string(), gone};
        if (repeat) {
            arguments.insert(arguments.begin(), "--repeat-failures");
        }
        const auto run = Run(arguments);
        EXPECT_EQ(run.ExitCode, 1);
        const std::string both = run.Out + run.Err;
        EXPECT_TRUE(HasLineStartingWith(run.Out, "Planned 1 photo, 2 failed.")) << run.Out;
        EXPECT_EQ(Count(both, "broken.jpg: not a readable JPEG"), repeat ? 2u : 1u) << both;
        EXPECT_EQ(Count(both, gone + ": no such file or folder"), repeat ? 2u : 1u) << both;
    }
}

// Pictures of other kinds in a folder are counted by kind in the dry run and in the run's
// summary; a folder whose photos are all in sub-folders gets a hint without --recursive.
TEST_F(CliSaidOnce, FolderWalksCountThePicturesTheyPassOverAndHintAtSubFolders) {
    const fs::path album = temp_ / "album";
    CopySharedPhoto(Samsung, album / "a.jpg");
    for (const char* name : {"b.png", "c.PNG", "d.WEBP", "e.CR2", "f.txt"}) {
        Touch(album / name);
    }
    const std::string counted =
        "Passed over 4 pictures that are not JPEG or HEIF photos: 1 CR2, 2 PNG, 1 WEBP.";
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{"--dry-run"}, {}}) {
        const auto run = Run(With(mode, {"--output", (temp_ / "out").string(), album.string()}));
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(HasLineStartingWith(run.Out, counted)) << run.Out;
    }
    // In JSON mode the summary is on standard error, and standard output stays JSON.
    const auto json = Run({"--json", "--dry-run", album.string()});
    EXPECT_TRUE(HasLineStartingWith(json.Err, counted)) << json.Err;
    EXPECT_EQ(Lines(json.Out).size(), 1u) << json.Out;

    const fs::path trip = temp_ / "Trip";
    CopySharedPhoto(Samsung, trip / "2024" / "a.jpg");
    const std::string hint = "hint: " + trip.string() +
                             " has no photos of its own but has sub-folders; add --recursive";
    auto run = Run({"--dry-run", trip.string()});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(Count(run.Err, hint), 1u) << run.Err;
    run = Run({"--dry-run", "--recursive", trip.string()});
    EXPECT_TRUE(HasLineStartingWith(run.Out, "Planned 1 photo, 0 failed.")) << run.Out;
    EXPECT_EQ(Count(run.Err, "hint:"), 0u) << run.Err;
}

// A date that did not come from the photo (its EXIF or its name) is a warning of that photo.
TEST_F(CliSaidOnce, ADateFromAStandInIsAWarningOfThatPhoto) {
    const fs::path album = temp_ / "album";
    CopySharedPhoto(Undated, album / "undated.jpg");
    CopySharedPhoto(Undated, album / "IMG_20240131_235959.jpg");
    CopySharedPhoto(Samsung, album / "dated.jpg");
    const std::string none = "no capture date in the photo; ";
    struct Case {
        std::vector<std::string> options;
        std::string undated;  // the warning of the photo without a date; the others have none
    };
    const Case cases[] = {
        {{}, none + "the file's modification time was used"},
        {{"--fallback", "created"}, none + "the file's creation time was used"},
        {{"--fallback", "accessed"}, none + "the file's last access time was used"},
        {{"--fallback", "now"}, none + "the date and time of the run were used"},
        {{"--fallback", "1400/01/01-12:00"}, none + "the typed date was used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.undated);
        const auto run = Run(With(c.options, {"--json", "--dry-run", "--date-from-name",
                                              album.string()}));
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        std::map<std::string, QJsonArray> warnings;
        for (const auto& line : Lines(run.Out)) {
            const auto object = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            warnings[fs::path(object["path"].toString().toStdString()).filename().string()] =
                object["warnings"].toArray();
        }
        EXPECT_EQ(warnings["undated.jpg"], QJsonArray{QString::fromStdString(c.undated)});
        EXPECT_TRUE(warnings["IMG_20240131_235959.jpg"].isEmpty());
        EXPECT_TRUE(warnings["dated.jpg"].isEmpty());
    }
    // In text, a warning line of the photo.
    const auto run = Run({(album / "undated.jpg").string(), "--output", (temp_ / "o").string()});
    EXPECT_TRUE(HasLineStartingWith(
        run.Err, "warning: " + (album / "undated.jpg").string() + ": " + none +
                     "the file's modification time was used"))
        << run.Err;
}

// help2man makes the manual page from --help: each ready-made text is an item of its own there.
TEST_F(CliSaidOnce, TheManualPageListsEachReadyMadeTextOnALineOfItsOwn) {
    if (testing::RunCommand("command -v help2man").ExitCode != 0) {
        GTEST_SKIP() << "help2man is not installed";
    }
    const auto page = testing::RunCommand(
        "QT_QPA_PLATFORM=offscreen help2man --no-info --no-discard-stderr --name=x " +
        testing::ShellQuote(STAMPORA_CLI) + " | MANWIDTH=100 man -l - 2>/dev/null");
    ASSERT_EQ(page.ExitCode, 0);
    const auto lines = Lines(page.Output);
    const std::vector<std::pair<std::string, std::string>> items = {
        {"--template 0", "day, month name, year, minute:hour"},
        {"--template 1", "day/month/year, minute:hour"},
        {"--template 2", "day/month/year"},
        {"--template 3", "day, month name, year"},
        {"--template 4", "month name, year"}};
    for (const auto& [option, text] : items) {
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find_first_not_of(' ') != std::string::npos &&
                   line.substr(line.find_first_not_of(' ')) == option;
        });
        ASSERT_NE(at, lines.end()) << option << "\n" << page.Output;
        ASSERT_NE(at + 1, lines.end());
        const std::string next = *(at + 1);
        EXPECT_EQ(next.substr(next.find_first_not_of(' ')), text) << option;
    }
}

}  // namespace
}  // namespace stampora
