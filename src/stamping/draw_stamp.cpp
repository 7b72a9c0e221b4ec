/*
 * Draws one line of text onto decoded photo pixels and works out which stored pixels that can
 * touch. Both entry points return early when there is nothing to draw, then size the font and
 * place the line in the shown picture. DrawStamp carries that through the orientation and the
 * region's origin to the pixels in hand, while StampArea stops at the stored coordinates of the
 * whole photo. They must share the same font and line options, or the area would no longer match
 * the drawing.
 */
#include "stamping/draw_stamp.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace stampora {

namespace {

// Wraps the photo's buffer without copying it, so the buffer must outlive the image. The stride is
// passed because QImage would otherwise assume rows padded to 4 bytes.
QImage WrapPixels(DecodedPhoto& photo) {
    const auto format =
        photo.Layout == PixelLayout::Rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    return QImage(photo.Pixels.Data(), photo.Width, photo.Height,
                  static_cast<qsizetype>(photo.Stride), format);
}

QFont SizedFont(const StampFont& style, const StampLayout& layout) {
    QFont font = style.Font;
    font.setPixelSize(layout.PixelSize);
    return font;
}

// Right-to-left reading order, but the box is anchored at its left edge whatever the text.
QTextOption LineOption() {
    // Without AlignAbsolute, Qt would mirror AlignLeft to the right edge for right-to-left text.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

// The box the line is laid out in, in the shown picture.
QRectF LineBox(const QString& text, const StampLayout& layout, const QFont& font) {
    const QFontMetricsF metrics(font);
    // Larger than the line, so that drawText does not clip it: an advance of 300 and a height of
    // 40 give a box of 340 by 80.
    return {static_cast<qreal>(layout.X), static_cast<qreal>(layout.Y),
            metrics.horizontalAdvance(text, LineOption()) + metrics.height(), metrics.height() * 2};
}

// From the shown picture to the stored pixels, for each EXIF orientation.
QTransform ShownToStored(int orientation, qreal width, qreal height) {
    switch (orientation) {
        case 2: return {-1, 0, 0, 1, width, 0};
        case 3: return {-1, 0, 0, -1, width, height};
        case 4: return {1, 0, 0, -1, 0, height};
        case 5: return {0, 1, 1, 0, 0, 0};
        // Here x' = y and y' = height - x: with 4000 x 3000 stored pixels, shown (100, 200) lands
        // on stored (200, 2900).
        case 6: return {0, -1, 1, 0, 0, height};
        case 7: return {0, -1, -1, 0, width, height};
        case 8: return {0, 1, -1, 0, width, 0};
        default: return {};
    }
}

QTransform ShownToPixels(const StampPlacement& placement) {
    // Qt applies the left factor first. The origin is in stored pixels, so it can only be
    // subtracted after the turn.
    return ShownToStored(placement.Orientation, placement.StoredWidth, placement.StoredHeight) *
           QTransform::fromTranslate(-placement.OriginX, -placement.OriginY);
}

bool DrawsNothing(const std::u16string& text, const StampPlacement& placement) {
    return placement.Layout.PixelSize <= 0 || text.empty();
}

}  // namespace

std::pair<int32_t, int32_t> ShownSize(int orientation, int32_t storedWidth, int32_t storedHeight) {
    if (orientation >= 5 && orientation <= 8) {
        return {storedHeight, storedWidth};
    }
    return {storedWidth, storedHeight};
}

void DrawStamp(DecodedPhoto& pixels, const std::u16string& text, const StampPlacement& placement,
               const StampFont& style) {
    if (DrawsNothing(text, placement)) {
        return;
    }
    const QString line = QString::fromStdU16String(text);
    const QFont font = SizedFont(style, placement.Layout);
    QImage image = WrapPixels(pixels);
    QPainter painter(&image);
    painter.setTransform(ShownToPixels(placement));
    painter.setFont(font);
    painter.setPen(style.Color);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawText(LineBox(line, placement.Layout, font), line, LineOption());
}

PixelRect StampArea(const std::u16string& text, const StampPlacement& placement,
                    const StampFont& style) {
    if (DrawsNothing(text, placement)) {
        return {};
    }
    const QFont font = SizedFont(style, placement.Layout);
    const QString line = QString::fromStdU16String(text);
    // The line's advance and height, and a margin of a quarter line for what reaches past them:
    // italics, marks above the letters, antialiasing.
    const QFontMetricsF metrics(font);
    const qreal margin = metrics.height() / 4;
    const QRectF shown(placement.Layout.X - margin, placement.Layout.Y - margin,
                       metrics.horizontalAdvance(line, LineOption()) + 2 * margin,
                       metrics.height() + 2 * margin);
    // Quarter turns and mirrorings keep the rectangle upright, and mapRect puts its swapped
    // corners back in order.
    const QRectF stored =
        ShownToStored(placement.Orientation, placement.StoredWidth, placement.StoredHeight)
            .mapRect(shown);
    auto within = [](qreal value, int32_t limit) {
        // Clamped before the cast, so a far-off coordinate cannot overflow the integer.
        return static_cast<int32_t>(std::clamp<qreal>(value, 0, limit));
    };
    const PixelRect area{within(std::floor(stored.left()), placement.StoredWidth),
                         within(std::floor(stored.top()), placement.StoredHeight),
                         within(std::ceil(stored.right()), placement.StoredWidth),
                         within(std::ceil(stored.bottom()), placement.StoredHeight)};
    // A stamp wholly outside clamps to a zero-width or zero-height strip at an edge, which is
    // returned as all zeros.
    return area.Empty() ? PixelRect{} : area;
}

}  // namespace stampora
