// Upright stamps on the eight EXIF orientations: the same picture stored turned and mirrored in
// eight ways must, once shown as a viewer shows it, carry the stamp in the same place.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "stamping/codec/jpeg_decoder.h"
#include "stamping/process_photo.h"
#include "support/shown_picture.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::AsShown;
using testing::ReadBytes;
using testing::SharedPhoto;
using testing::Shown;
using testing::TempFolder;
using testing::WriteBytes;

// Left, top, right and bottom of the pixels the stamp changed, in the shown picture.
std::array<int, 4> StampBox(const Shown& before, const Shown& after) {
    std::array<int, 4> box = {1 << 30, 1 << 30, -1, -1};
    for (int y = 0; y < before.Height; ++y) {
        for (int x = 0; x < before.Width; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(before.At(x, y)[c] - after.At(x, y)[c]) > 48) {
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                           std::max(box[3], y)};
                }
            }
        }
    }
    return box;
}

TEST(UprightStamp, StandsInTheSamePlaceOfTheShownPictureForEveryOrientation) {
    TempFolder folder;
    for (const bool lossless : {false, true}) {
        std::array<int, 4> reference{};
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE((lossless ? "lossless, orientation " : "orientation ") +
                         std::to_string(orientation));
            const auto name = "recurser/Landscape_" + std::to_string(orientation) + ".jpg";
            const auto original = ReadBytes(SharedPhoto(name));
            const auto source = folder / ("landscape-" + std::to_string(orientation) + ".jpg");
            WriteBytes(source, original);
            StampSettings settings;
            settings.Where = Placement::NearOrig;
            settings.Fallback = FallbackSource::TypedDate;
            settings.Upright = true;
            settings.Lossless = lossless;
            settings.Edge = VerticalEdge::Top;
            settings.FromTopMarg = "10";
            settings.ColorRgb = 0x00FF00;
            const auto outcome = ProcessPhoto(source, settings);
            ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
            const auto stamped = ReadBytes(fs::path(source.string() + ".Marked.jpg"));
            const auto box = StampBox(AsShown(original, orientation), AsShown(stamped, orientation));
            ASSERT_GE(box[2], box[0]) << "no stamp";
            if (orientation == 1) {
                reference = box;
                // 1800 x 1200 shown: the line's box starts 10% from the top (120) and 5% from
                // the left (90); its glyphs start within one character height (48) of that.
                EXPECT_GE(box[1], 120);
                EXPECT_LE(box[1], 120 + 48);
                EXPECT_GE(box[0], 90);
                EXPECT_LE(box[0], 90 + 48);
                continue;
            }
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(box[i], reference[i], 3) << "edge " << i;
            }
        }
    }
}

// Phone portraits (6) and upside-down shots (3) are stamped upright with the start settings, just
// as the upright box stamps them; a photo without a turn comes out as it did before upright was
// the start value.
TEST(UprightStamp, IsTheStartValueAndLeavesAnUnturnedPhotoAsItWas) {
    TempFolder folder;
    const auto stampedWith = [&](int orientation, const char* name, void (*change)(StampSettings&)) {
        const auto source = folder / (std::string(name) + "-" + std::to_string(orientation) + ".jpg");
        WriteBytes(source, ReadBytes(SharedPhoto("recurser/Landscape_" +
                                                 std::to_string(orientation) + ".jpg")));
        StampSettings settings;
        settings.Where = Placement::NearOrig;
        settings.Fallback = FallbackSource::TypedDate;
        change(settings);
        const auto outcome = ProcessPhoto(source, settings);
        EXPECT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
        return ReadBytes(fs::path(source.string() + ".Marked.jpg"));
    };
    for (const int orientation : {1, 3, 6}) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const auto start = stampedWith(orientation, "start", [](StampSettings&) {});
        const auto upright =
            stampedWith(orientation, "upright", [](StampSettings& s) { s.Upright = true; });
        const auto unturned =
            stampedWith(orientation, "unturned", [](StampSettings& s) { s.Upright = false; });
        EXPECT_TRUE(start == upright);
        EXPECT_EQ(start == unturned, orientation == 1);
    }
}

}  // namespace
}  // namespace stampora
