// stampora-cli's lossless stamps, their undoing, and an interrupted overwrite run started again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::Pixels;
using testing::ReadBytes;
using testing::SharedPhoto;
using testing::TempFolder;
using testing::WriteBytes;

// The index of a photo here is the number in its copy's name, so Photos[0] becomes p0.jpg. The
// counts the tests expect in the printed summary follow from the three entries.
const char* const Photos[] = {"drewnoakes/Sony DSC-HX5V (2).jpg", "recurser/Landscape_1.jpg",
                              "drewnoakes/Samsung GT-I9000 (Galaxy S).jpg"};

// The tests overwrite photos in place, so each one works on fresh copies in a temporary folder of
// its own and leaves the shared photos as they were.
class CliLossless : public ::testing::Test {
  protected:
    CliLossless() {
        fs::create_directory(Folder());
        for (size_t i = 0; i < std::size(Photos); ++i) {
            WriteBytes(Photo(i), ReadBytes(SharedPhoto(Photos[i])));
        }
    }

    fs::path Folder() const { return temp_ / "album"; }
    // The name matters beyond the fixture: p0.jpg is looked for in an error message.
    fs::path Photo(size_t i) const {
        std::string name = "p";
        name += std::to_string(i);
        return Folder() / (name + ".jpg");
    }

    CliRun Cli(const std::vector<std::string>& arguments) {
        return testing::RunCli(arguments, temp_.Path());
    }

    TempFolder temp_;
};

