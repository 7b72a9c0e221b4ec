#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QTransform>

#include <functional>

#include "stamping/stamp_settings.h"

class QPainter;

namespace stampora {

// What a style draws under the stamp's line so that it reads on any photo.

// Black around a light colour, white around a dark one.
QColor ContrastingColor(const QColor& text);

// How far past the line's box a style may draw, for the line's character height.
qreal StyleReach(StampStyle style, qreal pixelSize);

// Draws onto the pixels what the style puts under the line: the halo around its glyphs
// (outline), their soft offset shadow (shadow), the box behind the line (box), or a soft glow of
// the text's colour around them (glow); plain draws nothing. The line's box and the character height are in the shown picture, which the transform
// takes to the pixels; drawGlyphs draws the line's glyphs with a painter set to the shown picture.
void DrawUnderLine(QImage& pixels, const QTransform& shownToPixels, StampStyle style,
                   const QRectF& line, const std::function<void(QPainter&)>& drawGlyphs,
                   const QColor& text, qreal pixelSize);

}  // namespace stampora
