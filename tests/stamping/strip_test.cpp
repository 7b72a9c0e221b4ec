// The stamp on a band added under the picture: the band under the picture as a viewer shows it,
// the stamp on it, the picture kept (block for block when lossless), the EXIF dimensions, and
// the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "jpeg_inspection.h"
#include "stamping/codec/jpeg_decoder.h"
#include "stamping/lossless/stamp_record.h"
#include "stamping/process_photo.h"
#include "support/shown_picture.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::AsShown;
using testing::ReadBytes;
using testing::RunCommand;
using testing::SharedPhoto;
using testing::ShellQuote;
using testing::Shown;
using testing::TempFolder;
using testing::WriteBytes;

std::string ExifDimensions(const fs::path& photo) {
    return RunCommand("exiftool -s3 -n -ExifIFD:ExifImageWidth -ExifIFD:ExifImageHeight " +
                      ShellQuote(photo.string()))
        .Output;
}

StampSettings StripSettings(bool lossless) {
    StampSettings settings;
    settings.Where = Placement::NearOrig;
    settings.Fallback = FallbackSource::TypedDate;
    settings.Lossless = lossless;
    settings.StripBelow = true;
    settings.StripColorRgb = 0x000000;
    settings.ColorRgb = 0xFFFF00;
    return settings;
}

// How many of the source's own blocks are not in the output where a band of whole iMCUs on the
// left or the top moved them.
size_t UnequalBlocks(const std::vector<uint8_t>& original, const std::vector<uint8_t>& stamped,
                     int mcuLeft, int mcuTop) {
    const BlockRegion from = testing::AllBlocks(original);
    const BlockRegion to = testing::AllBlocks(stamped);
    auto read = JpegCoefficients::Read(original);
    EXPECT_TRUE(read);
    if (!read) {
        return 1;
    }
    const JpegLayout& coding = (*read)->Layout();
    size_t unequal = 0;
    for (size_t k = 0; k < from.Planes.size(); ++k) {
        const JpegComponent& component = coding.Components[k];
        const int left = mcuLeft * component.HorizontalSampling;
        const int top = mcuTop * component.VerticalSampling;
        for (int row = 0; row < component.HeightInBlocks; ++row) {
            for (int column = 0; column < component.WidthInBlocks; ++column) {
                const auto* a = &from.Planes[k].Coefficients[static_cast<size_t>(
                    (row * from.Planes[k].Columns + column) * 64)];
                const auto* b = &to.Planes[k].Coefficients[static_cast<size_t>(
                    ((row + top) * to.Planes[k].Columns + column + left) * 64)];
                unequal += !std::equal(a, a + 64, b);
            }
        }
    }
    return unequal;
}

bool Yellow(const uint8_t* p) {
    return p[0] > 170 && p[1] > 170 && p[2] < 110;
}

