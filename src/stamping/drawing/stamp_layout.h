#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "stamping/result.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// The placement and size settings as numbers, read once when a run starts.
struct StampGeometry {
    VerticalEdge Edge = VerticalEdge::Bottom;
    int32_t VerticalMargin = 0;    // percent of the height, from the chosen edge
    int32_t HorizontalMargin = 0;  // percent of the width, from the edge Align names
    HorizontalAlign Align = HorizontalAlign::Left;
    bool AutoSize = true;
    int32_t SizeRatio = 0;  // with AutoSize: percent of the width (or the longer side), in points
    bool SizeFromLongSide = false;
    int32_t FixedPixelSize = 0;  // without it
};

// Where the stamp's text box stands and how tall its characters are. X is the box's left edge,
// its right edge, or the picture's middle, as Align says; the line's width decides the rest.
struct StampLayout {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t PixelSize = 0;  // 0 or less draws nothing
    HorizontalAlign Align = HorizontalAlign::Left;

    friend bool operator==(const StampLayout&, const StampLayout&) = default;
};

// A whole text of decimal digits with an optional sign; anything else is not a number.
std::optional<int32_t> ParseInteger(std::string_view text);

// A size in points as a character height at 96 pixels per inch, halves away from zero.
int32_t PointsToPixels(int32_t points);

// Reads the margin texts, and the size ratio text when the size is automatic; a text that is
// not a whole number fails.
Result<StampGeometry> ReadStampGeometry(const StampSettings& settings);

// Double arithmetic, quotient first, truncated toward zero, as the wizard's numbers always were.
StampLayout ComputeStampLayout(int32_t width, int32_t height, const StampGeometry& geometry);

}  // namespace stampora
