// Faults of the system around a run, through the real binary in both modes: each photo they hit
// fails with a clear error of its own, its source keeps every byte, no temporary file is left,
// and the run goes on with the next photo.

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using namespace testing;

const std::string Sony = "drewnoakes/Sony DSC-HX5V (2).jpg";               // 730x547, 232 KB
const std::string Samsung = "drewnoakes/Samsung GT-I9000 (Galaxy S).jpg";  // 640x480

class CliFaults : public ::testing::Test {
  protected:
    CliFaults() {
        CopySharedPhoto(Sony, Album() / "a.jpg");
        CopySharedPhoto(Samsung, Album() / "b.jpg");
    }

    fs::path Album() const { return temp_ / "album"; }

    // Permissions do not stop root: as root, the binary runs as nobody, over folders handed to
    // nobody, in a temporary folder nobody can reach.
    CliRun Run(const std::vector<std::string>& arguments) {
        std::string launcher;
        if (geteuid() == 0) {
            RunCommand("chown -R 65534:65534 " + ShellQuote(temp_.Path().string()));
            launcher = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        }
        return RunCli(arguments, temp_.Path(), launcher);
    }

    // The error lines of the run, each naming its photo, and each source as it was.
    void ExpectEachFailed(const CliRun& run, const std::vector<std::string>& photos,
                          const std::string& says) {
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        for (const auto& photo : photos) {
            EXPECT_TRUE(
                HasLineStartingWith(run.Err, "error: " + (Album() / photo).string() + ": " + says))
                << photo << " in:\n"
                << run.Err;
        }
        EXPECT_FALSE(ContainsTemporary(temp_.Path()));
    }

    TempFolder temp_{TempFolder::Reach::EveryUser};
};

