#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "stamping/result.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// Where the stamp's text box starts and how tall its characters are.
struct StampLayout {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t PixelSize = 0;  // 0 or less draws nothing

    friend bool operator==(const StampLayout&, const StampLayout&) = default;
};

// A whole text of decimal digits with an optional sign; anything else is not a number.
std::optional<int32_t> ParseInteger(std::string_view text);

// A size in points as a character height at 96 pixels per inch, halves away from zero.
int32_t PointsToPixels(int32_t points);

// The margins are percentages of the picture's height (from the chosen edge) and width (from
// the left); the automatic size is a percentage of the width, in points. Double arithmetic,
// quotient first, truncated toward zero. A margin or size text that is not a number fails.
Result<StampLayout> ComputeStampLayout(int32_t width, int32_t height,
                                       const StampSettings& settings);

}  // namespace stampora
