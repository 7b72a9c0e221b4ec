#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "stamping/codec/decoded_photo.h"
#include "stamping/drawing/draw_stamp.h"
#include "stamping/drawing/strip_band.h"

namespace stampora {

StoredSide ShownBottomSide(int orientation);

// The stored size of the picture with the band.
std::pair<int32_t, int32_t> GrownSize(const StripBand& band, int32_t width, int32_t height);

// The band's stored pixels in the grown picture, the picture's width and height given without it.
PixelRect BandRect(const StripBand& band, int32_t width, int32_t height);

// The placement of a stamp on a band under the picture, from its placement on the picture
// alone: the band is as thick as the stamp's box with a quarter of its height above and below,
// rounded up to a multiple of `unit`; the line keeps its size and alignment, centred in the band.
// Nothing drawn, no band.
StampPlacement WithStrip(StampPlacement placement, const std::u16string& text,
                         const StampFont& font, uint32_t colorRgb, int32_t unit);

// The band thickened to a multiple of `unit`, the line kept in its middle.
void RoundStrip(StampPlacement& placement, int32_t unit);

// The photo's pixels in a picture grown by the band, the band filled with its colour (the
// nearest grey on a grey photo). The grown photo's memory serves the next one.
void GrowPhoto(const DecodedPhoto& photo, const StripBand& band, DecodedPhoto& grown);

// A band on the bottom side added in the photo's own memory, where it has room for it: no copy.
// Nothing is changed where it has none, or for another side.
bool GrowInPlace(DecodedPhoto& photo, const StripBand& band);

// Fills the pixels with the band's colour.
void FillBand(DecodedPhoto& pixels, uint32_t colorRgb);

// Whether text in the one colour stands out enough from the other to be read: their contrast
// ratio of relative luminance is at least 2.
bool ColorsReadApart(uint32_t a, uint32_t b);

}  // namespace stampora
