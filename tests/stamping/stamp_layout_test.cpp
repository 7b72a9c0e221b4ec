/*
 * Checks the path from the settings' text to a stamp's place and size. ReadStampGeometry turns the
 * margin and ratio strings into numbers or a failure naming the field, and ComputeStampLayout
 * applies those percentages to the picture's size. ParseInteger is also tested alone, for the
 * exact spelling of numbers it takes.
 */
#include "stamping/drawing/stamp_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace stampora {
namespace {

TEST(ComputeStampLayout, PlacesAndSizesTheStampAsTheWizardDefaultsSay) {
    struct Case {
        // The margins are percentages of the picture's sides; top is measured from whichever edge
        // the case names.
        int32_t width, height;
        VerticalEdge edge;
        std::string top, left, ratio;
        StampLayout expected;
        const char* note;
    };
    const auto bottom = VerticalEdge::Bottom;
    const auto top = VerticalEdge::Top;
    // On 4000 x 3000, 5% of the width gives X 200 and 15% of the height up from the bottom gives Y
    // 2550; 2% of the width is 80 points, at 96/72 pixels each 106.67, rounded to 107. Points are
    // cut to whole ones first: 49 wide gives 0.98, so 0. The 71 shows that the margin is
    // subtracted before the cut: 100 - 28.99... is 71, where 100 - 28 would be 72.
    const Case cases[] = {
        {4000, 3000, bottom, "15", "5", "2", {200, 2550, 107}, "defaults: 80 points"},
        {4000, 3000, top, "15", "5", "2", {200, 450, 107}, "from the top edge"},
        {100, 100, top, "29", "29", "2", {28, 28, 3}, "29 / 100 is just under 0.29"},
        {100, 100, bottom, "29", "29", "2", {28, 71, 3}, ""},
        {4000, 3000, bottom, "0", "5", "2", {200, 3000, 107}, "T = 0: the line lies below"},
        {49, 100, bottom, "15", "5", "2", {2, 85, 0}, "width under 100 / n: 0 points"},
        {4000, 3000, bottom, "15", "5", "0", {200, 2550, 0}, "n = 0"},
        {4000, 3000, bottom, "-10", "-5", "-2", {-200, 3300, -107}, "negatives are not limited"},
        {4000, 3000, top, "250", "150", "9", {6000, 7500, 480}, "beyond the picture"},
    };
    for (const auto& c : cases) {
        StampSettings settings;
        settings.Edge = c.edge;
        settings.FromTopMarg = c.top;
        settings.FromLeftMarg = c.left;
        settings.AutoSizeAmount = c.ratio;
        const auto geometry = ReadStampGeometry(settings);
        ASSERT_TRUE(geometry) << c.note << ": " << EnglishText(geometry.Failure());
        const auto layout = ComputeStampLayout(c.width, c.height, *geometry);
        EXPECT_EQ(layout, c.expected)
            << c.note << ": got (" << layout.X << ", " << layout.Y << ") size " << layout.PixelSize;
    }
}

TEST(ComputeStampLayout, TheFontsOwnSizeServesWhenAutomaticSizeIsOff) {
    StampSettings settings;
    settings.AutoSize = false;
    settings.AutoSizeAmount = "";  // not read while automatic size is off
    settings.FontSize = 11;
    // Without SizeInPoints the font size is taken as pixels, unscaled.
    EXPECT_EQ(ComputeStampLayout(4000, 3000, *ReadStampGeometry(settings)).PixelSize, 11);
    settings.SizeInPoints = true;
    settings.FontSize = 80;
    EXPECT_EQ(ComputeStampLayout(4000, 3000, *ReadStampGeometry(settings)).PixelSize, 107);
}

TEST(ReadStampGeometry, ATextThatIsNotANumberFails) {
    struct Case {
        std::string top, left, ratio;
        const char* expectedWords;
    };
    // Each row spoils one field only, so the words found must name that field. The last is all
    // digits but too large for 32 bits.
    const Case cases[] = {
        {"", "5", "2", "vertical margin"},
        {"15", "", "2", "horizontal margin"},
        {"15", "5", "", "size ratio"},
        {"1.5", "5", "2", "vertical margin"},
        {"15", "5x", "2", "horizontal margin"},
        {" 15", "5", "2", "vertical margin"},
        {"99999999999", "5", "2", "vertical margin"},
    };
    for (const auto& c : cases) {
        StampSettings settings;
        settings.FromTopMarg = c.top;
        settings.FromLeftMarg = c.left;
        settings.AutoSizeAmount = c.ratio;
        const auto geometry = ReadStampGeometry(settings);
        ASSERT_FALSE(geometry) << c.top << "|" << c.left << "|" << c.ratio;
        const auto text = EnglishText(geometry.Failure());
        EXPECT_NE(text.find(c.expectedWords), std::string::npos) << text;
    }
}

TEST(ParseInteger, TakesAWholeSignedDecimalNumberOnly) {
    EXPECT_EQ(ParseInteger("15"), 15);
    EXPECT_EQ(ParseInteger("-7"), -7);
    EXPECT_EQ(ParseInteger("+7"), 7);
    EXPECT_EQ(ParseInteger("007"), 7);
    // A lone or doubled sign, trailing characters and non-ASCII bytes give no value, rather than
    // the part that could be read.
    for (const char* bad : {"", "+", "-", "+-1", "1e3", "0x10", "7 ", "\xDB\xB7"}) {
        EXPECT_FALSE(ParseInteger(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace stampora
