/*
 * Draws an aligned, styled line of text onto decoded photo pixels, and measures it without
 * drawing. The line's rectangle in the shown picture is the common base: DrawStamp paints the
 * style and then the letters from it, and StampBox widens it by the style's reach. StampOverflow
 * compares that box with the shown picture's edges, and StampArea adds a margin and maps it to
 * stored pixels. Only drawing uses the placement's origin and scales, so the measurements hold for
 * the whole photo at full size.
 */
#include "stamping/drawing/draw_stamp.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "stamping/drawing/stamp_style.h"

namespace stampora {

namespace {

// Works on a copy, so the font prepared for the run stays as it is. Qt accepts only pixel sizes
// above 0, so callers check DrawsNothing first.
QFont SizedFont(const StampFont& style, const StampLayout& layout) {
    QFont font = style.Font;
    font.setPixelSize(layout.PixelSize);
    return font;
}

// Right-to-left reading order, but the box is anchored at its left edge whatever the text.
QTextOption LineOption() {
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

// The line's own box in the shown picture: its advance and height, its left edge where the
// alignment puts it.
QRectF LineRect(const QString& text, const StampLayout& layout, const QFont& font) {
    const QFontMetricsF metrics(font);
    // Measured with the same options the text is drawn with, so that the advance matches the drawn
    // line.
    const qreal advance = metrics.horizontalAdvance(text, LineOption());
    qreal left = layout.X;
    // X is the anchor and the advance decides the left edge: with X = 1000 and an advance of 300,
    // the line starts at 1000 (Left), 700 (Right) or 850 (Center).
    switch (layout.Align) {
        case HorizontalAlign::Left: break;
        case HorizontalAlign::Right: left -= advance; break;
        case HorizontalAlign::Center: left -= advance / 2; break;
    }
    return {left, static_cast<qreal>(layout.Y), advance, metrics.height()};
}

// The box the line is laid out in: room to spare, so that nothing of it is cut.
QRectF LayoutBox(const QRectF& line) {
    return {line.left(), line.top(), line.width() + line.height(), line.height() * 2};
}

QTransform ShownToPixels(const StampPlacement& placement) {
    // Applied left to right: turn to stored pixels, move to the region's origin, then scale. The
    // origin is in unscaled stored pixels, so scaling must come last. Stored (200, 2900) with
    // origin (0, 2800) and scales of 0.5 becomes (100, 50).
    return ShownToStored(placement.Orientation, placement.StoredWidth, placement.StoredHeight) *
           QTransform::fromTranslate(-placement.OriginX, -placement.OriginY) *
           QTransform::fromScale(placement.ScaleX, placement.ScaleY);
}

bool DrawsNothing(const std::u16string& text, const StampPlacement& placement) {
    return placement.Layout.PixelSize <= 0 || text.empty();
}

}  // namespace

QTransform ShownToStored(int orientation, qreal width, qreal height) {
    switch (orientation) {
        case 2: return {-1, 0, 0, 1, width, 0};
        case 3: return {-1, 0, 0, -1, width, height};
        case 4: return {1, 0, 0, -1, 0, height};
        case 5: return {0, 1, 1, 0, 0, 0};
        case 6: return {0, -1, 1, 0, 0, height};
        case 7: return {0, -1, -1, 0, width, height};
        case 8: return {0, 1, -1, 0, width, 0};
        // Orientation 1 and any value outside 1 to 8 leave the picture unturned, and ShownSize
        // treats them the same way.
        default: return {};
    }
}

// The image borrows the photo's buffer, so it must not be used after the photo's pixels are freed
// or moved.
QImage PixelsAsImage(DecodedPhoto& photo) {
    const auto format =
        photo.Layout == PixelLayout::Rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    return QImage(photo.Pixels.Data(), photo.Width, photo.Height,
                  static_cast<qsizetype>(photo.Stride), format);
}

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
    const QRectF lineRect = LineRect(line, placement.Layout, font);
    QImage image = PixelsAsImage(pixels);
    const QTransform toPixels = ShownToPixels(placement);
    // The style goes first so that the letters end up on top of it. The callback leaves the
    // transform and pen to its caller, which draws the glyphs in black on a separate plane to get
    // their coverage; the box and options match the final drawText, so halo or shadow lines up
    // with the letters.
    DrawUnderLine(
        image, toPixels, style.Style, lineRect,
        [&](QPainter& painter) {
            painter.setFont(font);
            painter.drawText(LayoutBox(lineRect), line, LineOption());
        },
        style.Color, placement.Layout.PixelSize);
    // Opened only now because the box style uses its own painter on this image, and a QImage takes
    // one active painter at a time.
    QPainter painter(&image);
    painter.setTransform(toPixels);
    painter.setFont(font);
    painter.setPen(style.Color);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawText(LayoutBox(lineRect), line, LineOption());
}

std::optional<QRectF> StampBox(const std::u16string& text, const StampPlacement& placement,
                               const StampFont& style) {
    if (DrawsNothing(text, placement)) {
        return std::nullopt;
    }
    const QFont font = SizedFont(style, placement.Layout);
    const QRectF line = LineRect(QString::fromStdU16String(text), placement.Layout, font);
    // At a pixel size of 48 this is 0 for plain, 7 for an outline (twice the radius of 3, plus 1)
    // and 8 for a box.
    const qreal reach = StyleReach(style.Style, placement.Layout.PixelSize);
    return line.adjusted(-reach, -reach, reach, reach);
}

std::optional<int32_t> StampOverflow(const std::u16string& text, const StampPlacement& placement,
                                     const StampFont& style) {
    const auto box = StampBox(text, placement, style);
    if (!box) {
        return std::nullopt;
    }
    const auto [width, height] =
        ShownSize(placement.Orientation, placement.StoredWidth, placement.StoredHeight);
    // The worst single side counts, not the sum. In a picture 3000 wide, a box ending at 3010.2 is
    // 10.2 past, reported as 11; the leading 0 covers a box that lies inside.
    const qreal past = std::max({qreal{0}, -box->left(), -box->top(), box->right() - width,
                                 box->bottom() - height});
    return static_cast<int32_t>(std::ceil(past));
}

PixelRect StampArea(const std::u16string& text, const StampPlacement& placement,
                    const StampFont& style) {
    const auto box = StampBox(text, placement, style);
    if (!box) {
        return {};
    }
    // A margin of a quarter of the box's height for what reaches past it: italics, marks above
    // the letters, antialiasing.
    const qreal margin = box->height() / 4;
    // Grown in the shown picture, before the turn, so the margin is equal on all sides for every
    // orientation.
    const QRectF shown = box->adjusted(-margin, -margin, margin, margin);
    const QRectF stored =
        ShownToStored(placement.Orientation, placement.StoredWidth, placement.StoredHeight)
            .mapRect(shown);
    auto within = [](qreal value, int32_t limit) {
        return static_cast<int32_t>(std::clamp<qreal>(value, 0, limit));
    };
    // Left and top round down, right and bottom round up, so partly covered pixels count as
    // touched.
    const PixelRect area{within(std::floor(stored.left()), placement.StoredWidth),
                         within(std::floor(stored.top()), placement.StoredHeight),
                         within(std::ceil(stored.right()), placement.StoredWidth),
                         within(std::ceil(stored.bottom()), placement.StoredHeight)};
    return area.Empty() ? PixelRect{} : area;
}

}  // namespace stampora
