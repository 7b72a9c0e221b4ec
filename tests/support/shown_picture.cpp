/*
 * Decodes a JPEG, then walks the shown pixels and looks up the stored pixel behind each one, so
 * the result has no gaps.
 */
#include "support/shown_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "stamping/codec/jpeg_decoder.h"

namespace stampora::testing {

Shown AsShown(const std::vector<uint8_t>& file, int orientation) {
    DecodedPhoto stored;
    if (!DecodeJpeg(file, DecodeExtent::FullImage, stored)) {
        ADD_FAILURE() << "the photo does not decode";
        return {};
    }
    const int w = stored.Width, h = stored.Height;
    // Orientations 5 to 8 swap the axes: a stored 4 x 3 is shown as 3 x 4.
    const bool turned = orientation >= 5;
    Shown shown{turned ? h : w, turned ? w : h, {}};
    shown.Rgb.resize(static_cast<size_t>(shown.Width * shown.Height * 3));
    for (int y = 0; y < shown.Height; ++y) {
        for (int x = 0; x < shown.Width; ++x) {
            int sx = x, sy = y;
            // Maps shown back to stored: with 6 and a stored 4 x 3, shown (0, 0) reads stored (0,
            // 2), the bottom left corner.
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x, sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y, sy = x; break;
                case 6: sx = y, sy = h - 1 - x; break;
                case 7: sx = w - 1 - y, sy = h - 1 - x; break;
                case 8: sx = w - 1 - y, sy = x; break;
                default: break;
            }
            // Rows are packed without padding, as At() expects.
            std::copy_n(stored.Row(sy) + sx * 3, 3,
                        &shown.Rgb[static_cast<size_t>((y * shown.Width + x) * 3)]);
        }
    }
    return shown;
}

}  // namespace stampora::testing
