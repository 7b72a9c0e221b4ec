// HEIC photos through stampora-cli, as a photographer with an iPhone meets them: found in a
// folder, dated from their EXIF, written as upright JPEGs that keep their metadata and colour
// profile, never written over, and refused with a reason when damaged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "heif/heif_boxes.h"
#include "heif/heif_fixtures.h"
#include "stamping/codec/jpeg_decoder.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::HeicRecipe;
using testing::MakeHeic;
using testing::TempFolder;

// The one value exiftool gives for a tag of the file.
std::string Tag(const fs::path& file, const std::string& tag) {
    auto result = testing::RunCommand("exiftool -s -s -s -n -" + tag + " " +
                                      testing::ShellQuote(file.string()));
    while (!result.Output.empty() && result.Output.back() == '\n') {
        result.Output.pop_back();
    }
    return result.Output;
}

// Red at the top left and blue elsewhere, as the fixture stands upright.
void ExpectUprightJpeg(const fs::path& file) {
    DecodedPhoto photo;
    const auto bytes = testing::ReadBytes(file);
    ASSERT_TRUE(DecodeJpeg(bytes, DecodeExtent::FullImage, photo)) << file;
    ASSERT_EQ(photo.Width, testing::UprightWidth);
    ASSERT_EQ(photo.Height, testing::UprightHeight);
    const auto at = [&](int x, int y) { return photo.Row(y) + 3 * x; };
    EXPECT_GT(at(8, 8)[0], 180) << "red top left";
    EXPECT_LT(at(8, 8)[2], 90);
    EXPECT_GT(at(56, 8)[2], 180) << "blue top right";
    EXPECT_GT(at(8, 40)[2], 180) << "blue bottom left";
}

class HeicRoad : public ::testing::Test {
  protected:
    testing::CliRun Run(const std::vector<std::string>& arguments) {
        return testing::RunCli(arguments, temp_.Path());
    }
    fs::path Heic(const std::string& name, const HeicRecipe& recipe) {
        const fs::path path = temp_ / "in" / name;
        fs::create_directories(path.parent_path());
        testing::WriteBytes(path, MakeHeic(Workshop(), recipe));
        return path;
    }
    // Where the fixtures are made.
    fs::path Workshop() {
        fs::create_directories(temp_ / "make");
        return temp_ / "make";
    }
    TempFolder temp_;
};

// A phone portrait (stored turned, with its HEIF rotation) comes out as an upright JPEG named
// NAME.jpg, dated from its EXIF, with Orientation 1, the size written, its colour profile and
// its make kept; the HEIC is left as it was.
TEST_F(HeicRoad, AHeicBecomesAnUprightJpegWithItsDateAndMetadata) {
    const fs::path icc = testing::SharedIccProfile(Workshop());
    const fs::path heic = Heic("IMG_0001.HEIC", {.Orientation = 6, .Xmp = true, .Icc = icc});
    const auto before = testing::ReadBytes(heic);
    const auto run = Run({"--json", "--output", (temp_ / "out").string(), heic.parent_path().string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("\"source\":\"DateTimeOriginal\",\"date\":[1402,2,16,7,8,9]"),
              std::string::npos)
        << run.Out;
    const fs::path out = temp_ / "out/in/IMG_0001.jpg";
    ExpectUprightJpeg(out);
    EXPECT_EQ(Tag(out, "Orientation"), "1");
    EXPECT_EQ(Tag(out, "DateTimeOriginal"), testing::FixtureCaptureDate);
    EXPECT_EQ(Tag(out, "ProfileDescription"), Tag(icc, "ProfileDescription"));
    EXPECT_EQ(Tag(out, "XMP-dc:Title"), "Fixture");
    EXPECT_EQ(testing::ReadBytes(heic), before);
}

// Over a HEIC the JPEG goes beside it, under the next free name where an iPhone's own export
// has the name, with a warning; beside, NAME.Marked.jpg; the lossless box encodes it with a
// warning, never a failure.
TEST_F(HeicRoad, TheHeicIsNeverWrittenOver) {
    const fs::path heic = Heic("IMG_0002.heic", {});
    testing::WriteFlatJpeg(heic.parent_path() / "IMG_0002.JPG", 16, 16, testing::SyntheticKind::Rgb);
    const auto export_ = testing::ReadBytes(heic.parent_path() / "IMG_0002.JPG");
    const auto before = testing::ReadBytes(heic);
    struct Case {
        std::vector<std::string> options;
        const char* written;
        const char* warning;
    };
    const Case cases[] = {
        {{"--placement", "overwrite", "--lossless"}, "IMG_0002 (2).jpg",
         "the original is kept as it was"},
        {{"--placement", "beside", "--lossless"}, "IMG_0002.Marked.jpg",
         "it cannot be stamped losslessly: it is not a JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        auto arguments = c.options;
        arguments.push_back(heic.string());
        const auto run = Run(arguments);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_NE(run.Err.find(c.warning), std::string::npos) << run.Err;
        ExpectUprightJpeg(heic.parent_path() / c.written);
    }
    EXPECT_EQ(testing::ReadBytes(heic), before);
    EXPECT_EQ(testing::ReadBytes(heic.parent_path() / "IMG_0002.JPG"), export_);
}

// A damaged HEIC, and one that claims more pixels than any photo, fail with a reason that names
// the format, and nothing is written for them.
TEST_F(HeicRoad, ADamagedHeicFailsWithAReasonAndLeavesNothing) {
    auto whole = MakeHeic(Workshop(), {});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"cut.heic", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2),
         "not a readable HEIF photo"},
        {"huge.heic", testing::ClaimSize(whole, 20000, 15000), "more than can be stamped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = temp_ / "bad" / c.name;
        fs::create_directories(file.parent_path());
        testing::WriteBytes(file, c.bytes);
        const auto run = Run({"--output", (temp_ / "out").string(), file.string()});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find(c.reason), std::string::npos) << run.Err;
    }
    EXPECT_FALSE(fs::exists(temp_ / "out/bad"));
}

// An HDR photo (PQ or HLG) is stamped, with the warning that its colours may look flat; one of
// an ordinary transfer gets none.
TEST_F(HeicRoad, AnHdrPhotoIsStampedWithAWarning) {
    const auto plain = MakeHeic(Workshop(), {});
    for (const uint16_t transfer : {16, 18, 13}) {
        SCOPED_TRACE(transfer);
        const fs::path file = temp_ / ("hdr-" + std::to_string(transfer) + ".heic");
        testing::WriteBytes(file, testing::AddPrimaryProperties(
                                      plain, {testing::NclxProperty(transfer)}));
        const auto run = Run({"--json", "--output", (temp_ / "out").string(), file.string()});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        const bool warned = run.Out.find("its colours may look flat") != std::string::npos;
        EXPECT_EQ(warned, transfer != 13) << run.Out;
    }
}

// The preview draws a HEIC upright, as the run would.
TEST_F(HeicRoad, APreviewOfAHeicIsDrawn) {
    const fs::path heic = Heic("IMG_0003.HEIC", {.Orientation = 8});
    const fs::path png = temp_ / "preview.png";
    const auto run = Run({"--preview", png.string(), heic.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Tag(png, "ImageSize"), "64 48");
}

}  // namespace
}  // namespace stampora
