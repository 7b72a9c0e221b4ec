/*
 * Turns the text settings for margins and size into numbers, then into a stamp position and
 * character height for a given picture size. ReadStampGeometry does the parsing and reports bad
 * text as an error, so ComputeStampLayout is plain arithmetic that cannot fail and can be repeated
 * for each picture.
 */
#include "stamping/drawing/stamp_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace stampora {

std::optional<int32_t> ParseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus sign but no plus, so the plus is dropped by hand and "+-5" has
        // to be refused here.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, as in "12px"; a value outside 32 bits comes back
    // as an error.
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
    // 12 points give 16 pixels, and 10 points give 13 (from 13.33).
    return Truncate(std::round(points * 96.0 / 72.0));
}

namespace {

// trunc(dimension * (percent / 100)), in this order.
double PercentOf(int32_t dimension, int32_t percent) {
    // The order shows after truncation: 29 percent of 100 comes out just under 29 and is cut to
    // 28, where multiplying first would give 29.
    return static_cast<double>(dimension) * (static_cast<double>(percent) / 100.0);
}

}  // namespace

Result<StampGeometry> ReadStampGeometry(const StampSettings& settings) {
    const auto vertical = ParseInteger(settings.FromTopMarg);
    if (!vertical) {
        return Error{.Kind = ErrorKind::BadVerticalMargin, .Detail = settings.FromTopMarg};
    }
    const auto horizontal = ParseInteger(settings.FromLeftMarg);
    if (!horizontal) {
        return Error{.Kind = ErrorKind::BadHorizontalMargin, .Detail = settings.FromLeftMarg};
    }
    StampGeometry geometry{.Edge = settings.Edge,
                           .VerticalMargin = *vertical,
                           .HorizontalMargin = *horizontal,
                           .Align = settings.Align,
                           .AutoSize = settings.AutoSize,
                           .SizeFromLongSide = settings.SizeFromLongSide};
    // The ratio text is parsed only for automatic sizing, so a bad one does no harm with a fixed
    // size.
    if (settings.AutoSize) {
        const auto ratio = ParseInteger(settings.AutoSizeAmount);
        if (!ratio) {
            return Error{.Kind = ErrorKind::BadSizeRatio, .Detail = settings.AutoSizeAmount};
        }
        geometry.SizeRatio = *ratio;
    } else {
        geometry.FixedPixelSize =
            settings.SizeInPoints ? PointsToPixels(settings.FontSize) : settings.FontSize;
    }
    return geometry;
}

StampLayout ComputeStampLayout(int32_t width, int32_t height, const StampGeometry& geometry) {
    StampLayout layout;
    // Y is the top of the text box for either edge: at a height of 3000, a bottom margin of 10
    // gives 2700.
    layout.Y =
        geometry.Edge == VerticalEdge::Bottom
            ? Truncate(static_cast<double>(height) - PercentOf(height, geometry.VerticalMargin))
            : Truncate(PercentOf(height, geometry.VerticalMargin));
    switch (geometry.Align) {
        case HorizontalAlign::Left: layout.X = Truncate(PercentOf(width, geometry.HorizontalMargin)); break;
        case HorizontalAlign::Right:
            layout.X = Truncate(static_cast<double>(width) - PercentOf(width, geometry.HorizontalMargin));
            break;
        // Centring ignores the horizontal margin.
        case HorizontalAlign::Center: layout.X = width / 2; break;
    }
    layout.Align = geometry.Align;
    const int32_t sizeBase = geometry.SizeFromLongSide ? std::max(width, height) : width;
    // The percentage counts as points: 3 percent of 4000 is 120 points, so 160 pixels.
    layout.PixelSize = geometry.AutoSize
                           ? PointsToPixels(Truncate(PercentOf(sizeBase, geometry.SizeRatio)))
                           : geometry.FixedPixelSize;
    return layout;
}

}  // namespace stampora
