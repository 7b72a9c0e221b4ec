// Safety that is easy to lose without anyone seeing: through the real binary, in both modes,
// what an overwrite does to a link, the order of photos sharing a target, and, as the system
// calls show them, that a written photo's folder is flushed after the rename and that the file
// times are read before the photo is. A tracer shows those calls where one may run; a library
// preloaded into the program, and the access time a photo is stamped with, show them everywhere.

#include <fcntl.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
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

// The flushes and renames of a run as the call log library, preloaded into the program, records
// them: what a trace shows of them, without a tracer.
class LoggedRun {
  public:
    struct Call {
        std::string Name;
        bool Succeeded = false;
        std::vector<fs::path> Paths;
    };

    LoggedRun(const std::vector<std::string>& arguments, const fs::path& folder) {
        const fs::path log = folder / "calls.txt";
        // AddressSanitizer refuses to start when a library is loaded before its runtime.
        const std::string launcher =
            "env LD_PRELOAD=" + ShellQuote(STAMPORA_CALL_LOG_PRELOAD) +
            " STAMPORA_CALL_LOG=" + ShellQuote(log.string()) +
            " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"";
        const auto run = RunCli(arguments, folder, launcher);
        ExitCode = run.ExitCode;
        Err = run.Err;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            Text += line + '\n';
            std::vector<std::string> fields;
            std::istringstream row(line);
            for (std::string field; std::getline(row, field, '\t');) {
                fields.push_back(field);
            }
            if (fields.size() >= 3) {
                Calls.push_back({fields[0], fields[1] == "0", {fields.begin() + 2, fields.end()}});
            }
        }
    }

    // The first call that succeeded and matches, from the given one on; Calls.size() if none.
    size_t Find(const std::function<bool(const Call&)>& matches, size_t from = 0) const {
        for (size_t i = from; i < Calls.size(); ++i) {
            if (Calls[i].Succeeded && matches(Calls[i])) {
                return i;
            }
        }
        return Calls.size();
    }

    int ExitCode = -1;
    std::string Err;
    std::vector<Call> Calls;
    std::string Text;  // the log as written, for the failure messages
};

TEST(CliSafety, EachPhotoIsFlushedThenRenamedAndThenItsFolderIsFlushedAsItsOwnCallsShow) {
    using Call = LoggedRun::Call;
    const auto isFlush = [](const Call& call) {
        return call.Name == "fsync" || call.Name == "fdatasync";
    };
    for (const auto& mode : StampingModes) {
        for (const char* placement : {"overwrite", "new-folder"}) {
            SCOPED_TRACE(ModeName(mode) + " " + placement);
            TempFolder temp;
            CopySharedPhoto(Sony, temp / "album" / "a.jpg");
            const fs::path out = temp / "out";
            const LoggedRun run(With(mode, {"--placement", placement, "--output", out.string(),
                                            (temp / "album").string()}),
                                temp.Path());
            ASSERT_EQ(run.ExitCode, 0) << run.Err;
            // Resolved as a descriptor's path is, through any link in the temporary folder's.
            const fs::path target =
                fs::canonical(placement == std::string("overwrite") ? temp / "album" / "a.jpg"
                                                                    : out / "album" / "a.jpg");
            const fs::path folder = target.parent_path();
            const size_t rename = run.Find([&](const Call& call) {
                return call.Name.starts_with("rename") && call.Paths.size() == 2 &&
                       call.Paths[0].filename().string().starts_with(".stampora-") &&
                       fs::weakly_canonical(call.Paths[1]) == target;
            });
            ASSERT_LT(rename, run.Calls.size()) << "no rename onto " << target << ":\n" << run.Text;
            // The data is flushed before the rename, through a descriptor of a file in the
            // target's folder; the folder itself after it.
            EXPECT_LT(run.Find([&](const Call& call) {
                return isFlush(call) && call.Paths[0].parent_path() == folder;
            }),
                      rename)
                << "the photo is not flushed before the rename:\n"
                << run.Text;
            EXPECT_LT(
                run.Find([&](const Call& call) { return isFlush(call) && call.Paths[0] == folder; },
                         rename + 1),
                run.Calls.size())
                << "the folder is not flushed after the rename:\n"
                << run.Text;
        }
    }
}

// 2001-02-03 04:05:06 UTC, the 15th of Bahman 1379: long before any run.
constexpr time_t LongAgo = 981173106;
const std::vector<int> LongAgoInJalali = {1379, 11, 15, 4, 5, 6};

// Sets the file's access time and keeps its modification time.
bool SetAccessTime(const fs::path& file, time_t when) {
    const timespec times[2] = {{.tv_sec = when, .tv_nsec = 0},
                               {.tv_sec = 0, .tv_nsec = UTIME_OMIT}};
    return utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

time_t AccessTime(const fs::path& file) {
    struct stat info {};
    return stat(file.c_str(), &info) == 0 ? info.st_atime : -1;
}

// Whether reading a file there moves an access time long past, as it does unless the file system
// is mounted noatime.
bool ReadingMovesAccessTime(const fs::path& folder) {
    const fs::path probe = folder / "probe";
    WriteBytes(probe, {1, 2, 3});
    if (!SetAccessTime(probe, LongAgo)) {
        return true;  // the test then fails on setting the photo's, and says why
    }
    ReadBytes(probe);
    return AccessTime(probe) != LongAgo;
}

std::vector<int> Numbers(const QJsonValue& value) {
    std::vector<int> numbers;
    for (const auto& item : value.toArray()) {
        numbers.push_back(item.toInt(-999));
    }
    return numbers;
}

// Reading a photo moves its access time to the moment of the run: its file times must be read
// before it is, or a photo stamped with its access time carries that moment.
TEST(CliSafety, APhotoStampedWithItsAccessTimeGetsTheTimeFromBeforeTheRunReadIt) {
    if (const TempFolder probe; !ReadingMovesAccessTime(probe.Path())) {
        GTEST_SKIP() << "reading a file in " << probe.Path().parent_path()
                     << " does not move its access time (mounted noatime?), so the order in "
                        "which the photo and its times are read cannot show; not checked";
    }
    for (const auto& mode : StampingModes) {
        SCOPED_TRACE(ModeName(mode));
        TempFolder temp;
        const fs::path photo = temp / "album" / "a.jpg";
        CopySharedPhoto("recurser/Landscape_1.jpg", photo);  // no date in its EXIF
        ASSERT_TRUE(SetAccessTime(photo, LongAgo)) << std::strerror(errno);
        const auto run = RunCli(With(mode, {"--json", "--fallback", "accessed", "--output",
                                            (temp / "out").string(), photo.string()}),
                                temp.Path(), "env TZ=UTC");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const auto object = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object();
        EXPECT_EQ(object.value("source").toString().toStdString(), "accessed") << run.Out;
        EXPECT_EQ(Numbers(object.value("date")), LongAgoInJalali) << run.Out;
    }
}

}  // namespace
}  // namespace stampora