// The same picture stored in four turns, and two real phone photos turned by their EXIF: in the
// shown output the picture is the source's and the black band with the yellow stamp lies under
// it, the line along it from the left margin; lossless, every block of the source is in the
// output where the band moved it.
TEST(Strip, LiesUnderTheShownPictureWithTheStampOnItInBothModes) {
    struct Case {
        const char* Photo;
        int Orientation;
    };
    const Case cases[] = {{"recurser/Landscape_1.jpg", 1},
                          {"recurser/Landscape_3.jpg", 3},
                          {"recurser/Landscape_6.jpg", 6},
                          {"recurser/Landscape_8.jpg", 8},
                          {"drewnoakes/Samsung GT-I9000 (Galaxy S).jpg", 6},
                          {"drewnoakes/Apple iPhone 5.jpg", 3}};
    TempFolder folder;
    for (const bool lossless : {false, true}) {
        std::array<int, 4> landscapeBox{};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Photo) + (lossless ? ", lossless" : ""));
            const auto original = ReadBytes(SharedPhoto(c.Photo));
            const fs::path source = folder / ("photo-" + std::to_string(c.Orientation) + ".jpg");
            WriteBytes(source, original);
            const auto outcome = ProcessPhoto(source, StripSettings(lossless));
            ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
            const StampMethod method =
                c.Orientation == 1 ? StampMethod::Splice : StampMethod::Transcode;
            EXPECT_EQ(outcome.Method, lossless ? method : StampMethod::Reencode);
            const fs::path target = source.string() + ".Marked.jpg";
            const auto stamped = ReadBytes(target);
            const Shown before = AsShown(original, c.Orientation);
            const Shown after = AsShown(stamped, c.Orientation);
            ASSERT_EQ(after.Width, before.Width);
            const int band = after.Height - before.Height;
            ASSERT_GT(band, 0);
            EXPECT_EQ(band % 16, 0);

            // The picture is the source's, and has no stamp on it.
            double difference = 0;
            for (int y = 0; y < before.Height; ++y) {
                for (int x = 0; x < before.Width; ++x) {
                    for (int k = 0; k < 3; ++k) {
                        difference += std::abs(before.At(x, y)[k] - after.At(x, y)[k]);
                    }
                }
            }
            EXPECT_LT(difference / (before.Width * before.Height * 3.0), lossless ? 0.5 : 3.0);

            // The band is black, with the yellow line along it from the left margin.
            int black = 0;
            std::array<int, 4> box = {1 << 30, 1 << 30, -1, -1};
            for (int y = before.Height; y < after.Height; ++y) {
                for (int x = 0; x < after.Width; ++x) {
                    const uint8_t* p = after.At(x, y);
                    black += p[0] + p[1] + p[2] < 60;
                    if (Yellow(p)) {
                        box = {std::min(box[0], x), std::min(box[1], y - before.Height),
                               std::max(box[2], x), std::max(box[3], y - before.Height)};
                    }
                }
            }
            EXPECT_GT(black, after.Width * band * 7 / 10);
            ASSERT_GE(box[2], box[0]) << "no stamp on the band";
            EXPECT_GT(box[2] - box[0], 3 * (box[3] - box[1])) << "the line runs across the band";
            EXPECT_GE(box[0], after.Width * 5 / 100);
            EXPECT_LE(box[0], after.Width * 5 / 100 + band);
            EXPECT_GT(box[1], 0);
            EXPECT_LT(box[3], band - 1);
            if (std::string(c.Photo).starts_with("recurser")) {
                if (c.Orientation == 1) {
                    landscapeBox = box;
                }
                for (size_t i = 0; i < 4; ++i) {
                    EXPECT_NEAR(box[i], landscapeBox[i], 3) << "edge " << i;
                }
            }

            DecodedPhoto header;
            ASSERT_TRUE(DecodeJpeg(stamped, DecodeExtent::HeaderOnly, header));
            if (!ExifDimensions(SharedPhoto(c.Photo)).empty()) {
                EXPECT_EQ(ExifDimensions(target), std::to_string(header.Width) + "\n" +
                                                      std::to_string(header.Height) + "\n");
            }
            if (!lossless) {
                continue;
            }
            auto layout = JpegCoefficients::Read(original);
            ASSERT_TRUE(layout);
            const JpegLayout& coding = (*layout)->Layout();
            EXPECT_EQ(
                UnequalBlocks(original, stamped, c.Orientation == 8 ? band / coding.McuWidth : 0,
                              c.Orientation == 3 ? band / coding.McuHeight : 0),
                0u);
        }
    }
}

