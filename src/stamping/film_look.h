#pragma once

#include <cstdint>

#include "calendar/stamp_template.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// The date as the film cameras of the 1990s printed it: ’02 11 11 in orange seven-segment digits
// with a soft glow, in the lower right corner.
inline constexpr const char* FilmLookFamily = "DSEG7 Classic";
inline constexpr uint32_t FilmLookColor = 0xFF7A1E;  // the warm orange-red of the imprint's LEDs
inline constexpr const char* FilmLookBottomMargin = "9";  // percent of the height
inline constexpr const char* FilmLookRightMargin = "5";   // percent of the width

// ’YY MM DD, the year, month and day of the Jalali date in two digits each.
StampTemplate FilmLookTemplate();

// Sets the look's parts (the template, the face, bold and upright, the colour, the glow, the lower
// right corner and Latin digits, since seven segments draw no Persian ones) and leaves every
// other setting, the size among them, as it is.
void ApplyFilmLook(StampSettings& settings);

}  // namespace stampora