TEST_F(CliFaults, AReadOnlyOutputFolderFailsEachPhotoAndTouchesNothing) {
    const fs::path out = temp_ / "out";
    fs::create_directory(out);
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const auto before = SnapshotFiles(Album());
    for (const auto& mode : StampingModes) {
        SCOPED_TRACE(ModeName(mode));
        const auto run = Run(With(mode, {"--output", out.string(), Album().string()}));
        ExpectEachFailed(
            run, {"a.jpg", "b.jpg"},
            "cannot create the folder " + (out / "album").string() + ": Permission denied");
        EXPECT_TRUE(HasLineStartingWith(run.Out, "Stamped 0 photos, 2 failed.")) << run.Out;
        EXPECT_EQ(SnapshotFiles(Album()), before);
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST_F(CliFaults, AnOutputFolderThatIsAFileFailsEachPhotoAndStaysAsItWas) {
    const fs::path out = temp_ / "out";
    WriteBytes(out, {'k', 'e', 'e', 'p'});
    const auto before = SnapshotFiles(Album());
    for (const auto& mode : StampingModes) {
        SCOPED_TRACE(ModeName(mode));
        const auto run = Run(With(mode, {"--output", out.string(), Album().string()}));
        ExpectEachFailed(run, {"a.jpg", "b.jpg"},
                         "cannot create the folder " + (out / "album").string() + ": ");
        EXPECT_EQ(SnapshotFiles(Album()), before);
        EXPECT_EQ(ReadBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    }
}

TEST_F(CliFaults, AnUnreadableSourceFailsAndTheNextPhotoIsStamped) {
    const fs::path out = temp_ / "out";
    const auto before = SnapshotFiles(Album());
    fs::permissions(Album() / "a.jpg", fs::perms::none);
    for (const auto& mode : StampingModes) {
        SCOPED_TRACE(ModeName(mode));
        const auto run = Run(With(mode, {"--output", out.string(), Album().string()}));
        ExpectEachFailed(run, {"a.jpg"}, "cannot read the file: Permission denied");
        EXPECT_TRUE(HasLineStartingWith(run.Out, "Stamped 1 photo, 1 failed.")) << run.Out;
        EXPECT_TRUE(DecodesCleanly(out / "album" / "b.jpg"));
        EXPECT_FALSE(fs::exists(out / "album" / "a.jpg"));
    }
    fs::permissions(Album() / "a.jpg", fs::perms::owner_read);
    EXPECT_EQ(SnapshotFiles(Album()), before);
}

// A small tmpfs, mounted for the test, filled but for a little room.
class FullDisk {
  public:
    explicit FullDisk(const fs::path& mountPoint) : mountPoint_(mountPoint) {
        fs::create_directories(mountPoint);
        mounted_ = mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=4m") == 0;
    }
    ~FullDisk() {
        if (mounted_) {
            umount2(mountPoint_.c_str(), MNT_DETACH);
        }
    }
    bool Mounted() const { return mounted_; }

    // Leaves the given room free, taken up by a file of its own.
    void LeaveFree(uint64_t bytes) const {
        struct statvfs info {};
        statvfs(mountPoint_.c_str(), &info);
        const uint64_t available = uint64_t{info.f_bavail} * info.f_frsize;
        WriteBytes(mountPoint_ / "filler", std::vector<uint8_t>(available - bytes, 0));
    }

  private:
    fs::path mountPoint_;
    bool mounted_ = false;
};

TEST_F(CliFaults, AFullDiskFailsThePhotoThatDoesNotFitAndTheNextOneIsStamped) {
    FullDisk disk(temp_ / "disk");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "a small tmpfs could not be mounted here (that needs root and the right "
                        "to mount); the full-disk case was not run";
    }
    // A photo too large for the room left, then one small enough: overwritten on the full disk,
    // and written into it from elsewhere.
    const fs::path onDisk = temp_ / "disk" / "album";
    const fs::path elsewhere = temp_ / "elsewhere" / "album";
    const fs::path out = temp_ / "disk" / "out";
    for (const auto& mode : StampingModes) {
        SCOPED_TRACE(ModeName(mode));
        for (const auto& folder : {onDisk, elsewhere}) {
            fs::remove_all(folder);
            CopySharedPhoto(Sony, folder / "a.jpg");
            WriteFlatJpeg(folder / "b.jpg", 64, 48, SyntheticKind::Rgb);
        }
        const auto big = ReadBytes(onDisk / "a.jpg");
        const auto sources = SnapshotFiles(elsewhere);
        // One job: a second photo written while the first one's partial file fills the disk
        // would fail too.
        const std::vector<std::vector<std::string>> runs = {
            {"--jobs", "1", "--placement", "overwrite", onDisk.string()},
            {"--jobs", "1", "--output", out.string(), elsewhere.string()},
        };
        for (const auto& arguments : runs) {
            fs::remove_all(out);
            fs::remove(temp_ / "disk" / "filler");
            disk.LeaveFree(64 * 1024);
            const auto run = RunCli(With(mode, arguments), temp_.Path());
            const fs::path a = arguments.back() / fs::path("a.jpg");
            const fs::path target =
                arguments.back() == onDisk.string() ? a : out / "album" / "a.jpg";
            EXPECT_EQ(run.ExitCode, 1) << run.Err;
            EXPECT_TRUE(HasLineStartingWith(run.Err, "error: " + a.string() + ": cannot write " +
                                                         target.string() + ": the disk is full"))
                << run.Err;
            EXPECT_TRUE(HasLineStartingWith(run.Out, "Stamped 1 photo, 1 failed.")) << run.Out;
            EXPECT_FALSE(ContainsTemporary(temp_ / "disk"));
        }
        EXPECT_EQ(ReadBytes(onDisk / "a.jpg"), big);
        EXPECT_EQ(SnapshotFiles(elsewhere), sources);
        EXPECT_TRUE(DecodesCleanly(out / "album" / "b.jpg"));
    }
}

// Several runs write the same photos into one output folder at once: each photo comes out whole,
// from one run or another, and nothing else is left there.
TEST_F(CliFaults, RunsWritingIntoTheSameOutputFolderAtOnceLeaveEachPhotoWhole) {
    for (int i = 0; i < 6; ++i) {
        CopySharedPhoto(i % 2 == 0 ? Sony : Samsung, Album() / ("c" + std::to_string(i) + ".jpg"));
    }
    const auto before = SnapshotFiles(Album());
    const fs::path out = temp_ / "out";
    std::string command;
    for (int i = 0; i < 4; ++i) {
        const auto& mode = StampingModes[static_cast<size_t>(i % 2)];
        command += "( " + CliCommand(With(mode, {"--output", out.string(), Album().string()})) +
                   " >/dev/null 2>&1; echo $? ) & ";
    }
    command += "wait";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto codes = RunCommand(command).Output;
        EXPECT_EQ(codes, "0\n0\n0\n0\n");
        const auto written = ListFiles(out);
        ASSERT_EQ(written.size(), before.size());
        for (const auto& file : written) {
            EXPECT_TRUE(DecodesCleanly(out / file)) << file;
        }
        EXPECT_EQ(SnapshotFiles(Album()), before);
    }
}

}  // namespace
}  // namespace stampora
