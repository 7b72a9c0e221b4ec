// How the stamp looks on the pixels: each style reads better than plain text on light, dark and
// same-coloured photos and draws nothing outside its box; the right alignment puts the ink's right
// end where the margin says; the size from the longer side gives portrait and landscape photos of
// one camera the same letters; a stamp past the picture's edges is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "stamping/codec/jpeg_decoder.h"
#include "stamping/drawing/draw_stamp.h"
#include "stamping/drawing/stamp_font.h"
#include "stamping/drawing/stamp_layout.h"
#include "stamping/process_photo.h"
#include "support/test_support.h"

namespace stampora {
namespace {

using testing::ReadBytes;
using testing::SharedPhoto;

const std::u16string Line = u"27 فروردین 1387    11 : 13";

DecodedPhoto Flat(int32_t width, int32_t height, QColor colour) {
    DecodedPhoto photo;
    photo.Width = width;
    photo.Height = height;
    photo.Stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    photo.Pixels.Reserve(photo.Stride * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = photo.Row(y) + x * 3;
            p[0] = static_cast<uint8_t>(colour.red());
            p[1] = static_cast<uint8_t>(colour.green());
            p[2] = static_cast<uint8_t>(colour.blue());
        }
    }
    return photo;
}

DecodedPhoto Copy(const DecodedPhoto& photo) {
    DecodedPhoto copy;
    copy.Width = photo.Width;
    copy.Height = photo.Height;
    copy.Stride = photo.Stride;
    copy.Layout = photo.Layout;
    const size_t size = photo.Stride * static_cast<size_t>(photo.Height);
    std::memcpy(copy.Pixels.Reserve(size), photo.Pixels.Data(), size);
    return copy;
}

// A crop of the red Canon 450D's car door, where the default orange all but disappears.
DecodedPhoto RedCar() {
    DecodedPhoto whole;
    EXPECT_TRUE(DecodeJpeg(ReadBytes(SharedPhoto("drewnoakes/Canon EOS 450D.jpg")),
                           DecodeExtent::FullImage, whole));
    DecodedPhoto crop = Flat(1200, 300, Qt::black);
    for (int32_t y = 0; y < crop.Height; ++y) {
        std::memcpy(crop.Row(y), whole.Row(2300 + y) + 200 * 3, static_cast<size_t>(1200 * 3));
    }
    return crop;
}

bool Differs(const DecodedPhoto& a, const DecodedPhoto& b, int32_t x, int32_t y) {
    return std::memcmp(a.Row(y) + x * 3, b.Row(y) + x * 3, 3) != 0;
}

double Luminance(const uint8_t* p) {
    auto linear = [](uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

// How well the pixels just around the letters stand apart from them: the contrast (as WCAG
// reckons it) between the text's colour and each untouched pixel within a few pixels of a letter's
// core, averaged. The cores are where plain text covers the pixel wholly.
double TextContrast(const DecodedPhoto& before, const DecodedPhoto& plain,
                    const DecodedPhoto& styled, QColor text, int band) {
    const uint8_t colour[3] = {static_cast<uint8_t>(text.red()), static_cast<uint8_t>(text.green()),
                               static_cast<uint8_t>(text.blue())};
    const double textLuminance = Luminance(colour);
    std::vector<bool> core(static_cast<size_t>(plain.Width * plain.Height));
    for (int32_t y = 0; y < plain.Height; ++y) {
        for (int32_t x = 0; x < plain.Width; ++x) {
            core[static_cast<size_t>(y * plain.Width + x)] =
                std::memcmp(plain.Row(y) + x * 3, colour, 3) == 0 && Differs(before, plain, x, y);
        }
    }
    double sum = 0;
    int count = 0;
    for (int32_t y = band; y < plain.Height - band; ++y) {
        for (int32_t x = band; x < plain.Width - band; ++x) {
            if (Differs(before, plain, x, y)) {
                continue;  // the letters and their soft edges
            }
            bool near = false;
            for (int dy = -band; dy <= band && !near; ++dy) {
                for (int dx = -band; dx <= band && !near; ++dx) {
                    near = core[static_cast<size_t>((y + dy) * plain.Width + x + dx)];
                }
            }
            if (near) {
                const double around = Luminance(styled.Row(y) + x * 3);
                sum += (std::max(textLuminance, around) + 0.05) /
                       (std::min(textLuminance, around) + 0.05);
                ++count;
            }
        }
    }
    EXPECT_GT(count, 1000);
    return sum / count;
}

StampFont FontOf(StampStyle style, QColor colour = QColor(255, 128, 0)) {
    StampSettings settings;
    settings.ColorRgb = colour.rgb() & 0xFFFFFF;
    settings.Style = style;
    return PrepareStampFont(settings);
}

StampPlacement Placed(const DecodedPhoto& photo, int32_t x, int32_t y, int32_t pixelSize,
                      HorizontalAlign align = HorizontalAlign::Left, int orientation = 1) {
    return {.Layout = {.X = x, .Y = y, .PixelSize = pixelSize, .Align = align},
            .Orientation = orientation,
            .StoredWidth = photo.Width,
            .StoredHeight = photo.Height};
}

TEST(StampLook, EachStyleReadsBetterThanPlainAndDrawsNothingOutsideItsBox) {
    struct Background {
        const char* Name;
        DecodedPhoto Photo;
    };
    std::vector<Background> backgrounds;
    backgrounds.push_back({"a bright sky", Flat(1200, 300, QColor(205, 225, 250))});
    backgrounds.push_back({"a dark wall", Flat(1200, 300, QColor(55, 50, 60))});
    backgrounds.push_back({"the orange itself", Flat(1200, 300, QColor(240, 140, 20))});
    backgrounds.push_back({"the red car", RedCar()});
    const QColor orange(255, 128, 0);
    for (const auto& background : backgrounds) {
        SCOPED_TRACE(background.Name);
        const StampPlacement placement = Placed(background.Photo, 60, 100, 96);
        DecodedPhoto plain = Copy(background.Photo);
        DrawStamp(plain, Line, placement, FontOf(StampStyle::Plain));
        const double plainContrast = TextContrast(background.Photo, plain, plain, orange, 6);
        for (const StampStyle style : {StampStyle::Outline, StampStyle::Shadow, StampStyle::Box,
                                       StampStyle::Glow}) {
            SCOPED_TRACE(static_cast<int>(style));
            const StampFont font = FontOf(style);
            DecodedPhoto styled = Copy(background.Photo);
            DrawStamp(styled, Line, placement, font);
            const double contrast = TextContrast(background.Photo, plain, styled, orange, 6);
            // The glow, in the text's own colour, is for the look, not for reading.
            if (style != StampStyle::Glow) {
                EXPECT_GT(contrast, plainContrast * 1.1);
            }

            const QRectF box = *StampBox(Line, placement, font);
            for (int32_t y = 0; y < styled.Height; ++y) {
                for (int32_t x = 0; x < styled.Width; ++x) {
                    if (Differs(background.Photo, styled, x, y) &&
                        !box.adjusted(-1, -1, 1, 1).contains(x + 0.5, y + 0.5)) {
                        FAIL() << "drawn at " << x << "," << y << ", outside the box";
                    }
                }
            }
        }
    }
}

// The columns and rows of the ink, in the shown picture.
struct Ink {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
};

Ink InkOf(const DecodedPhoto& before, const DecodedPhoto& after, int orientation) {
    Ink ink;
    for (int32_t y = 0; y < after.Height; ++y) {
        for (int32_t x = 0; x < after.Width; ++x) {
            if (!Differs(before, after, x, y)) {
                continue;
            }
            // Orientation 6 shows stored (x, y) at (height - 1 - y, x).
            const int sx = orientation == 6 ? after.Height - 1 - y : x;
            const int sy = orientation == 6 ? x : y;
            ink = {std::min(ink.Left, sx), std::min(ink.Top, sy), std::max(ink.Right, sx),
                   std::max(ink.Bottom, sy)};
        }
    }
    return ink;
}

TEST(StampLook, TheRightAlignedLineEndsTheMarginFromTheRightEdgeOfThePictureAsShown) {
    struct Case {
        int32_t StoredWidth, StoredHeight;
        int Orientation;
        int32_t Margin;
    };
    for (const Case c : {Case{1600, 1000, 1, 5}, Case{1600, 1000, 1, 0}, Case{1000, 1600, 6, 10}}) {
        SCOPED_TRACE(c.Orientation * 100 + c.Margin);
        const DecodedPhoto white = Flat(c.StoredWidth, c.StoredHeight, Qt::white);
        DecodedPhoto stamped = Copy(white);
        const auto [width, height] = ShownSize(c.Orientation, c.StoredWidth, c.StoredHeight);
        const StampLayout layout = ComputeStampLayout(
            width, height,
            {.VerticalMargin = 15, .HorizontalMargin = c.Margin, .Align = HorizontalAlign::Right,
             .SizeRatio = 2});
        DrawStamp(stamped, Line,
                  {layout, c.Orientation, c.StoredWidth, c.StoredHeight}, FontOf(StampStyle::Plain));
        const Ink ink = InkOf(white, stamped, c.Orientation);
        EXPECT_NEAR(ink.Right + 1, width - width * c.Margin / 100, 2);
    }
}

TEST(StampLook, TheSizeFromTheLongerSideIsTheSameOnPortraitAndLandscapePhotos) {
    auto inkHeight = [](int32_t width, int32_t height, bool longSide) {
        const DecodedPhoto white = Flat(width, height, Qt::white);
        DecodedPhoto stamped = Copy(white);
        const StampLayout layout =
            ComputeStampLayout(width, height,
                               {.VerticalMargin = 15, .HorizontalMargin = 5, .SizeRatio = 2,
                                .SizeFromLongSide = longSide});
        DrawStamp(stamped, Line, {layout, 1, width, height}, FontOf(StampStyle::Plain));
        const Ink ink = InkOf(white, stamped, 1);
        return ink.Bottom - ink.Top;
    };
    // The Canon 450D's 4272 x 2848 pixels, held either way.
    EXPECT_EQ(inkHeight(2848, 4272, true), inkHeight(4272, 2848, true));
    // ... and that is the landscape photo's size, which its width already gave.
    EXPECT_EQ(inkHeight(4272, 2848, true), inkHeight(4272, 2848, false));
    EXPECT_LT(inkHeight(2848, 4272, false), inkHeight(4272, 2848, false) * 0.8);
}

// A line whose ink runs to the ends of its box (the kashida, U+0640, fills its whole advance):
// the outline around it reaches as far past the box as the style says, and the stamp's box, which
// the overflow warning and the preview measure, holds all of it, to the pixel.
TEST(StampLook, TheOutlinesFullReachIsInTheBoxOfALineWhoseInkTouchesIt) {
    const std::u16string kashidas = u"\u0640\u0640\u0640 ۱۴۰۳ \u0640\u0640\u0640";
    const DecodedPhoto grey = Flat(1200, 300, QColor(128, 128, 128));
    const StampPlacement placement = Placed(grey, 60, 100, 96);
    const StampFont font = FontOf(StampStyle::Outline);
    DecodedPhoto outlined = Copy(grey);
    DrawStamp(outlined, kashidas, placement, font);
    DecodedPhoto plain = Copy(grey);
    DrawStamp(plain, kashidas, placement, FontOf(StampStyle::Plain));
    const Ink letters = InkOf(grey, plain, 1);
    const Ink halo = InkOf(grey, outlined, 1);
    // The letters' ink spans the line's box (a plain line's box is the line's alone) ...
    const QRectF line = *StampBox(kashidas, placement, FontOf(StampStyle::Plain));
    EXPECT_NEAR(letters.Left, line.left(), 2.5);
    EXPECT_NEAR(letters.Right + 1, line.right(), 2.5);
    // ... and the halo goes out a good way past it, to the outlined box's edges and no further.
    const QRectF box = *StampBox(kashidas, placement, font);
    EXPECT_GT(letters.Left - halo.Left, 5);
    EXPECT_NEAR(halo.Left, box.left(), 2.0);
    EXPECT_NEAR(halo.Right + 1, box.right(), 2.0);
    EXPECT_GE(halo.Left, std::floor(box.left()) - 1);
    EXPECT_LE(halo.Right + 1, std::ceil(box.right()) + 1);
    EXPECT_GE(halo.Top, std::floor(box.top()) - 1);
    EXPECT_LE(halo.Bottom + 1, std::ceil(box.bottom()) + 1);
    // 55 pixels further left, the halo's ink passes the picture's left edge: the warning counts
    // every pixel of it.
    const auto past = StampOverflow(kashidas, Placed(grey, 5, 100, 96), font);
    ASSERT_TRUE(past.has_value());
    EXPECT_NEAR(*past, 55 - halo.Left, 2);
}

TEST(StampLook, AStampPastThePicturesEdgesOrOfNoSizeIsReported) {
    struct Case {
        const char* Ratio;
        const char* Margin;
        std::optional<WarningKind> Expected;
    };
    for (const Case c : {Case{"2", "15", std::nullopt}, Case{"4", "3", WarningKind::StampOutside},
                         Case{"0", "15", WarningKind::NothingDrawn}}) {
        SCOPED_TRACE(std::string(c.Ratio) + "% at " + c.Margin + "%");
        StampSettings settings;
        settings.AutoSizeAmount = c.Ratio;
        settings.FromTopMarg = c.Margin;
        PhotoStamper stamper(settings);
        const auto outcome = stamper.PlanPhoto(SharedPhoto("drewnoakes/Canon EOS 450D.jpg"));
        ASSERT_TRUE(outcome.Succeeded());
        std::optional<Warning> found;
        for (const auto& warning : outcome.Warnings) {
            if (warning.Kind == WarningKind::StampOutside || warning.Kind == WarningKind::NothingDrawn) {
                found = warning;
            }
        }
        ASSERT_EQ(found.has_value(), c.Expected.has_value());
        if (found) {
            EXPECT_EQ(found->Kind, *c.Expected);
            if (found->Kind == WarningKind::StampOutside) {
                // 4% of 4272 is 170 points, 227 pixels; 3% of 2848 leaves 85 of them inside.
                EXPECT_GT(found->Pixels, 100);
                EXPECT_NE(EnglishText(*found).find(std::to_string(found->Pixels) + " px"),
                          std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace stampora
