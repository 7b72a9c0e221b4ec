// Files made to hurt a JPEG reader, and names and lists made to hurt a walk, through the real
// binary in each mode: each photo gives a clear error of its own, or a stamped photo with a
// warning where libjpeg can read it, and the run goes on to the next. Never a crash or a hang.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/hostile_files.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using namespace testing;

const std::string Sony = "drewnoakes/Sony DSC-HX5V (2).jpg";

// What one photo comes to: stamped, stamped with a warning, or an error; with a part of the
// message that says why.
struct Outcome {
    enum { Stamped, Warned, Failed } Kind;
    std::string Says;
};
const Outcome Stamped{Outcome::Stamped, ""};
Outcome Warned(std::string says) {
    return {Outcome::Warned, std::move(says)};
}
Outcome Failed(std::string says) {
    return {Outcome::Failed, std::move(says)};
}

struct Mode {
    const char* name;
    std::vector<std::string> options;
};
const Mode Modes[] = {
    // With --restamp a record is read, not only noticed.
    {"default", {"--restamp"}},
    {"lossless", {"--lossless", "--restamp"}},
    {"unstamp", {"--unstamp"}},
};

struct Case {
    std::string file;           // under the list's folders
    Outcome outcome[3];         // by mode, as above
    std::string target = file;  // under the output folder
};

// A name as the report prints it: a newline in it is written \n, so that it stays on its line.
std::string WithEscapedNewlines(std::string text) {
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
        text.replace(at, 1, "\\n");
    }
    return text;
}

TEST(CliHostileInput, EachHostilePhotoGetsItsOwnClearOutcomeInEveryMode) {
    TempFolder temp;
    const fs::path sources = temp / "in";
    const fs::path hostile = sources / "hostile";
    const fs::path names = sources / "names";
    WriteHostileFiles(hostile);
    for (const char* name : {"new\nline.jpg", "عکس ۱.jpg", "📷 photo.jpg", "x.jpg/inside.jpg"}) {
        CopySharedPhoto(Sony, names / name);
    }
    fs::create_symlink("nowhere.jpg", names / "gone.jpg");

    const Outcome noStamp = Failed("it carries no stamp that can be taken off");
    const Outcome tooLarge = Failed("the photo claims 65500 x 65500 pixels");
    const Outcome twelveBit =
        Failed("not a readable JPEG photo: Unsupported JPEG data precision 12");
    const Outcome reencoded = Warned(
        "stamped by encoding the whole photo again: it cannot be stamped losslessly: it is "
        "arithmetic-coded");
    const Outcome forged =
        Failed("its stamp record is damaged: its rectangle lies outside the photo");
    const Outcome truncated = Failed("its stamp record is damaged: parts are missing");
    const Outcome garbage = Failed("its stamp record is damaged: its blocks cannot be read whole");
    const Outcome damaged = Warned("Corrupt JPEG data: 73 extraneous bytes before marker 0xda");
    const Outcome outOfRange = Warned(
        "stamped by encoding the whole photo again: it cannot be stamped losslessly: it is "
        "damaged: some of its coefficients are out of range");
    const Outcome zeroInTable = Warned(
        "stamped by encoding the whole photo again: it cannot be stamped losslessly: it is "
        "damaged: a quantization table holds a zero");
    const std::vector<Case> cases = {
        {"hostile/huge-dimensions.jpg", {tooLarge, tooLarge, tooLarge}},
        {"hostile/exif-outside.jpg", {Stamped, Stamped, noStamp}},
        {"hostile/exif-loop.jpg", {Stamped, Stamped, noStamp}},
        {"hostile/app-chain.jpg", {Stamped, Stamped, noStamp}},
        {"hostile/arithmetic.jpg", {Stamped, reencoded, noStamp}},
        {"hostile/twelve-bit.jpg", {twelveBit, twelveBit, twelveBit}},
        {"hostile/forged-record.jpg", {forged, forged, forged}},
        {"hostile/truncated-record.jpg", {truncated, truncated, truncated}},
        {"hostile/garbage-record.jpg", {garbage, garbage, garbage}},
        {"hostile/out-of-range.jpg", {damaged, outOfRange, noStamp}},
        {"hostile/zero-quantization.jpg", {Stamped, zeroInTable, noStamp}},
        {"names/new\nline.jpg", {Stamped, Stamped, noStamp}},
        {"names/عکس ۱.jpg", {Stamped, Stamped, noStamp}},
        {"names/📷 photo.jpg", {Stamped, Stamped, noStamp}},
        // Named in the list, the folder is an item of its own, with a folder of its own.
        {"names/x.jpg/inside.jpg", {Stamped, Stamped, noStamp}, "x.jpg/inside.jpg"},
    };
    // A folder named x.jpg is a folder: walked when named, passed over inside another folder.
    // A missing path and a link to nothing are errors of their own.
    const fs::path list = temp / "list.txt";
    std::ofstream(list) << "\n"
                        << hostile.string() << "\n\n"
                        << names.string() << "\n   \n"
                        << (names / "x.jpg").string() << "\n"
                        << (sources / "missing.jpg").string() << "\n\n";
    const std::vector<std::string> problems = {
        (names / "gone.jpg").string() + ": a link to something that is not there",
        (sources / "missing.jpg").string() + ": no such file or folder",
    };
    const auto before = SnapshotFiles(sources);

    for (size_t m = 0; m < std::size(Modes); ++m) {
        const Mode& mode = Modes[m];
        SCOPED_TRACE(mode.name);
        const fs::path out = temp / (std::string("out-") + mode.name);
        auto arguments = mode.options;
        arguments.insert(arguments.end(),
                         {"--output", out.string(), "--files-from", list.string()});
        const auto run = RunCli(arguments, temp.Path());

        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        size_t stamped = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            const Outcome& expected = c.outcome[m];
            const std::string shown = WithEscapedNewlines((sources / c.file).string());
            const fs::path target = out / c.target;
            switch (expected.Kind) {
                case Outcome::Failed:
                    EXPECT_TRUE(
                        HasLineStartingWith(run.Err, "error: " + shown + ": " + expected.Says))
                        << run.Err;
                    EXPECT_FALSE(fs::exists(target));
                    break;
                case Outcome::Warned:
                    EXPECT_TRUE(
                        HasLineStartingWith(run.Err, "warning: " + shown + ": " + expected.Says))
                        << run.Err;
                    [[fallthrough]];
                case Outcome::Stamped:
                    ++stamped;
                    EXPECT_TRUE(DecodesCleanly(target));
                    break;
            }
        }
        for (const auto& problem : problems) {
            EXPECT_TRUE(HasLineStartingWith(run.Err, "error: " + problem)) << run.Err;
        }
        const std::string verb = m == 2 ? "Unstamped " : "Stamped ";
        EXPECT_TRUE(HasLineStartingWith(
            run.Out, verb + std::to_string(stamped) + " photos, " +
                         std::to_string(cases.size() - stamped + problems.size()) + " failed."))
            << run.Out;
        EXPECT_FALSE(ContainsTemporary(temp.Path()));
        EXPECT_EQ(SnapshotFiles(sources), before);
    }
}

}  // namespace
}  // namespace stampora
