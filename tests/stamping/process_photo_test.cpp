/*
 * Runs the stamping of a photo on real files in a temporary folder and judges it by the outcome it
 * returns and by what is left on disk. Tests about the drawing stamp a flat synthetic picture,
 * decode the result and compare it with an unstamped picture, either as a box of changed pixels or
 * as the mean colour of the ink. Tests about failures look for words of the reason and for stray
 * or altered files. The last test plans a stamp without writing it.
 */
#include "stamping/process_photo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "stamping/codec/jpeg_decoder.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ListFiles;
using testing::ReadBytes;
using testing::SharedPhoto;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteFlatJpeg;

// Places the output next to the source, so a test needs no output folder and finds the result
// through Stamped(). The template keeps its default items; a test that needs other text clears it
// first.
StampSettings BesideSettings() {
    StampSettings settings;
    settings.Where = Placement::NearOrig;
    settings.Fallback = FallbackSource::TypedDate;
    settings.ColorRgb = 0xFF0000;
    return settings;
}

// Inclusive bounds that start inside out, so the first changed pixel sets all four through min and
// max. Right is enough to tell an empty box, as a pixel's column is never below 0.
struct PixelBox {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    bool Empty() const { return Right < 0; }
};

// The box of the pixels that differ by more than JPEG noise between two decoded photos.
PixelBox ChangedPixels(const fs::path& a, const fs::path& b) {
    // Both photos must have the same size and pixel layout, since the loops take their limits from
    // the first alone. The checks are EXPECT because gtest's ASSERT cannot be used in a function
    // that returns a value.
    DecodedPhoto first, second;
    EXPECT_TRUE(DecodeJpeg(ReadBytes(a), DecodeExtent::FullImage, first));
    EXPECT_TRUE(DecodeJpeg(ReadBytes(b), DecodeExtent::FullImage, second));
    PixelBox box;
    for (int y = 0; y < first.Height; ++y) {
        // Here x counts bytes, not pixels, so one channel that differs is enough to mark its
        // pixel: with 3 bytes per pixel, byte 241 belongs to pixel 80.
        for (int x = 0; x < first.Width * first.BytesPerPixel(); ++x) {
            if (std::abs(first.Row(y)[x] - second.Row(y)[x]) > 24) {
                const int px = x / first.BytesPerPixel();
                box = {std::min(box.Left, px), std::min(box.Top, y), std::max(box.Right, px),
                       std::max(box.Bottom, y)};
            }
        }
    }
    return box;
}

fs::path Stamped(const fs::path& source) {
    return fs::path(source.string() + ".Marked.jpg");
}

TEST(ProcessPhoto, DrawsTheLineRightToLeftFromTheBoxsLeftEdge) {
    TempFolder folder;
    const auto photo = folder / "flat.jpg";
    WriteFlatJpeg(photo, 800, 400, SyntheticKind::Rgb, 0x808080);
    const auto plain = folder / "plain.jpg";
    {
        // The reference is a run with an empty template, not the source, so that it has gone
        // through the same processing and the differences left are the ink. It is renamed because
        // the stamped runs below write to the same path.
        StampSettings blank = BesideSettings();
        ClearStampTemplate(blank.Template);
        ASSERT_TRUE(ProcessPhoto(photo, blank).Succeeded());
        fs::rename(Stamped(photo), plain);
    }
    struct Case {
        const char* note;
        std::u16string first;  // a Latin first item must not turn the line left-to-right
    };
    for (const Case& c : {Case{"Persian", u"\u0622\u0630\u0631"}, Case{"Latin first", u"Abc"}}) {
        StampSettings settings = BesideSettings();
        ClearStampTemplate(settings.Template);
        AppendStampItem(settings.Template, ikText, c.first);
        AppendStampItem(settings.Template, ikYear);
        settings.Edge = VerticalEdge::Top;
        // Margins are percentages of the picture: 25% of the height of 400 is 100, counted from
        // the top because of the edge set above, and 10% of the width of 800 is 80.
        settings.FromTopMarg = "25";   // y = 100
        settings.FromLeftMarg = "10";  // x = 80; size 2% of 800 = 16 pt = 21 px
        const auto outcome = ProcessPhoto(photo, settings);
        ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
        const auto box = ChangedPixels(plain, Stamped(photo));
        ASSERT_FALSE(box.Empty()) << c.note;
        EXPECT_GE(box.Left, 80 - 2) << c.note;
        EXPECT_LE(box.Left, 80 + 30) << c.note;  // the trailing space stands at the left
        // Bounds the far end too: a line laid out from some other place, such as the picture's
        // right edge, would reach past column 280.
        EXPECT_LT(box.Right, 80 + 200) << c.note;
        EXPECT_GE(box.Top, 100 - 2) << c.note;
        EXPECT_LE(box.Bottom, 100 + 40) << c.note;
    }
}

