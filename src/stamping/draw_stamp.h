#pragma once

#include <cstdint>
#include <string>

#include "stamping/codec/decoded_photo.h"
#include "stamping/stamp_font.h"
#include "stamping/stamp_layout.h"

namespace stampora {

// Where the stamp goes on a photo's stored pixels. The layout is in the picture as it is shown:
// turned and mirrored by its EXIF Orientation (1 to 8; 1 shows the pixels as stored). The pixels
// drawn on may be a region of the photo whose top-left corner is the origin.
struct StampPlacement {
    StampLayout Layout;
    int Orientation = 1;
    int32_t StoredWidth = 0;
    int32_t StoredHeight = 0;
    int32_t OriginX = 0;
    int32_t OriginY = 0;
};

// The shown picture's width and height, the stored ones swapped for orientations 5 to 8.
std::pair<int32_t, int32_t> ShownSize(int orientation, int32_t storedWidth, int32_t storedHeight);

// A rectangle of stored pixels.
struct PixelRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;  // one past
    int32_t Bottom = 0;

    bool Empty() const { return Right <= Left || Bottom <= Top; }
};

// Draws the text once onto the pixels: one right-to-left line whose box starts at the layout's
// (x, y), upright in the shown picture, transparent around the glyphs, cut at the picture's
// edges. A grey photo takes the nearest grey. An empty text or a size of 0 or less draws nothing.
void DrawStamp(DecodedPhoto& pixels, const std::u16string& text, const StampPlacement& placement,
               const StampFont& font);

// The stored pixels that drawing the stamp may change, within the picture; empty when none.
PixelRect StampArea(const std::u16string& text, const StampPlacement& placement,
                    const StampFont& font);

}  // namespace stampora
