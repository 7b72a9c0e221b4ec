// Lists of paths for stampora-cli: from a file, from standard input, and split over GNU parallel.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ListFiles;
using testing::RunCommand;
using testing::ShellQuote;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteFlatJpeg;

class CliPathList : public ::testing::Test {
  protected:
    CliPathList() {
        fs::create_directory(In());
        for (const char* name : {"a.jpg", "with space.jpg", "b.JPG", "عکس.jpg", "e.jpg", "f.jpg"}) {
            WriteFlatJpeg(In() / name, 48, 32, SyntheticKind::Rgb);
        }
    }

    fs::path In() const { return temp_ / "in"; }
    fs::path Out() const { return temp_ / "out"; }

    // Runs a shell pipeline in which CLI stands for stampora-cli writing into Out(); gives its
    // exit status and what it printed on both streams.
    testing::CommandResult Shell(const std::string& pipeline) {
        const std::string command =
            "cd " + ShellQuote(temp_.Path().string()) + " && CLI=" + ShellQuote(STAMPORA_CLI) +
            " && OUT=" + ShellQuote(Out().string()) + " && " + pipeline + " 2>&1";
        return RunCommand(command);
    }

    TempFolder temp_;
};

std::vector<std::string> Named(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const auto& name : names) {
        paths.push_back("in/" + name);
    }
    return paths;
}

TEST_F(CliPathList, AListFileSkipsBlankLinesTakesWindowsLineEndsAndReportsMissingPaths) {
    std::ofstream(temp_ / "list.txt") << (In() / "a.jpg").string() << "\r\n \t\n\n"
                                      << (In() / "with space.jpg").string() << "\n"
                                      << (temp_ / "missing.jpg").string() << "\n";
    const auto run = Shell("\"$CLI\" --output \"$OUT\" --files-from list.txt");
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find("missing.jpg: no such file or folder"), std::string::npos)
        << run.Output;
    EXPECT_EQ(ListFiles(Out()), Named({"a.jpg", "with space.jpg"}));
}

TEST_F(CliPathList, ANulSeparatedListFromStandardInputTakesAnyName) {
    WriteFlatJpeg(In() / "new\nline.jpg", 48, 32, SyntheticKind::Rgb);
    const auto run =
        Shell("find in -name '*.jpg' -print0 | \"$CLI\" --output \"$OUT\" --files-from - --null");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ListFiles(Out()),
              Named({"a.jpg", "e.jpg", "f.jpg", "new\nline.jpg", "with space.jpg", "عکس.jpg"}));
}

// A NUL-separated entry is a name byte for byte: a CR at its end belongs to the name, where a
// list of lines takes it for a Windows line end. Taken off, the first entry would stamp a.jpg,
// another photo, and the second would name nothing.
TEST_F(CliPathList, ANulSeparatedEntryKeepsACarriageReturnAtItsEnd) {
    WriteFlatJpeg(In() / "a.jpg\r", 48, 32, SyntheticKind::Rgb);
    WriteFlatJpeg(In() / "cr.jpg\r", 48, 32, SyntheticKind::Rgb);
    std::ofstream(temp_ / "list", std::ios::binary)
        << "in/a.jpg\r" << '\0' << "in/cr.jpg\r" << '\0';
    const auto run = Shell("\"$CLI\" --output \"$OUT\" --null --files-from list");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ListFiles(Out()), Named({"a.jpg\r", "cr.jpg\r"}));
}

TEST_F(CliPathList, AnUnreadableListIsABadOption) {
    const auto run = Shell("\"$CLI\" --output \"$OUT\" --files-from nowhere.txt");
    EXPECT_EQ(run.ExitCode, 2) << run.Output;
    EXPECT_NE(run.Output.find("cannot read the list nowhere.txt"), std::string::npos) << run.Output;
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(CliPathList, GnuParallelSplitsTheListIntoIndependentRuns) {
    const auto run = Shell(
        "find \"$PWD/in\" -iname '*.jpg' | parallel --will-cite --pipe -N 2 "
        "\"$CLI\" --output \"$OUT\" --files-from -");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ListFiles(Out()),
              Named({"a.jpg", "b.JPG", "e.jpg", "f.jpg", "with space.jpg", "عکس.jpg"}));
}

// Help is printed at once, without waiting for a list that standard input has not ended.
TEST_F(CliPathList, HelpDoesNotWaitForTheList) {
    // A pipe that stays open and empty: the shell holds its writing end.
    const auto run = Shell(
        "mkfifo list && exec 3<>list && timeout 20 \"$CLI\" --help "
        "--files-from - <&3");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("--files-from"), std::string::npos) << run.Output;
}

}  // namespace
}  // namespace stampora
