#pragma once

#include <optional>

#include "calendar/stamp_text.h"
#include "stamping/decoded_photo.h"
#include "stamping/result.h"
#include "stamping/stamp_font.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// Draws the stamp text once onto the decoded pixels: one right-to-left line whose box starts
// at the layout's (x, y), transparent around the glyphs, cut at the picture's edges. A grey
// photo takes the nearest grey. Fails only when a margin or size text is not a number.
std::optional<Error> DrawStamp(DecodedPhoto& photo, const StampDateTime& dateTime,
                               const StampSettings& settings, const StampFont& font);

}  // namespace stampora
