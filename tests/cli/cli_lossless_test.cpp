// stampora-cli's lossless stamps, their undoing, and an interrupted overwrite run started again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunCommand;
using testing::SharedPhoto;
using testing::ShellQuote;
using testing::TempFolder;
using testing::WriteBytes;

const char* const Photos[] = {"drewnoakes/Sony DSC-HX5V (2).jpg", "recurser/Landscape_1.jpg",
                              "drewnoakes/Samsung GT-I9000 (Galaxy S).jpg"};

class CliLossless : public ::testing::Test {
  protected:
    CliLossless() {
        fs::create_directory(Folder());
        for (size_t i = 0; i < std::size(Photos); ++i) {
            WriteBytes(Photo(i), ReadBytes(SharedPhoto(Photos[i])));
        }
    }

    fs::path Folder() const { return temp_ / "album"; }
    fs::path Photo(size_t i) const {
        std::string name = "p";
        name += std::to_string(i);
        return Folder() / (name + ".jpg");
    }

    testing::CommandResult Cli(const std::string& arguments) {
        return RunCommand(ShellQuote(STAMPORA_CLI) + std::string(" ") + arguments + " 2>&1");
    }

    // The picture as libjpeg decodes it: equal for equal coefficients and tables.
    static std::string Pixels(const fs::path& photo) {
        return RunCommand(std::string("djpeg -dct int ") + ShellQuote(photo.string())).Output;
    }

    TempFolder temp_;
};

TEST_F(CliLossless, AnInterruptedOverwriteRunStartedAgainStampsEachPhotoOnce) {
    std::vector<std::string> originals;
    for (size_t i = 0; i < std::size(Photos); ++i) {
        originals.push_back(Pixels(Photo(i)));
    }
    // The first run stopped after its first photo.
    auto run =
        Cli(std::string("--lossless --placement overwrite ") + ShellQuote(Photo(0).string()));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;

    run = Cli(std::string("--lossless --placement overwrite ") + ShellQuote(Folder().string()));
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find("Stamped 2 photos, 1 failed."), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("p0.jpg: it is already stamped"), std::string::npos) << run.Output;

    // Each photo carries one stamp: taking it off once gives the original back.
    run = Cli(std::string("--unstamp --placement overwrite ") + ShellQuote(Folder().string()));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    for (size_t i = 0; i < std::size(Photos); ++i) {
        EXPECT_EQ(Pixels(Photo(i)), originals[i]) << Photos[i];
    }
    run = Cli(std::string("--unstamp --placement overwrite ") + ShellQuote(Photo(1).string()));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("carries no stamp"), std::string::npos) << run.Output;
}

TEST_F(CliLossless, RestampPutsANewStampInPlaceOfTheOld) {
    const auto original = Pixels(Photo(0));
    const std::string photo = ShellQuote(Photo(0).string());
    ASSERT_EQ(Cli(std::string("--lossless --placement overwrite ") + photo).ExitCode, 0);
    const auto once = Pixels(Photo(0));

    auto run = Cli(std::string("--dry-run --lossless ") + photo);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("already stamped"), std::string::npos) << run.Output;

    run = Cli(std::string("--lossless --restamp --template 2 --placement overwrite ") + photo);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const auto twice = Pixels(Photo(0));
    EXPECT_NE(twice, once);
    ASSERT_EQ(Cli(std::string("--unstamp --placement overwrite ") + photo).ExitCode, 0);
    EXPECT_EQ(Pixels(Photo(0)), original);
}

TEST_F(CliLossless, UnstampWritesWhereThePlacementSays) {
    ASSERT_EQ(
        Cli(std::string("--lossless --placement beside ") + ShellQuote(Photo(2).string())).ExitCode,
        0);
    const fs::path stamped = Photo(2).string() + ".Marked.jpg";
    const auto out = temp_ / "out";
    const auto run = Cli(std::string("--unstamp --output ") + ShellQuote(out.string()) + " " +
                         ShellQuote(stamped.string()));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(Pixels(out / "album" / stamped.filename()), Pixels(Photo(2)));
}

}  // namespace
}  // namespace stampora
