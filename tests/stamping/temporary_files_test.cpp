#include "stamping/output/temporary_files.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ListFiles;
using testing::TempFolder;

// A process's start in clock ticks after the boot, as /proc tells it.
std::string StartOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int number = 3; number <= 22; ++number) {
        fields >> field;
    }
    return field;
}

// The id and start of a process that has ended.
std::pair<pid_t, std::string> EndedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    const std::string start = StartOf(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return {child, start};
}

std::string Name(pid_t pid, const std::string& rest) {
    return ".stampora-" + std::to_string(pid) + "-" + rest + ".tmp";
}

TEST(RemoveStaleTemporaries, RemovesOnlyTheFilesOfProcessesThatHaveEnded) {
    TempFolder folder;
    const auto [ended, endedStart] = EndedProcess();
    const std::string ownStart = StartOf(getpid());
    const std::string running = TemporaryNameFor(folder / "photo.jpg").filename().string();
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {running, false},                                   // this process, writing
        {Name(getpid(), ownStart + "-7-123"), false},       // the same, another photo
        {Name(ended, endedStart + "-1-42"), true},          // killed in the middle of a write
        {Name(getpid(), "1" + ownStart + "-1-42"), true},   // an earlier process of the same id
        {Name(ended, "3-42"), true},                        // an earlier version's name
        {Name(getpid(), "3-42"), false},                    // the same, its id still running
        {".stampora-notes.tmp", false},                     // not one of ours
        {".stampora-1-2.tmp", false},
        {Name(ended, endedStart + "-1-42") + ".jpg", false},
        {"photo.jpg", false},
    };
    for (const auto& c : cases) {
        std::ofstream(folder / c.name) << "part of a photo";
    }
    fs::create_directory(folder / Name(ended, endedStart + "-2-42"));  // a folder: left alone

    EXPECT_EQ(RemoveStaleTemporaries(folder.Path()), 3u);
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(folder / Name(ended, endedStart + "-2-42")));
}

TEST(TemporarySweep, SweepsEachFolderOnce) {
    TempFolder folder;
    const auto [ended, start] = EndedProcess();
    const auto stale = folder / Name(ended, start + "-1-1");
    std::ofstream(stale) << "x";
    TemporarySweep sweep;
    sweep.Once(folder.Path());
    EXPECT_FALSE(fs::exists(stale));
    std::ofstream(stale) << "x";
    sweep.Once(folder.Path());
    EXPECT_TRUE(fs::exists(stale));
}

}  // namespace
}  // namespace stampora
