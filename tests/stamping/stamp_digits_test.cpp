// The digits a stamp draws, read back from the stamped photo's pixels. OCR cannot serve here:
// tesseract's Persian model drops the ۱ of a leading ۱۰ and reads ۱۳۹۳ as ۱۳۹۲ as often as not.
// So the ink is matched against each line it could be, each drawn on its own in the stamp's font,
// size and place: the line the settings ask for must match, and no other.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "stamping/codec/jpeg_decoder.h"
#include "stamping/drawing/stamp_font.h"
#include "stamping/drawing/stamp_layout.h"
#include "stamping/process_photo.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteFlatJpeg;

constexpr int PhotoWidth = 1200;
constexpr int PhotoHeight = 320;

// One flag a pixel, row by row: whether it is ink (dark) on the light photo.
using Ink = std::vector<bool>;

Ink InkOfPhoto(const fs::path& photo) {
    DecodedPhoto pixels;
    EXPECT_TRUE(DecodeJpeg(ReadBytes(photo), DecodeExtent::FullImage, pixels));
    Ink ink;
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x) {
            const uint8_t* rgb = pixels.Row(y) + x * 3;
            ink.push_back(rgb[0] + rgb[1] + rgb[2] < 3 * 128);
        }
    }
    return ink;
}

// The line as a Persian reader expects to see it, or with the given base direction: in the
// stamp's font and size, starting at the left of the stamp's place.
Ink InkOfLine(const std::u16string& line, Qt::LayoutDirection direction,
              const StampSettings& settings) {
    const auto geometry = ReadStampGeometry(settings);
    EXPECT_TRUE(geometry);
    const StampLayout layout = ComputeStampLayout(PhotoWidth, PhotoHeight, *geometry);
    QFont font = PrepareStampFont(settings).Font;
    font.setPixelSize(layout.PixelSize);
    QImage image(PhotoWidth, PhotoHeight, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(layout.X, layout.Y, PhotoWidth - layout.X, PhotoHeight - layout.Y),
                         QString::fromStdU16String(line), option);
    }
    Ink ink;
    for (int y = 0; y < PhotoHeight; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < PhotoWidth; ++x) {
            ink.push_back(row[x] < 128);
        }
    }
    return ink;
}

// The pixels inked in both over the pixels inked in either: 1 for the same ink.
double Agreement(const Ink& a, const Ink& b) {
    size_t both = 0, either = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        both += a[i] && b[i] ? 1 : 0;
        either += a[i] || b[i] ? 1 : 0;
    }
    return either == 0 ? 0.0 : static_cast<double>(both) / static_cast<double>(either);
}

// 10 Esfand 1393, 11:10: the day, the month's name, the year, then minute : hour.
const std::u16string PersianLine =
    u"\u06F1\u06F0 \u0627\u0633\u0641\u0646\u062F \u06F1\u06F3\u06F9\u06F3    "
    u"\u06F1\u06F0 : \u06F1\u06F1 ";
const std::u16string AsciiLine = u"10 \u0627\u0633\u0641\u0646\u062F 1393    10 : 11 ";

TEST(StampDigits, TheStampedPixelsShowTheChosenDigitsInReadingOrder) {
    TempFolder folder;
    const auto photo = folder / "light.jpg";
    WriteFlatJpeg(photo, PhotoWidth, PhotoHeight, SyntheticKind::Rgb, 0xF0F0F0);

    struct Line {
        const char* name;
        const std::u16string* text;
        Qt::LayoutDirection direction;  // left to right: the day at the left, the order broken
    };
    const Line lines[] = {
        {"Persian digits", &PersianLine, Qt::RightToLeft},
        {"ASCII digits", &AsciiLine, Qt::RightToLeft},
        {"Persian digits, left to right", &PersianLine, Qt::LeftToRight},
        {"ASCII digits, left to right", &AsciiLine, Qt::LeftToRight},
    };
    struct Case {
        bool persianDigits;
        const char* drawn;  // the one line of the list that the ink must match
    };
    for (const Case& c : {Case{true, "Persian digits"}, Case{false, "ASCII digits"}}) {
        StampSettings settings;
        settings.Where = Placement::NearOrig;
        settings.Template = ReadyMadeStampTemplate(0);
        settings.Fallback = FallbackSource::TypedDate;  // the photo has no EXIF date
        settings.TypedDate = {1393, 12, 10, 11, 10, 0};
        settings.PersianDigits = c.persianDigits;
        settings.ColorRgb = 0x000000;
        // 60 points: strokes far wider than JPEG's blur. (A string, not a literal: GCC 12 warns
        // wrongly about assigning the literal here.)
        settings.AutoSizeAmount = std::string("5");
        settings.Edge = VerticalEdge::Top;
        settings.FromTopMarg = "10";
        const auto outcome = ProcessPhoto(photo, settings);
        ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
        const Ink stamped = InkOfPhoto(fs::path(photo.string() + ".Marked.jpg"));

        // The line drawn agrees to within JPEG's blur (0.99 here); any other, shifted or shaped
        // otherwise, agrees on less than a fifth of the ink.
        for (const Line& line : lines) {
            const double agreement =
                Agreement(stamped, InkOfLine(*line.text, line.direction, settings));
            if (std::string_view(line.name) == c.drawn) {
                EXPECT_GT(agreement, 0.8) << "the ink is not the line " << c.drawn;
            } else {
                EXPECT_LT(agreement, 0.5)
                    << "meant to be " << c.drawn << ", the ink is the line " << line.name;
            }
        }
    }
}

}  // namespace
}  // namespace stampora
