/*
 * Turns the text settings of a run into pixel numbers for one picture size. ComputeStampLayout
 * reads each margin through ParseInteger, scales it with PercentOf and cuts it to a whole number
 * with Truncate. The first text that is not a number ends the work with an Error quoting it, and
 * nothing is kept between calls.
 */
#include "stamping/stamp_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace stampora {

std::optional<int32_t> ParseInteger(std::string_view text) {
    // from_chars takes a minus but no plus, so the plus is dropped here; without the second check
    // "+-5" would pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the text's end refuses trailing characters, as in "15%"; a number beyond
    // 32 bits comes back in error.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

namespace {

// Toward zero, held inside the 32-bit range so that an absurd margin cannot overflow.
int32_t Truncate(double value) {
    return static_cast<int32_t>(
        std::clamp(std::trunc(value), double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

int32_t PointsToPixels(int32_t points) {
    // For example, 11 points give 14.67, which rounds to 15 pixels.
    return Truncate(std::round(points * 96.0 / 72.0));
}

namespace {

// trunc(dimension * (percent / 100)), in this order.
double PercentOf(int32_t dimension, int32_t percent) {
    return static_cast<double>(dimension) * (static_cast<double>(percent) / 100.0);
}

Error NotANumber(const char* what, const std::string& text) {
    return Error{std::string(what) + " \"" + text + "\" is not a whole number"};
}

}  // namespace

Result<StampLayout> ComputeStampLayout(int32_t width, int32_t height,
                                       const StampSettings& settings) {
    const auto top = ParseInteger(settings.FromTopMarg);
    if (!top) {
        return NotANumber("the vertical margin", settings.FromTopMarg);
    }
    const auto left = ParseInteger(settings.FromLeftMarg);
    if (!left) {
        return NotANumber("the horizontal margin", settings.FromLeftMarg);
    }
    StampLayout layout;
    // With a height of 1000 and a margin of "15", Bottom gives 850 and Top gives 150.
    layout.Y = settings.Edge == VerticalEdge::Bottom
                   ? Truncate(static_cast<double>(height) - PercentOf(height, *top))
                   : Truncate(PercentOf(height, *top));
    layout.X = Truncate(PercentOf(width, *left));

    if (settings.AutoSize) {
        const auto ratio = ParseInteger(settings.AutoSizeAmount);
        if (!ratio) {
            return NotANumber("the size ratio", settings.AutoSizeAmount);
        }
        // A width of 4000 and a ratio of "2" give 80 points, so 107 pixels.
        layout.PixelSize = PointsToPixels(Truncate(PercentOf(width, *ratio)));
    } else {
        layout.PixelSize =
            settings.SizeInPoints ? PointsToPixels(settings.FontSize) : settings.FontSize;
    }
    return layout;
}

}  // namespace stampora