// Lossless, a band past a partial iMCU is refused and nothing is written; encoded again it
// serves. A band whose record does not say where it lies (an older version's) is neither taken
// off nor stamped over: both are refused, no file written.
TEST(Strip, RefusesWhatItCannotKeepOrUndo) {
    TempFolder folder;
    const fs::path partial = folder / "partial.jpg";
    testing::WriteFlatJpeg(partial, 64, 40, testing::SyntheticKind::Rgb);
    const auto refused = ProcessPhoto(partial, StripSettings(true));
    ASSERT_FALSE(refused.Succeeded());
    EXPECT_EQ(refused.Failure->Kind, ErrorKind::StripNotLossless);
    EXPECT_NE(EnglishText(*refused.Failure).find("64x40"), std::string::npos);
    EXPECT_FALSE(fs::exists(partial.string() + ".Marked.jpg"));
    EXPECT_TRUE(ProcessPhoto(partial, StripSettings(false)).Succeeded());

    // A band that would make the picture taller than libjpeg reads (65500 rows) is no photo to
    // write, spliced or not: it fails, and nothing is written.
    const fs::path tall = folder / "tall.jpg";
    const std::string header = "P5\n16 65472\n255\n";
    std::vector<uint8_t> grey(header.begin(), header.end());
    grey.resize(grey.size() + 16 * 65472, 128);
    WriteBytes(folder / "tall.pgm", grey);
    ASSERT_EQ(RunCommand("cjpeg -grayscale " + ShellQuote((folder / "tall.pgm").string()) + " > " +
                         ShellQuote(tall.string()))
                  .ExitCode,
              0);
    StampSettings tallBand = StripSettings(true);
    tallBand.AutoSize = false;  // a band of two MCU rows at least: 65472 + 32 rows
    tallBand.FontSize = 10;
    tallBand.SizeInPoints = true;
    EXPECT_FALSE(ProcessPhoto(tall, tallBand).Succeeded());
    EXPECT_FALSE(fs::exists(tall.string() + ".Marked.jpg"));

    const fs::path whole = folder / "whole.jpg";
    testing::WriteFlatJpeg(whole, 64, 48, testing::SyntheticKind::Rgb);
    ASSERT_TRUE(ProcessPhoto(whole, StripSettings(true)).Succeeded());
    auto bytes = ReadBytes(whole.string() + ".Marked.jpg");
    const std::string signature("STAMPORA\0", 9);
    const auto found = std::search(bytes.begin(), bytes.end(), signature.begin(), signature.end());
    ASSERT_NE(found, bytes.end());
    const auto segment = found - 4;
    const size_t length = static_cast<size_t>(segment[2]) << 8 | segment[3];
    const JpegSegment older = RecordSegments({.OnStrip = true}).front();
    std::vector<uint8_t> replaced{0xFF, 0xE9, static_cast<uint8_t>((older.Data.size() + 2) >> 8),
                                  static_cast<uint8_t>(older.Data.size() + 2)};
    replaced.insert(replaced.end(), older.Data.begin(), older.Data.end());
    bytes.erase(segment, segment + 2 + static_cast<std::ptrdiff_t>(length));
    bytes.insert(segment, replaced.begin(), replaced.end());
    const fs::path stamped = folder / "older.jpg";
    WriteBytes(stamped, bytes);
    EXPECT_TRUE(FileCarriesRecord(stamped));
    PhotoStamper unstamper(StripSettings(true));
    const auto unstamped = unstamper.UnstampPhoto(stamped, folder / "back.jpg");
    ASSERT_FALSE(unstamped.Succeeded());
    EXPECT_EQ(unstamped.Failure->Kind, ErrorKind::StripNotUndone);
    EXPECT_FALSE(fs::exists(folder / "back.jpg"));
    StampSettings again = StripSettings(true);
    again.Restamp = true;
    const auto restamped = PhotoStamper(again).ProcessPhoto(stamped, folder / "again.jpg");
    ASSERT_FALSE(restamped.Succeeded());
    EXPECT_EQ(restamped.Failure->Kind, ErrorKind::StripNotUndone);
    EXPECT_FALSE(fs::exists(folder / "again.jpg"));
}

