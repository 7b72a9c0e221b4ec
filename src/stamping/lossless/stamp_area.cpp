/*
 * Converts between pixels and iMCUs to settle which blocks a stamp concerns. RectangleOf widens a
 * pixel area to whole iMCUs, ChangedMcus compares that rectangle's pixels before and after
 * drawing, and MarkedRectangle shrinks it to the iMCUs marked.
 */
#include "stamping/lossless/stamp_area.h"

#include <algorithm>
#include <cstring>

namespace stampora {

namespace {

// Rounds up for values from 0 and positive units.
int CeilDivide(int value, int unit) {
    return (value + unit - 1) / unit;
}

}  // namespace

// Right and Bottom are exclusive. With iMCUs 16 pixels wide, Left 20 and Right 50 give columns 1
// to 3, a width of 4 - 1 = 3.
StampRecord RectangleOf(const PixelRect& area, const JpegLayout& layout) {
    if (area.Empty()) {
        return {};
    }
    const int left = area.Left / layout.McuWidth;
    const int top = area.Top / layout.McuHeight;
    return {left,
            top,
            CeilDivide(area.Right, layout.McuWidth) - left,
            CeilDivide(area.Bottom, layout.McuHeight) - top,
            {}};
}

// Both pixel buffers must start at the rectangle's top left corner and share one stride, and the
// photo may be no taller than the rectangle's rows.
std::vector<bool> ChangedMcus(const std::vector<uint8_t>& before, const DecodedPhoto& after,
                              const StampRecord& rectangle, const JpegLayout& layout) {
    std::vector<bool> changed(static_cast<size_t>(rectangle.McuColumns * rectangle.McuRows));
    const int bytesPerPixel = after.BytesPerPixel();
    for (int32_t y = 0; y < after.Height; ++y) {
        const uint8_t* was = before.data() + static_cast<size_t>(y) * after.Stride;
        const uint8_t* now = after.Row(y);
        for (int column = 0; column < rectangle.McuColumns; ++column) {
            const int32_t x = column * layout.McuWidth;
            // The picture may end inside an iMCU: of 40 pixels, the third 16-pixel column has only
            // 8 to compare. A column wholly outside gets a negative width and is skipped.
            const int32_t width = std::min(layout.McuWidth, after.Width - x);
            const size_t from = static_cast<size_t>(x * bytesPerPixel);
            const size_t index =
                static_cast<size_t>((y / layout.McuHeight) * rectangle.McuColumns + column);
            if (width > 0 && !changed[index] &&
                std::memcmp(was + from, now + from, static_cast<size_t>(width * bytesPerPixel)) !=
                    0) {
                changed[index] = true;
            }
        }
    }
    return changed;
}

StampRecord MarkedRectangle(const std::vector<bool>& marked, const StampRecord& region) {
    // These starting values lie outside the region, so the first mark replaces all four, and
    // `right` stays -1 if there is none.
    int left = region.McuColumns, top = region.McuRows, right = -1, bottom = -1;
    for (int row = 0; row < region.McuRows; ++row) {
        for (int column = 0; column < region.McuColumns; ++column) {
            if (marked[static_cast<size_t>(row * region.McuColumns + column)]) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    return {region.McuX + left, region.McuY + top, right - left + 1, bottom - top + 1, {}};
}

}  // namespace stampora
