#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include "stamping/stamp_settings.h"

class QPainter;

namespace stampora {

// What a style draws under the stamp's line so that it reads on any photo.

// Black around a light colour, white around a dark one.
QColor ContrastingColor(const QColor& text);

// How far past the line's box a style may draw, for the line's character height.
qreal StyleReach(StampStyle style, qreal pixelSize);

// Draws, with the painter set to the shown picture, what the style puts under the line: the halo
// around its glyphs (outline), their soft offset shadow (shadow), or the box behind the line
// (box). Plain draws nothing. The glyphs are the line's outlines where it stands.
void DrawUnderLine(QPainter& painter, StampStyle style, const QRectF& line,
                   const QPainterPath& glyphs, const QColor& text, qreal pixelSize);

}  // namespace stampora
