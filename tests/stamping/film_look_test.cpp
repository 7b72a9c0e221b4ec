// The film-camera look: its exact text, its face (and the plain bold face standing in for a missing
// one), and on a real photo its orange digits in the lower right corner with their glow.

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "calendar/stamp_text.h"
#include "stamping/codec/jpeg_decoder.h"
#include "stamping/drawing/stamp_font.h"
#include "stamping/film_look.h"
#include "stamping/process_photo.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SharedPhoto;
using testing::TempFolder;

TEST(FilmLook, TheTextIsTheTwoDigitJalaliDateAfterAnApostropheLeftToRight) {
    struct Case {
        StampDateTime Date;
        bool PersianDigits;
        std::u16string Shown;  // as read, without the left-to-right mark and the last space
    };
    const Case cases[] = {
        {{1402, 11, 11, 10, 0, 0},
         false,
         u"\u2019"
         u"02 11 11"},
        {{1400, 1, 5, 0, 0, 0},
         false,
         u"\u2019"
         u"00 01 05"},
        {{1399, 12, 30, 23, 59, 59},
         false,
         u"\u2019"
         u"99 12 30"},
        {{1409, 7, 1, 0, 0, 0},
         false,
         u"\u2019"
         u"09 07 01"},
        // Asked for after the look: the fallback faces draw them.
        {{1402, 11, 11, 0, 0, 0}, true, u"\u2019\u06F0\u06F2 \u06F1\u06F1 \u06F1\u06F1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Date.Year * 10000 + c.Date.Month * 100 + c.Date.Day);
        StampTextForm form;
        form.PersianDigits = c.PersianDigits;
        // Without a time of day, too: the look has no time items to leave out.
        for (const bool withTime : {true, false}) {
            form.WithTime = withTime;
            const std::u16string text = ComposeStampText(FilmLookTemplate(), c.Date, form);
            EXPECT_EQ(text, u"\u200E" + c.Shown + u" ");
        }
    }
}

TEST(FilmLook, SetsItsPartsAndLeavesTheRestAsTheyWere) {
    StampSettings settings;
    settings.AutoSizeAmount.assign(1, '3');
    settings.PersianDigits = true;
    settings.Style = StampStyle::Box;
    settings.Lossless = true;
    ApplyFilmLook(settings);
    EXPECT_EQ(settings.FontFamily, "DSEG7 Classic");
    EXPECT_TRUE(settings.Bold);
    EXPECT_EQ(settings.ColorRgb, FilmLookColor);
    EXPECT_EQ(settings.Style, StampStyle::Glow);
    EXPECT_EQ(settings.Edge, VerticalEdge::Bottom);
    EXPECT_EQ(settings.Align, HorizontalAlign::Right);
    EXPECT_FALSE(settings.PersianDigits);
    EXPECT_EQ(settings.AutoSizeAmount, "3");
    EXPECT_TRUE(settings.Lossless);
}

TEST(FilmLook, TheSevenSegmentFaceDrawsItAndAPlainBoldFaceStandsInWithoutIt) {
    ASSERT_TRUE(QFontDatabase::families().contains(FilmLookFamily)) << "fonts-dseg";
    StampSettings settings;
    ApplyFilmLook(settings);
    EXPECT_EQ(PrepareStampFont(settings).Font.families().value(0), FilmLookFamily);
    // A segment face that is not installed.
    settings.FontFamily = "DSEG7 Classic Gone";
    const QStringList standIn = PrepareStampFont(settings).Font.families();
    EXPECT_EQ(standIn.value(0), "DejaVu Sans");
    EXPECT_TRUE(standIn.contains("Noto Naskh Arabic"));  // still there for Persian digits
    EXPECT_TRUE(PrepareStampFont(settings).Font.bold());
}

// The photo's pixels, decoded.
DecodedPhoto Decoded(const fs::path& photo) {
    DecodedPhoto pixels;
    EXPECT_TRUE(DecodeJpeg(ReadBytes(photo), DecodeExtent::FullImage, pixels));
    return pixels;
}

DecodedPhoto Stamped(const fs::path& source, StampSettings settings, const fs::path& out) {
    settings.OutputFolder = out;
    fs::create_directories(out);
    const auto outcome = ProcessPhoto(source, settings);
    EXPECT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
    return Decoded(outcome.Target);
}

int Change(const uint8_t* a, const uint8_t* b, int channel) {
    return static_cast<int>(b[channel]) - static_cast<int>(a[channel]);
}

TEST(FilmLook, OnARealPhotoItsOrangeDigitsGlowInTheLowerRightCorner) {
    TempFolder temp;
    const fs::path source = SharedPhoto("recurser/Landscape_1.jpg");  // no EXIF date
    StampSettings look;
    ApplyFilmLook(look);
    look.Fallback = FallbackSource::TypedDate;
    look.TypedDate = {1402, 11, 11, 10, 0, 0};
    StampSettings plain = look;
    plain.Style = StampStyle::Plain;
    StampSettings standIn = look;
    standIn.FontFamily = "DSEG7 Classic Gone";

    const DecodedPhoto before = Decoded(source);
    const DecodedPhoto glowing = Stamped(source, look, temp / "glow");
    const DecodedPhoto flat = Stamped(source, plain, temp / "plain");
    const DecodedPhoto drawnInStandIn = Stamped(source, standIn, temp / "stand-in");
    ASSERT_EQ(glowing.Width, before.Width);

    int ink = 0;
    int glow = 0;
    int standInInk = 0;
    int outsideCorner = 0;
    int differentFromSegments = 0;
    for (int32_t y = 0; y < before.Height; ++y) {
        for (int32_t x = 0; x < before.Width; ++x) {
            const uint8_t* was = before.Row(y) + x * 3;
            const uint8_t* now = glowing.Row(y) + x * 3;
            const uint8_t* bare = flat.Row(y) + x * 3;
            const bool corner = x > before.Width * 3 / 4 && y > before.Height * 17 / 20;
            const int moved =
                std::max({std::abs(Change(was, now, 0)), std::abs(Change(was, now, 1)),
                          std::abs(Change(was, now, 2))});
            outsideCorner += !corner && moved > 32;
            // The digits' own orange.
            ink += corner && now[0] > 225 && std::abs(now[1] - 0x7A) < 40 && now[2] < 90;
            // Around them, where plain digits leave the photo as it was: warmer, not whiter.
            const int bareMoved =
                std::max({std::abs(Change(was, bare, 0)), std::abs(Change(was, bare, 1)),
                          std::abs(Change(was, bare, 2))});
            glow += corner && bareMoved < 8 && Change(was, now, 0) > 20 &&
                    Change(was, now, 0) > Change(was, now, 2) + 15;
            const uint8_t* other = drawnInStandIn.Row(y) + x * 3;
            standInInk +=
                corner && other[0] > 225 && std::abs(other[1] - 0x7A) < 40 && other[2] < 90;
            differentFromSegments += std::abs(Change(now, other, 1)) > 32;
        }
    }
    EXPECT_EQ(outsideCorner, 0);
    EXPECT_GT(ink, 500);
    EXPECT_GT(glow, 500);
    // The stand-in draws the stamp too, in other shapes.
    EXPECT_GT(standInInk, 500);
    EXPECT_GT(differentFromSegments, 200);
}

}  // namespace
}  // namespace stampora
