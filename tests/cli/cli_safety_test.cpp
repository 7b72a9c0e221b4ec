// Safety that is easy to lose without anyone seeing: through the real binary, in both modes,
// what an overwrite does to a link, the order of photos sharing a target, and, as the system
// calls show them, that a written photo's folder is flushed after the rename and that the file
// times are read before the photo is.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using namespace testing;

const std::string Sony = "drewnoakes/Sony DSC-HX5V (2).jpg";  // 730x547
const std::string Canon = "drewnoakes/Canon EOS 450D.jpg";    // 4272x2848

// The text between two marks, as strace prints a path: "quoted", or <a descriptor's>. Built by
// appending, which GCC 12 does not mistake for an overlapping copy.
std::string Between(char open, const std::string& text, char close) {
    std::string enclosed(1, open);
    enclosed += text;
    enclosed += close;
    return enclosed;
}

std::string ImageSize(const fs::path& photo) {
    auto size = RunCommand("exiftool -s3 -ImageSize " + ShellQuote(photo.string())).Output;
    return size.substr(0, size.find('\n'));
}

TEST(CliSafety, OverwritingThroughALinkReplacesThePhotoAndKeepsTheLink) {
    for (const auto& mode : StampingModes) {
        SCOPED_TRACE(ModeName(mode));
        TempFolder temp;
        CopySharedPhoto(Sony, temp / "real" / "photo.jpg");
        fs::create_directory(temp / "album");
        fs::create_symlink("../real/photo.jpg", temp / "album" / "link.jpg");
        const auto original = ReadBytes(temp / "real" / "photo.jpg");

        const auto run = RunCli(With(mode, {"--placement", "overwrite", (temp / "album").string()}),
                                temp.Path());
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        ASSERT_TRUE(fs::is_symlink(temp / "album" / "link.jpg"));
        EXPECT_EQ(fs::read_symlink(temp / "album" / "link.jpg"), "../real/photo.jpg");
        EXPECT_NE(ReadBytes(temp / "real" / "photo.jpg"), original);
        EXPECT_TRUE(DecodesCleanly(temp / "real" / "photo.jpg"));
        EXPECT_EQ(ListFiles(temp / "real"), std::vector<std::string>{"photo.jpg"});
    }
}

// A large photo and a small one would go to the same target, the small one last in the list.
// With several jobs the small one is done long before the large one: the large one must still
// keep the name and the small one take the next, on every run.
TEST(CliSafety, PhotosThatWouldShareATargetGetTheSameNamesOnEveryRun) {
    TempFolder temp;
    const fs::path first = temp / "first" / "photos";
    const fs::path second = temp / "second" / "photos";
    CopySharedPhoto(Canon, first / "a.jpg");
    fs::create_directories(second);
    WriteFlatJpeg(second / "a.jpg", 64, 48, SyntheticKind::Rgb);
    const fs::path out = temp / "out";
    for (const auto& mode : StampingModes) {
        SCOPED_TRACE(ModeName(mode));
        for (int round = 0; round < 10; ++round) {
            const auto run = RunCli(With(mode, {"--jobs", "4", "--output", out.string(),
                                                first.string(), second.string()}),
                                    temp.Path());
            ASSERT_EQ(run.ExitCode, 0) << run.Err;
            ASSERT_EQ(ImageSize(out / "photos" / "a.jpg"), "4272x2848") << "round " << round;
            ASSERT_EQ(ImageSize(out / "photos" / "a (2).jpg"), "64x48") << "round " << round;
        }
    }
}

// The system calls of a run, one per line, each file descriptor with its path.
class TracedRun {
  public:
    static bool CanTrace() { return RunCommand("strace -o /dev/null true 2>&1").ExitCode == 0; }

    TracedRun(const std::vector<std::string>& arguments, const fs::path& folder) {
        const fs::path trace = folder / "trace.txt";
        // LeakSanitizer cannot work under a tracer.
        const std::string tracer =
            "env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
            "strace -f -y -qq -o " +
            ShellQuote(trace.string()) +
            " -e trace=statx,openat,fsync,fdatasync,rename,renameat,renameat2";
        ExitCode = RunCli(arguments, folder, tracer).ExitCode;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            Calls.push_back(line);
        }
    }

    // The first call from the given one on that holds all the words; Calls.size() if none does.
    size_t Find(const std::vector<std::string>& words, size_t from = 0) const {
        for (size_t i = from; i < Calls.size(); ++i) {
            if (std::all_of(words.begin(), words.end(), [&](const std::string& word) {
                    return Calls[i].find(word) != std::string::npos;
                })) {
                return i;
            }
        }
        return Calls.size();
    }

    int ExitCode = -1;
    std::vector<std::string> Calls;
};

TEST(CliSafety, EachPhotoIsFlushedThenRenamedAndThenItsFolderIsFlushed) {
    if (!TracedRun::CanTrace()) {
        GTEST_SKIP() << "strace cannot trace here (ptrace is not allowed); not checked";
    }
    for (const auto& mode : StampingModes) {
        for (const char* placement : {"overwrite", "new-folder"}) {
            SCOPED_TRACE(ModeName(mode) + " " + placement);
            TempFolder temp;
            CopySharedPhoto(Sony, temp / "album" / "a.jpg");
            const fs::path out = temp / "out";
            const TracedRun run(With(mode, {"--placement", placement, "--output", out.string(),
                                            (temp / "album").string()}),
                                temp.Path());
            ASSERT_EQ(run.ExitCode, 0);
            const fs::path target = placement == std::string("overwrite") ? temp / "album" / "a.jpg"
                                                                          : out / "album" / "a.jpg";
            const std::string folder = Between('<', target.parent_path().string(), '>');
            const size_t rename =
                run.Find({"rename", ".stampora-", Between('"', target.string(), '"')});
            ASSERT_LT(rename, run.Calls.size()) << "no rename onto " << target;
            // The data is flushed before the rename, through a descriptor of a file in the
            // target's folder; the folder itself after it.
            EXPECT_LT(run.Find({"fsync(", Between('<', target.parent_path().string(), '/')}),
                      rename);
            const size_t folderSync = run.Find({"fsync(", folder}, rename);
            EXPECT_LT(folderSync, run.Calls.size()) << "the folder is not flushed after the rename";
        }
    }
}

TEST(CliSafety, FileTimesAreReadBeforeThePhotoIsOpened) {
    if (!TracedRun::CanTrace()) {
        GTEST_SKIP() << "strace cannot trace here (ptrace is not allowed); not checked";
    }
    for (const auto& mode : StampingModes) {
        SCOPED_TRACE(ModeName(mode));
        TempFolder temp;
        const fs::path photo = temp / "album" / "a.jpg";
        CopySharedPhoto(Sony, photo);
        // Reading a photo moves its access time, which may be the date it is stamped with.
        const TracedRun run(With(mode, {"--fallback", "accessed", "--output",
                                        (temp / "out").string(), photo.string()}),
                            temp.Path());
        ASSERT_EQ(run.ExitCode, 0);
        const std::string quoted = Between('"', photo.string(), '"');
        const size_t times = run.Find({"statx(", quoted});
        const size_t opened = run.Find({"openat(", quoted, "O_RDONLY"});
        ASSERT_LT(opened, run.Calls.size());
        EXPECT_LT(times, opened);
    }
}

}  // namespace
}  // namespace stampora
