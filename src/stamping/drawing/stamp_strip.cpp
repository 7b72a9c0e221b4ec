/*
 * Plans a plain coloured band on the side of the photo that is shown at the bottom, and paints it
 * in the stored pixels. The planning half starts from the stamp's box in the shown picture,
 * derives thickness and line position, and records the band as a stored side, so no pixels need
 * turning. The painting half takes that band and either extends the photo's own buffer or copies
 * the photo into a larger one. Sizes must match the stage: band rectangles and growth start from
 * the size without the band, while a finished placement already includes it.
 */
#include "stamping/drawing/stamp_strip.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stampora {

namespace {

// Meant for values of 0 or more: 60 with unit 16 gives 48 + 16 = 64, and 64 stays 64. A unit of 0
// or 1 leaves the value alone, which also avoids dividing by zero.
int32_t RoundUp(int32_t value, int32_t unit) {
    return unit <= 1 ? value : (value + unit - 1) / unit * unit;
}

bool Across(StoredSide side) {
    return side == StoredSide::Right || side == StoredSide::Left;
}

// sRGB's relative luminance.
double Luminance(uint32_t rgb) {
    const auto linear = [](uint32_t channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
}

// Writes exactly `width` pixels from `row`, which may point into the middle of a row; bytes after
// them, such as stride padding, stay as they are.
void FillRow(uint8_t* row, int32_t width, PixelLayout layout, uint32_t colorRgb) {
    const uint8_t rgb[3] = {static_cast<uint8_t>(colorRgb >> 16),
                            static_cast<uint8_t>(colorRgb >> 8), static_cast<uint8_t>(colorRgb)};
    if (layout == PixelLayout::Grey) {
        std::memset(row, qGray(rgb[0], rgb[1], rgb[2]), static_cast<size_t>(width));
        return;
    }
    for (int32_t x = 0; x < width; ++x) {
        std::memcpy(row + 3 * static_cast<size_t>(x), rgb, 3);
    }
}

}  // namespace

// With orientation 6 the stored picture is turned a quarter clockwise for showing, so its right
// column ends up at the bottom. Values outside 1 to 8 count as upright.
StoredSide ShownBottomSide(int orientation) {
    switch (orientation) {
        case 3:
        case 4: return StoredSide::Top;
        case 5:
        case 6: return StoredSide::Right;
        case 7:
        case 8: return StoredSide::Left;
        default: return StoredSide::Bottom;
    }
}

std::pair<int32_t, int32_t> GrownSize(const StripBand& band, int32_t width, int32_t height) {
    if (Across(band.Side)) {
        return {width + band.Thickness, height};
    }
    return {width, height + band.Thickness};
}

PixelRect BandRect(const StripBand& band, int32_t width, int32_t height) {
    const int32_t t = band.Thickness;
    switch (band.Side) {
        case StoredSide::Bottom: return {0, height, width, height + t};
        case StoredSide::Top: return {0, 0, width, t};
        case StoredSide::Right: return {width, 0, width + t, height};
        case StoredSide::Left: return {0, 0, t, height};
    }
    return {};
}

StampPlacement WithStrip(StampPlacement placement, const std::u16string& text,
                         const StampFont& font, uint32_t colorRgb, int32_t unit) {
    const auto box = StampBox(text, placement, font);
    if (!box) {
        return placement;
    }
    // Read before the stored sizes grow below: the band begins where the picture alone ends.
    const int32_t shownHeight =
        ShownSize(placement.Orientation, placement.StoredWidth, placement.StoredHeight).second;
    const int32_t thickness = RoundUp(static_cast<int32_t>(std::ceil(box->height() * 1.5)), unit);
    // The layout's Y belongs to the line, not to the box around it, so their distance is kept.
    // With a box 40 high starting 5 above Y, unit 16 and a shown height of 1000, the band is 64
    // thick and Y becomes 1000 + 12 + 5 = 1017.
    const qreal lineBelowBoxTop = placement.Layout.Y - box->top();
    placement.Layout.Y =
        shownHeight +
        static_cast<int32_t>(std::lround((thickness - box->height()) / 2 + lineBelowBoxTop));
    placement.Strip = {thickness, ShownBottomSide(placement.Orientation), colorRgb};
    std::tie(placement.StoredWidth, placement.StoredHeight) =
        GrownSize(placement.Strip, placement.StoredWidth, placement.StoredHeight);
    return placement;
}

void RoundStrip(StampPlacement& placement, int32_t unit) {
    const int32_t more = RoundUp(placement.Strip.Thickness, unit) - placement.Strip.Thickness;
    if (placement.Strip.Thickness == 0 || more == 0) {
        return;
    }
    // Thickness, line and stored size must move together. From 60 to 64 the line drops by 2; an
    // odd growth leaves its spare pixel below the line.
    placement.Strip.Thickness += more;
    placement.Layout.Y += more / 2;
    (Across(placement.Strip.Side) ? placement.StoredWidth : placement.StoredHeight) += more;
}

void FillBand(DecodedPhoto& pixels, uint32_t colorRgb) {
    for (int32_t y = 0; y < pixels.Height; ++y) {
        FillRow(pixels.Row(y), pixels.Width, pixels.Layout, colorRgb);
    }
}

// The two photos must be different objects, since the grown sizes are written before the old ones
// are last read.
void GrowPhoto(const DecodedPhoto& photo, const StripBand& band, DecodedPhoto& grown) {
    grown.Layout = photo.Layout;
    std::tie(grown.Width, grown.Height) = GrownSize(band, photo.Width, photo.Height);
    // Rows are padded to a multiple of 4 bytes: 101 pixels of 3 bytes take 304, not 303.
    grown.Stride = (static_cast<size_t>(grown.Width) * grown.BytesPerPixel() + 3) / 4 * 4;
    grown.Pixels.Reserve(grown.Stride * static_cast<size_t>(grown.Height));
    const int32_t left = band.Side == StoredSide::Left ? band.Thickness : 0;
    const int32_t top = band.Side == StoredSide::Top ? band.Thickness : 0;
    const size_t rowBytes = static_cast<size_t>(photo.Width) * photo.BytesPerPixel();
    for (int32_t y = 0; y < photo.Height; ++y) {
        std::memcpy(grown.Row(y + top) + static_cast<size_t>(left) * grown.BytesPerPixel(),
                    photo.Row(y), rowBytes);
    }
    const PixelRect rect = BandRect(band, photo.Width, photo.Height);
    for (int32_t y = rect.Top; y < rect.Bottom; ++y) {
        FillRow(grown.Row(y) + static_cast<size_t>(rect.Left) * grown.BytesPerPixel(),
                rect.Right - rect.Left, grown.Layout, band.ColorRgb);
    }
}

// Only a bottom band can be appended without moving existing rows. The stride stays, and the room
// is checked before anything is written.
bool GrowInPlace(DecodedPhoto& photo, const StripBand& band) {
    const int32_t height = photo.Height + band.Thickness;
    if (band.Side != StoredSide::Bottom ||
        photo.Pixels.Size() < photo.Stride * static_cast<size_t>(height)) {
        return false;
    }
    for (int32_t y = photo.Height; y < height; ++y) {
        FillRow(photo.Row(y), photo.Width, photo.Layout, band.ColorRgb);
    }
    photo.Height = height;
    return true;
}

// The order of the colours doesn't matter. Equal colours give 1, black and white 1.05 / 0.05 = 21;
// the added 0.05 also keeps black from dividing by zero.
bool ColorsReadApart(uint32_t a, uint32_t b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05) >= 2.0;
}

}  // namespace stampora