// Lossless bands on photos of every kind the splice and the transcode meet: on the stored bottom
// spliced on after the picture's data (restart intervals that end inside the band's first row,
// at the picture's end, or every MCU; tables optimized for the photo), on the other sides and
// where the tables code no blocks near the band's, through the transcode. Each output reads
// without a word from libjpeg and holds every source block; taken off it is the source's
// coefficients, size and metadata; stamped again, it carries one band.
TEST(Strip, ComesOffLosslessBandsExactly) {
    TempFolder folder;
    const fs::path pixels = folder / "pixels.ppm";
    ASSERT_EQ(RunCommand("convert " + ShellQuote(SharedPhoto("recurser/Landscape_1.jpg").string()) +
                         " -crop 640x480+500+300 +repage " + ShellQuote(pixels.string()))
                  .ExitCode,
              0);
    const std::string input = ShellQuote(pixels.string());
    struct Case {
        std::string Made;  // a command that writes the photo, or a shared photo's name
        int Orientation;
        StampMethod Method;
    };
    const Case cases[] = {
        {"recurser/Landscape_1.jpg", 1, StampMethod::Splice},
        {"recurser/Landscape_3.jpg", 3, StampMethod::Transcode},
        {"recurser/Landscape_6.jpg", 6, StampMethod::Transcode},
        {"recurser/Landscape_8.jpg", 8, StampMethod::Transcode},
        // 1200 MCUs: the last interval of seven ends in the band's first row.
        {"cjpeg -quality 85 -sample 2x2 -restart 7B " + input, 1, StampMethod::Splice},
        // 2400 MCUs: the picture ends where an interval does.
        {"cjpeg -quality 85 -sample 2x1 -restart 5B " + input, 1, StampMethod::Splice},
        {"cjpeg -quality 90 -grayscale -restart 1 " + input, 1, StampMethod::Splice},
        {"cjpeg -optimize -quality 75 -sample 1x1 " + input, 1, StampMethod::Splice},
        {"cjpeg -optimize -quality 60 -sample 2x2 -restart 3 " + input, 1, StampMethod::Splice},
        {"convert " + input + " -quality 85 jpg:-", 1, StampMethod::Splice},
        // A flat picture's optimized tables code none of the stamp's edges.
        {"convert -size 320x240 xc:'#204060' ppm:- | cjpeg -optimize -quality 50", 1,
         StampMethod::Transcode},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Made);
        const fs::path source = folder / ("photo-" + std::to_string(index++) + ".jpg");
        if (c.Made.find(' ') == std::string::npos) {
            WriteBytes(source, ReadBytes(SharedPhoto(c.Made)));
        } else {
            ASSERT_EQ(RunCommand(c.Made + " > " + ShellQuote(source.string())).ExitCode, 0);
        }
        const auto original = ReadBytes(source);
        const fs::path target = folder / "stamped.jpg";
        const auto outcome = PhotoStamper(StripSettings(true)).ProcessPhoto(source, target);
        ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
        EXPECT_EQ(outcome.Method, c.Method);
        EXPECT_TRUE(
            std::none_of(outcome.Warnings.begin(), outcome.Warnings.end(),
                         [](const Warning& w) { return w.Kind == WarningKind::DamagedData; }));
        const auto stamped = ReadBytes(target);
        DecodedPhoto decoded;
        ASSERT_TRUE(DecodeJpeg(stamped, DecodeExtent::FullImage, decoded));
        EXPECT_TRUE(decoded.Warnings.empty()) << decoded.Warnings.front();
        EXPECT_EQ(RunCommand("djpeg " + ShellQuote(target.string()) + " 2>&1 >/dev/null").Output,
                  "");

        DecodedPhoto before;
        ASSERT_TRUE(DecodeJpeg(original, DecodeExtent::HeaderOnly, before));
        const int band = decoded.Width - before.Width + decoded.Height - before.Height;
        ASSERT_GT(band, 0);
        // The band as the transcode codes it with libjpeg's own tables, within the fitting.
        StampSettings transcoded = StripSettings(true);
        transcoded.NoSplice = true;
        const fs::path reference = folder / "transcoded.jpg";
        ASSERT_TRUE(PhotoStamper(transcoded).ProcessPhoto(source, reference).Succeeded());
        DecodedPhoto expected;
        ASSERT_TRUE(DecodeJpeg(ReadBytes(reference), DecodeExtent::FullImage, expected));
        ASSERT_EQ(expected.Height, decoded.Height);
        double difference = 0;
        for (int y = 0; y < decoded.Height; ++y) {
            for (size_t x = 0; x < static_cast<size_t>(decoded.Width * decoded.BytesPerPixel());
                 ++x) {
                difference += std::abs(decoded.Row(y)[x] - expected.Row(y)[x]);
            }
        }
        const double bandArea = static_cast<double>(decoded.Width) * decoded.Height -
                                static_cast<double>(before.Width) * before.Height;
        EXPECT_LT(difference / bandArea, 1.0);
        fs::remove(reference);
        auto read = JpegCoefficients::Read(original);
        ASSERT_TRUE(read);
        const JpegLayout& layout = (*read)->Layout();
        EXPECT_EQ(UnequalBlocks(original, stamped, c.Orientation == 8 ? band / layout.McuWidth : 0,
                                c.Orientation == 3 ? band / layout.McuHeight : 0),
                  0u);

        const fs::path back = folder / "back.jpg";
        const auto unstamped = PhotoStamper(StripSettings(true)).UnstampPhoto(target, back);
        ASSERT_TRUE(unstamped.Succeeded()) << EnglishText(*unstamped.Failure);
        const auto restored = ReadBytes(back);
        EXPECT_EQ(testing::CodingOf(restored), testing::CodingOf(original));
        EXPECT_EQ(UnequalBlocks(original, restored, 0, 0), 0u);
        EXPECT_EQ(testing::Metadata(restored), testing::Metadata(original));
        EXPECT_FALSE(FileCarriesRecord(back));

        StampSettings again = StripSettings(true);
        again.Restamp = true;
        const fs::path twice = folder / "twice.jpg";
        const auto restamped = PhotoStamper(again).ProcessPhoto(target, twice);
        ASSERT_TRUE(restamped.Succeeded()) << EnglishText(*restamped.Failure);
        DecodedPhoto header;
        ASSERT_TRUE(DecodeJpeg(ReadBytes(twice), DecodeExtent::HeaderOnly, header));
        EXPECT_EQ(header.Width, decoded.Width);
        EXPECT_EQ(header.Height, decoded.Height);
        fs::remove(target);
        fs::remove(back);
        fs::remove(twice);
    }
}

