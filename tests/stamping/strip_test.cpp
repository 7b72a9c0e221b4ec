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
using testing::Shown;
using testing::ShellQuote;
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
            EXPECT_EQ(outcome.Method, lossless ? StampMethod::Transcode : StampMethod::Reencode);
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
            const BlockRegion from = testing::AllBlocks(original);
            const BlockRegion to = testing::AllBlocks(stamped);
            auto layout = JpegCoefficients::Read(original);
            ASSERT_TRUE(layout);
            const JpegLayout& coding = (*layout)->Layout();
            for (size_t k = 0; k < from.Planes.size(); ++k) {
                const JpegComponent& component = coding.Components[k];
                const int across = c.Orientation == 8 ? band / coding.McuWidth : 0;
                const int down = c.Orientation == 3 ? band / coding.McuHeight : 0;
                const int left = across * component.HorizontalSampling;
                const int top = down * component.VerticalSampling;
                size_t unequal = 0;
                for (int row = 0; row < component.HeightInBlocks; ++row) {
                    for (int column = 0; column < component.WidthInBlocks; ++column) {
                        const auto* a = &from.Planes[k].Coefficients[static_cast<size_t>(
                            (row * from.Planes[k].Columns + column) * 64)];
                        const auto* b = &to.Planes[k].Coefficients[static_cast<size_t>(
                            ((row + top) * to.Planes[k].Columns + column + left) * 64)];
                        unequal += !std::equal(a, a + 64, b);
                    }
                }
                EXPECT_EQ(unequal, 0u) << "component " << k;
            }
        }
    }
}

// Lossless, a band past a partial iMCU is refused and nothing is written; encoded again it
// serves. A lossless band is never taken off, nor stamped over: both are refused, no file
// written.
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

    const fs::path whole = folder / "whole.jpg";
    testing::WriteFlatJpeg(whole, 64, 48, testing::SyntheticKind::Rgb);
    ASSERT_TRUE(ProcessPhoto(whole, StripSettings(true)).Succeeded());
    const fs::path stamped = whole.string() + ".Marked.jpg";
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
