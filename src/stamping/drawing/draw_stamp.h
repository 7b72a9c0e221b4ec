#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <string>

#include "stamping/codec/decoded_photo.h"
#include "stamping/drawing/stamp_font.h"
#include "stamping/drawing/stamp_layout.h"
#include "stamping/drawing/strip_band.h"

namespace stampora {

// Where the stamp goes on a photo's stored pixels. The layout is in the picture as it is shown:
// turned and mirrored by its EXIF Orientation (1 to 8; 1 shows the pixels as stored). The pixels
// drawn on may be a region of the photo whose top-left corner is the origin, or the whole photo
// decoded at a reduced scale (stored pixels times the scales).
struct StampPlacement {
    StampLayout Layout;
    int Orientation = 1;
    int32_t StoredWidth = 0;
    int32_t StoredHeight = 0;
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    qreal ScaleX = 1;
    qreal ScaleY = 1;
    StripBand Strip;  // the stored sizes are the picture's with it
};

// The shown picture's width and height, the stored ones swapped for orientations 5 to 8.
std::pair<int32_t, int32_t> ShownSize(int orientation, int32_t storedWidth, int32_t storedHeight);

// The photo's pixels as an image that draws on them in place.
QImage PixelsAsImage(DecodedPhoto& photo);

// From the shown picture to the stored pixels, for each EXIF orientation.
QTransform ShownToStored(int orientation, qreal storedWidth, qreal storedHeight);

// A rectangle of stored pixels.
struct PixelRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;  // one past
    int32_t Bottom = 0;

    bool Empty() const { return Right <= Left || Bottom <= Top; }
};

// Draws the text once onto the pixels: one right-to-left line whose box stands where the layout
// puts it, upright in the shown picture, cut at the picture's edges, over what its style draws
// under it (transparent around the glyphs when plain). A grey photo takes the nearest grey. An
// empty text or a size of 0 or less draws nothing.
void DrawStamp(DecodedPhoto& pixels, const std::u16string& text, const StampPlacement& placement,
               const StampFont& font);

// The stamp's box in the shown picture: the line's box (its advance and character height, where
// the alignment puts it) with what the style draws around it; nothing when nothing is drawn.
std::optional<QRectF> StampBox(const std::u16string& text, const StampPlacement& placement,
                               const StampFont& font);

// How many pixels of the shown picture the stamp's box reaches past its edges: 0 when it lies
// wholly inside, nothing when nothing is drawn (an empty text, a size of 0 or less).
std::optional<int32_t> StampOverflow(const std::u16string& text, const StampPlacement& placement,
                                     const StampFont& font);

// The stored pixels that drawing the stamp may change, within the picture; empty when none.
PixelRect StampArea(const std::u16string& text, const StampPlacement& placement,
                    const StampFont& font);

}  // namespace stampora