// The mean colour of the ink: the pixels that a stamp changed well beyond JPEG noise, on a photo
// of one flat colour.
std::array<int, 3> InkColour(const fs::path& flat, const fs::path& stamped) {
    DecodedPhoto source, result;
    EXPECT_TRUE(DecodeJpeg(ReadBytes(flat), DecodeExtent::FullImage, source));
    EXPECT_TRUE(DecodeJpeg(ReadBytes(stamped), DecodeExtent::FullImage, result));
    std::array<long, 3> sum = {};
    long count = 0;
    for (int y = 0; y < source.Height; ++y) {
        for (int x = 0; x < source.Width; ++x) {
            // The fixed step of 3 needs photos that decode to three bytes per pixel, which is why
            // the caller writes an RGB one.
            const uint8_t* before = source.Row(y) + x * 3;
            const uint8_t* after = result.Row(y) + x * 3;
            int change = 0;
            for (int k = 0; k < 3; ++k) {
                change += std::abs(before[k] - after[k]);
            }
            // The change is summed over the three channels, which leaves out faintly covered edge
            // pixels that would pull the mean towards the background. From 240, 240, 240 to the
            // blue 0, 64, 255 it is 240 + 176 + 15 = 431; a pixel a quarter covered changes by
            // about 108 and is skipped.
            if (change > 150) {
                for (int k = 0; k < 3; ++k) {
                    sum[k] += after[k];
                }
                ++count;
            }
        }
    }
    EXPECT_GT(count, 2000) << "too little ink to judge its colour";
    // The EXPECT above does not stop the function, so the count can still be 0 here and must not
    // become the divisor.
    const long n = std::max(count, 1L);
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
            static_cast<int>(sum[2] / n)};
}

// Red and blue stand in different orders in a colour setting, a QColor and the decoded pixels;
// the ink must keep the colour's hue in both modes.
TEST(ProcessPhoto, TheInkKeepsTheColoursHueInBothModes) {
    TempFolder folder;
    const auto photo = folder / "light.jpg";
    WriteFlatJpeg(photo, 800, 300, SyntheticKind::Rgb, 0xF0F0F0);
    // Swapped red and blue cannot pass the tolerance of 40: the orange 255, 128, 0 would come out
    // as 0, 128, 255, off by 255 in two channels.
    struct Case {
        const char* note;
        uint32_t colour;
        bool lossless;
        std::array<int, 3> ink;  // the mean ink, each channel within 40 of it
    };
    const Case cases[] = {
        {"default orange, encoded again", 0xFF8000, false, {255, 128, 0}},
        {"default orange, lossless", 0xFF8000, true, {255, 128, 0}},
        {"blue, encoded again", 0x0040FF, false, {0, 64, 255}},
        {"blue, lossless", 0x0040FF, true, {0, 64, 255}},
    };
    for (const auto& c : cases) {
        StampSettings settings = BesideSettings();
        settings.ColorRgb = c.colour;
        settings.Lossless = c.lossless;
        settings.AutoSizeAmount = std::string("8");  // thick strokes: their colour outlasts 4:2:0 chroma
        const auto outcome = ProcessPhoto(photo, settings);
        ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
        const auto ink = InkColour(photo, Stamped(photo));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(ink[k], c.ink[k], 40) << c.note << ": the ink is " << ink[0] << ", "
                                              << ink[1] << ", " << ink[2] << " (R, G, B)";
        }
    }
}

TEST(ProcessPhoto, AStampOutsideThePictureOrOfSizeZeroDrawsNothingAndSucceeds) {
    TempFolder folder;
    const auto photo = folder / "flat.jpg";
    WriteFlatJpeg(photo, 40, 40, SyntheticKind::Rgb, 0x808080);
    StampSettings blank = BesideSettings();
    ClearStampTemplate(blank.Template);
    ASSERT_TRUE(ProcessPhoto(photo, blank).Succeeded());
    // Kept as bytes because the stamps below must match it exactly: with nothing drawn, the same
    // photo has to give the same file, not just similar pixels.
    const auto plain = ReadBytes(Stamped(photo));

    StampSettings tiny = BesideSettings();  // 2% of 40 pixels is 0 points
    StampSettings below = BesideSettings();
    below.FromTopMarg = "0";  // from the bottom: the line starts under the picture
    // A fixed size of 12 makes the text large enough to draw, so this case tests the position
    // alone and not the zero size of the case before it.
    below.AutoSize = false;
    below.FontSize = 12;
    for (const auto& settings : {tiny, below}) {
        const auto outcome = ProcessPhoto(photo, settings);
        ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
        EXPECT_EQ(ReadBytes(Stamped(photo)), plain);
    }
}

