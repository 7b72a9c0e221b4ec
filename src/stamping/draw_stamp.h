#pragma once

#include <string>

#include "stamping/decoded_photo.h"
#include "stamping/stamp_font.h"
#include "stamping/stamp_layout.h"

namespace stampora {

// Draws the text once onto the decoded pixels: one right-to-left line whose box starts at the
// layout's (x, y), transparent around the glyphs, cut at the picture's edges. A grey photo takes
// the nearest grey. An empty text or a size of 0 or less draws nothing.
void DrawStamp(DecodedPhoto& photo, const std::u16string& text, const StampLayout& layout,
               const StampFont& font);

}  // namespace stampora