TEST_F(CliLossless, AnInterruptedOverwriteRunStartedAgainStampsEachPhotoOnce) {
    // The pixels are read before the first run, because overwriting leaves no unstamped copy on
    // disk to compare with later.
    std::vector<std::string> originals;
    for (size_t i = 0; i < std::size(Photos); ++i) {
        originals.push_back(Pixels(Photo(i)));
    }
    // The first run stopped after its first photo.
    auto run = Cli({"--lossless", "--placement", "overwrite", Photo(0).string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;

    // The folder's walk passes over the photo stamped already; named by itself, it is refused.
    run = Cli({"--lossless", "--placement", "overwrite", Folder().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // Three photos lie in the folder and p0.jpg is stamped already, so 3 - 1 = 2 are stamped now.
    // Passing one over is not a failure, hence the exit code 0 above.
    EXPECT_NE(run.Out.find("Stamped 2 photos, 0 failed."), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Passed over 1 photo that carries a stamp already"), std::string::npos)
        << run.Out;
    run = Cli({"--lossless", "--placement", "overwrite", Photo(0).string()});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find("p0.jpg: it is already stamped"), std::string::npos) << run.Err;

    // Each photo carries one stamp: taking it off once gives the original back.
    run = Cli({"--unstamp", "--placement", "overwrite", Folder().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // Had the second run stamped p0.jpg again, taking one stamp off would leave the other, and its
    // pixels would differ from the original's.
    for (size_t i = 0; i < std::size(Photos); ++i) {
        EXPECT_EQ(Pixels(Photo(i)), originals[i]) << Photos[i];
    }
    // Photo 1 was given back its original pixels just above, so there is nothing left to take off,
    // and this is reported as a failure rather than passed over.
    run = Cli({"--unstamp", "--placement", "overwrite", Photo(1).string()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("carries no stamp"), std::string::npos) << run.Err;
}

TEST_F(CliLossless, RestampPutsANewStampInPlaceOfTheOld) {
    const auto original = Pixels(Photo(0));
    const std::string photo = Photo(0).string();
    ASSERT_EQ(Cli({"--lossless", "--placement", "overwrite", photo}).ExitCode, 0);
    // The first stamp's pixels are kept so that the restamped photo can be told apart from a photo
    // the second run left alone.
    const auto once = Pixels(Photo(0));

    // A dry run refuses a stamped photo as a real run does, so its exit code foretells the real
    // one.
    auto run = Cli({"--dry-run", "--lossless", photo});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("already stamped"), std::string::npos) << run.Out << run.Err;

    // Template 2 leaves out the time that the default template shows, so the new stamp must look
    // different from the old.
    run = Cli({"--lossless", "--restamp", "--template", "2", "--placement", "overwrite", photo});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const auto twice = Pixels(Photo(0));
    EXPECT_NE(twice, once);
    ASSERT_EQ(Cli({"--unstamp", "--placement", "overwrite", photo}).ExitCode, 0);
    // One --unstamp is enough to reach the original, which shows that the new stamp replaced the
    // old one and was not laid over it.
    EXPECT_EQ(Pixels(Photo(0)), original);
}

TEST_F(CliLossless, UnstampWritesWhereThePlacementSays) {
    ASSERT_EQ(Cli({"--lossless", "--placement", "beside", Photo(2).string()}).ExitCode, 0);
    // Placing beside adds to the whole file name, extension included: p2.jpg gives
    // p2.jpg.Marked.jpg. The original stays as it was and serves as the reference below.
    const fs::path stamped = Photo(2).string() + ".Marked.jpg";
    const auto out = temp_ / "out";
    const auto run = Cli({"--unstamp", "--output", out.string(), stamped.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // The result keeps the name of its source's folder under the output folder, here
    // out/album/p2.jpg.Marked.jpg.
    EXPECT_EQ(Pixels(out / "album" / stamped.filename()), Pixels(Photo(2)));
}

// Each JSON line says which way the photo was stamped, or would be in a dry run: spliced, its
// blocks read and written again, or encoded again.
TEST_F(CliLossless, EachJsonLineSaysHowThePhotoIsStamped) {
    const auto album = temp_ / "kinds";
    fs::create_directory(album);
    WriteBytes(album / "baseline.jpg", ReadBytes(SharedPhoto("drewnoakes/Canon EOS 450D.jpg")));
    WriteBytes(album / "progressive.jpg",
               ReadBytes(SharedPhoto("drewnoakes/Panasonic DMC-LC70 (Lumix).jpg")));
    WriteBytes(album / "cmyk.jpg", ReadBytes(SharedPhoto("drewnoakes/Multiple ICC segments.jpg")));
    // Huffman tables optimized for the photo: spliced all the same.
    WriteBytes(album / "optimized.jpg", ReadBytes(SharedPhoto("recurser/Landscape_1.jpg")));
    const auto methods = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--json", album.string()});
        const auto run = Cli(arguments);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        std::string all;
        for (const auto& line : testing::Lines(run.Out)) {
            const auto name = line.find("\"path\":");
            const auto method = line.find("\"method\":\"");
            all += fs::path(line.substr(name + 8, line.find('"', name + 8) - name - 8))
                       .filename()
                       .string();
            all += '=' + line.substr(method + 10, line.find('"', method + 10) - method - 10) + ' ';
        }
        return all;
    };
    EXPECT_EQ(methods({"--dry-run", "--lossless"}),
              "baseline.jpg=splice cmyk.jpg=reencode optimized.jpg=splice "
              "progressive.jpg=transcode ");
    EXPECT_EQ(methods({"--dry-run", "--lossless", "--no-splice"}),
              "baseline.jpg=transcode cmyk.jpg=reencode optimized.jpg=transcode "
              "progressive.jpg=transcode ");
    EXPECT_EQ(methods({"--dry-run"}),
              "baseline.jpg=reencode cmyk.jpg=reencode optimized.jpg=reencode "
              "progressive.jpg=reencode ");
    EXPECT_EQ(testing::ListFiles(album).size(), 4u);  // a dry run writes nothing
    EXPECT_EQ(methods({"--lossless", "--placement", "beside"}),
              "baseline.jpg=splice cmyk.jpg=reencode optimized.jpg=splice "
              "progressive.jpg=transcode ");
}

// A header libjpeg warns about (JFIF 2.01, a revision it does not know) is no header the splice
// may code new blocks for: the transcode serves the photo, with the same blocks as --no-splice,
// and the warning is listed once although both the header's reading and the transcode's met it.
TEST_F(CliLossless, AHeaderLibjpegWarnsAboutGoesToTheTranscodeAndIsListedOnce) {
    // The header is patched at fixed offsets further down, so the test makes a file with cjpeg,
    // which puts a JFIF header right after the start of the image.
    const auto made = temp_ / "made.jpg";
    ASSERT_EQ(testing::RunCommand("convert " + testing::ShellQuote(Photo(1).string()) +
                                  " -resize 400x ppm:- | cjpeg -quality 90 > " +
                                  testing::ShellQuote(made.string()))
                  .ExitCode,
              0);
    auto bytes = ReadBytes(made);
    // SOI, then APP0: its length, "JFIF\0", the major and minor version.
    ASSERT_GT(bytes.size(), 13u);
    // Bytes 0 to 5 are the two markers and the length, so the name fills 6 to 10 and the version
    // follows at 11 and 12. The explicit 5 keeps the closing NUL in the comparison.
    ASSERT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 11), std::string("JFIF\0", 5));
    bytes[11] = 2;
    bytes[12] = 1;
    const auto source = temp_ / "jfif201.jpg";
    WriteBytes(source, bytes);

    // Stamps a fresh copy of the patched bytes and gives back its JSON line. The checks are
    // EXPECTs because a gtest ASSERT returns no value and cannot stand in a lambda that returns a
    // string.
    const auto stamp = [&](const std::string& name, std::vector<std::string> options) {
        options.insert(options.end(), {"--json", "--placement", "overwrite"});
        const auto target = temp_ / name;
        WriteBytes(target, bytes);
        options.push_back(target.string());
        const auto run = Cli(options);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        const auto lines = testing::Lines(run.Out);
        EXPECT_EQ(lines.size(), 1u) << run.Out;
        return lines.empty() ? std::string() : lines.front();
    };
    const std::string line = stamp("spliceable.jpg", {"--lossless"});
    EXPECT_NE(line.find("\"method\":\"transcode\""), std::string::npos) << line;
    const std::string warning = "unknown JFIF revision number 2.01";
    const auto first = line.find(warning);
    // This has to stop the test on failure: the next search starts at first + 1, which means
    // nothing if the warning was not found.
    ASSERT_NE(first, std::string::npos) << line;
    EXPECT_EQ(line.find(warning, first + 1), std::string::npos) << line;

    stamp("transcoded.jpg", {"--lossless", "--no-splice"});
    // Both files began as the same bytes, so equal pixels mean that the fallback and the explicit
    // --no-splice gave the same picture.
    EXPECT_EQ(Pixels(temp_ / "spliceable.jpg"), Pixels(temp_ / "transcoded.jpg"));
}

}  // namespace
}  // namespace stampora