TEST(ProcessPhoto, ABadPhotoFailsWithAReasonAndLeavesNothing) {
    TempFolder folder;
    const auto good = ReadBytes(SharedPhoto("drewnoakes/Sony DSC-HX5V (2).jpg"));
    WriteBytes(folder / "empty.jpg", {});
    WriteBytes(folder / "text.jpg", {'h', 'e', 'l', 'l', 'o'});
    // The first 300 bytes still begin like a JPEG, so this fails while its header is read, with a
    // different reason from text.jpg.
    WriteBytes(folder / "header-only.jpg", std::vector<uint8_t>(good.begin(), good.begin() + 300));
    auto corrupt = good;
    // Bytes 0 and 1, the start marker, are left alone so that the file is still taken for a JPEG
    // and fails on its structure.
    std::fill(corrupt.begin() + 2, corrupt.begin() + 40, uint8_t{0x00});  // no segment structure
    WriteBytes(folder / "corrupt.jpg", corrupt);
    fs::create_directory(folder / "folder.jpg");
    WriteBytes(folder / "huge.jpg", {});
    // 2 to the power of 41 bytes is 2 TiB, so the size has to be refused before an attempt to load
    // the file into memory.
    fs::resize_file(folder / "huge.jpg", std::uintmax_t{1} << 41);  // sparse: takes no disk
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so
    // the kind of file must be checked before it is opened.
    ASSERT_EQ(mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);      // must not stall the run

    struct Case {
        const char* name;
        const char* reasonWords;
    };
    const Case cases[] = {
        {"empty.jpg", "Empty input file"},
        {"text.jpg", "Not a JPEG file"},
        {"header-only.jpg", "not a readable JPEG"},
        {"corrupt.jpg", "not a readable JPEG"},
        {"missing.jpg", "No such file"},
        {"folder.jpg", "folder"},
        {"huge.jpg", "larger than any photo"},
        {"pipe.jpg", "not a regular file"},
    };
    // Taken after the bad files are made and before the first run, so the comparison at the end
    // also catches a partial or temporary output. The case missing.jpg is deliberately not among
    // them.
    const auto before = ListFiles(folder.Path());
    for (const auto& c : cases) {
        const auto outcome = ProcessPhoto(folder / c.name, BesideSettings());
        ASSERT_FALSE(outcome.Succeeded()) << c.name;
        EXPECT_NE(EnglishText(*outcome.Failure).find(c.reasonWords), std::string::npos)
            << c.name << ": " << EnglishText(*outcome.Failure);
    }
    EXPECT_EQ(ListFiles(folder.Path()), before);
}

TEST(ProcessPhoto, AMarginThatIsNotANumberFailsThePhoto) {
    TempFolder folder;
    WriteFlatJpeg(folder / "a.jpg", 64, 64, SyntheticKind::Rgb);
    StampSettings settings = BesideSettings();
    // Margins are held as text, so one that cannot be read has to fail the photo and not count as
    // 0. The reason must name which margin it was.
    settings.FromLeftMarg = "";
    const auto outcome = ProcessPhoto(folder / "a.jpg", settings);
    ASSERT_FALSE(outcome.Succeeded());
    EXPECT_NE(EnglishText(*outcome.Failure).find("horizontal margin"), std::string::npos);
    EXPECT_FALSE(fs::exists(Stamped(folder / "a.jpg")));
}

TEST(ProcessPhoto, APhotoWhoseDataEndsEarlyIsStampedWithAWarning) {
    TempFolder folder;
    auto bytes = ReadBytes(SharedPhoto("drewnoakes/Sony DSC-HX5V (2).jpg"));
    // Two thirds of the file keeps the header whole and cuts the picture data, which is damage the
    // decoder can get past, unlike the 300 bytes of header-only.jpg.
    bytes.resize(bytes.size() * 2 / 3);
    WriteBytes(folder / "cut.jpg", bytes);
    const auto outcome = ProcessPhoto(folder / "cut.jpg", BesideSettings());
    ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
    ASSERT_FALSE(outcome.Warnings.empty());
    EXPECT_EQ(outcome.Warnings.front().Kind, WarningKind::DamagedData);
    EXPECT_NE(outcome.Warnings.front().Detail.find("Premature end"), std::string::npos);
    // The output must be a complete JPEG that decodes in full, although its source was cut short.
    DecodedPhoto stamped;
    EXPECT_TRUE(
        DecodeJpeg(ReadBytes(Stamped(folder / "cut.jpg")), DecodeExtent::FullImage, stamped));
}