TEST(Strip, WarnsOfAStampTooCloseInColourToItsBand) {
    struct Case {
        uint32_t Stamp;
        uint32_t Band;
        StampStyle Style;
        bool Warned;
    };
    const Case cases[] = {{0xFFFFFF, 0xFFFFFF, StampStyle::Plain, true},
                          {0x101010, 0x000000, StampStyle::Shadow, true},
                          {0xFFFFFF, 0xFFFFFF, StampStyle::Outline, false},
                          {0xFF8000, 0xFFFFFF, StampStyle::Plain, false},
                          {0xFFFFFF, 0x000000, StampStyle::Plain, false}};
    TempFolder folder;
    const fs::path photo = folder / "flat.jpg";
    testing::WriteFlatJpeg(photo, 64, 48, testing::SyntheticKind::Rgb);
    for (const Case& c : cases) {
        StampSettings settings = StripSettings(false);
        settings.ColorRgb = c.Stamp;
        settings.StripColorRgb = c.Band;
        settings.Style = c.Style;
        const auto outcome = PhotoStamper(settings).PlanPhoto(photo);
        ASSERT_TRUE(outcome.Succeeded());
        const bool warned =
            std::any_of(outcome.Warnings.begin(), outcome.Warnings.end(),
                        [](const Warning& w) { return w.Kind == WarningKind::FaintOnStrip; });
        EXPECT_EQ(warned, c.Warned) << std::hex << c.Stamp << " on " << c.Band;
    }
}

}  // namespace
}  // namespace stampora