TEST(ProcessPhoto, WritesWhereThePlacementSays) {
    TempFolder folder;
    fs::create_directories(folder / "photos" / "2014");
    const auto source = folder / "photos" / "2014" / "IMG_1.jpg";
    const auto original = ReadBytes(SharedPhoto("drewnoakes/Sony DSC-HX5V (2).jpg"));
    WriteBytes(source, original);

    // The placement is left at its default, which the expected target shows to be the new path.
    // The three placements run in this order because OverWrite replaces the source that the other
    // two read and compare with.
    StampSettings settings;
    settings.OutputFolder = folder / "out";
    fs::create_directory(settings.OutputFolder);
    auto outcome = ProcessPhoto(source, settings);
    ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
    EXPECT_EQ(outcome.Target, folder / "out" / "2014" / "IMG_1.jpg");
    EXPECT_TRUE(fs::exists(outcome.Target));
    EXPECT_EQ(outcome.Date->Source, DateSource::DateTimeOriginal);

    settings.Where = Placement::NearOrig;
    outcome = ProcessPhoto(source, settings);
    ASSERT_TRUE(outcome.Succeeded());
    EXPECT_TRUE(fs::exists(Stamped(source)));
    EXPECT_EQ(ReadBytes(source), original);

    settings.Where = Placement::OverWrite;
    outcome = ProcessPhoto(source, settings);
    ASSERT_TRUE(outcome.Succeeded());
    EXPECT_NE(ReadBytes(source), original);
    EXPECT_EQ(outcome.Target, source);
    // The full listing also shows that the three runs left no temporary file behind in either
    // folder.
    const std::vector<std::string> expected = {"out/2014/IMG_1.jpg", "photos/2014/IMG_1.jpg",
                                               "photos/2014/IMG_1.jpg.Marked.jpg"};
    EXPECT_EQ(ListFiles(folder.Path()), expected);
}

TEST(ProcessPhoto, RefusesANewFolderPlacementThatWouldReplaceTheSource) {
    TempFolder folder;
    fs::create_directory(folder / "2014");
    const auto source = folder / "2014" / "IMG_1.jpg";
    WriteFlatJpeg(source, 64, 64, SyntheticKind::Rgb);
    const auto original = ReadBytes(source);
    StampSettings settings;
    settings.OutputFolder = folder.Path();  // Out/2014/IMG_1.jpg is the source itself
    const auto outcome = ProcessPhoto(source, settings);
    ASSERT_FALSE(outcome.Succeeded());
    EXPECT_NE(EnglishText(*outcome.Failure).find("would replace the source"), std::string::npos);
    // The refusal has to come before anything is written, so the source is compared byte for byte.
    EXPECT_EQ(ReadBytes(source), original);
}

TEST(ProcessPhoto, AnOutputFolderThatCannotBeMadeFailsThePhoto) {
    TempFolder folder;
    WriteFlatJpeg(folder / "a.jpg", 64, 64, SyntheticKind::Rgb);
    // A regular file stands where the output folder should be, so making a folder below it fails
    // whatever the user's rights; permission bits would not stop root.
    WriteBytes(folder / "not-a-folder", {1});
    StampSettings settings;
    settings.OutputFolder = folder / "not-a-folder";
    const auto outcome = ProcessPhoto(folder / "a.jpg", settings);
    ASSERT_FALSE(outcome.Succeeded());
    EXPECT_NE(EnglishText(*outcome.Failure).find("cannot create the folder"), std::string::npos)
        << EnglishText(*outcome.Failure);
}

TEST(PlanPhoto, FindsTheDateTextAndTargetWithoutWriting) {
    TempFolder folder;
    const auto source = folder / "a.jpg";
    WriteBytes(source, ReadBytes(SharedPhoto("drewnoakes/Canon EOS 450D.jpg")));
    PhotoStamper stamper(BesideSettings());
    const auto outcome = stamper.PlanPhoto(source);
    ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
    // The date is in the Persian calendar: 27 Farvardin 1387 is 15 April 2008.
    EXPECT_EQ(outcome.Date->Value, (StampDateTime{1387, 1, 27, 13, 11, 23}));
    // The minutes come before the hour in memory because the line is laid out right to left: 11
    // stands at the right and 13 at the left, so the time shows as 13 : 11. The seconds, 23, are
    // not in the text.
    EXPECT_EQ(outcome.Text, u"27 \u0641\u0631\u0648\u0631\u062F\u06CC\u0646 1387    11 : 13 ");
    EXPECT_EQ(outcome.Target, Stamped(source));
    // The source is still the only file, so planning left neither the target nor a temporary file.
    EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"a.jpg"});
}

}  // namespace
}  // namespace stampora
