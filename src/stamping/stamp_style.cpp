#include "stamping/stamp_style.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace stampora {

namespace {

// Half transparent is too light: over a bright sky a half-black box or shadow turns it mid grey,
// as light as the default orange, and the text reads worse than without. These still let the
// photo show through.
constexpr int BoxOpacity = 180;
constexpr qreal ShadowOpacity = 0.75;

// About a twelfth of the character height, and never less than a pixel.
qreal HaloWidth(qreal pixelSize) {
    return std::max<qreal>(1, pixelSize / 12);
}

// The shadow falls a little down and to the right, and spreads a little around the letters, so
// that it also edges them on the sides away from the light.
qreal ShadowOffset(qreal pixelSize) {
    return std::max<qreal>(1, pixelSize / 24);
}

qreal ShadowSpread(qreal pixelSize) {
    return pixelSize / 16;
}

int BlurRadius(qreal pixelSize) {
    return std::max(1, static_cast<int>(pixelSize / 24));
}

qreal BoxPadding(qreal pixelSize) {
    return std::max<qreal>(2, pixelSize / 6);
}

// One pass of a box blur of the alpha channel along rows (or columns), radius r.
void BlurAlpha(QImage& image, int r, bool alongRows) {
    const int lines = alongRows ? image.height() : image.width();
    const int length = alongRows ? image.width() : image.height();
    std::vector<int> alpha(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> QRgb& {
            return reinterpret_cast<QRgb*>(image.scanLine(alongRows ? line : i))[alongRows ? i : line];
        };
        for (int i = 0; i < length; ++i) {
            alpha[static_cast<size_t>(i)] = qAlpha(pixel(i));
        }
        int sum = 0;
        for (int i = -r; i <= r; ++i) {
            sum += i >= 0 && i < length ? alpha[static_cast<size_t>(i)] : 0;
        }
        for (int i = 0; i < length; ++i) {
            const int a = sum / (2 * r + 1);
            pixel(i) = qPremultiply(qRgba(0, 0, 0, a));
            const int out = i - r;
            const int in = i + r + 1;
            sum += (in < length ? alpha[static_cast<size_t>(in)] : 0) -
                   (out >= 0 ? alpha[static_cast<size_t>(out)] : 0);
        }
    }
}

void DrawShadow(QPainter& painter, const QRectF& line, const QPainterPath& glyphs,
                qreal pixelSize) {
    const int radius = BlurRadius(pixelSize);
    const int margin = 2 * radius + static_cast<int>(std::ceil(ShadowSpread(pixelSize)));
    const QRect area = line.toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage shadow(area.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter glyphPainter(&shadow);
        glyphPainter.setRenderHint(QPainter::Antialiasing);
        glyphPainter.translate(-area.topLeft());
        glyphPainter.fillPath(glyphs, Qt::black);
        glyphPainter.strokePath(glyphs, QPen(Qt::black, 2 * ShadowSpread(pixelSize), Qt::SolidLine,
                                             Qt::RoundCap, Qt::RoundJoin));
    }
    for (int pass = 0; pass < 2; ++pass) {
        BlurAlpha(shadow, radius, true);
        BlurAlpha(shadow, radius, false);
    }
    painter.save();
    painter.setOpacity(ShadowOpacity);
    const qreal offset = ShadowOffset(pixelSize);
    painter.drawImage(QPointF(area.topLeft()) + QPointF(offset, offset), shadow);
    painter.restore();
}

}  // namespace

QColor ContrastingColor(const QColor& text) {
    const double luminance = 0.299 * text.red() + 0.587 * text.green() + 0.114 * text.blue();
    return luminance > 140 ? QColor(Qt::black) : QColor(Qt::white);
}

qreal StyleReach(StampStyle style, qreal pixelSize) {
    switch (style) {
        case StampStyle::Plain: return 0;
        case StampStyle::Outline: return HaloWidth(pixelSize);
        case StampStyle::Shadow:
            return ShadowOffset(pixelSize) + ShadowSpread(pixelSize) + 4 * BlurRadius(pixelSize) + 1;
        case StampStyle::Box: return BoxPadding(pixelSize);
    }
    return 0;
}

void DrawUnderLine(QPainter& painter, StampStyle style, const QRectF& line,
                   const QPainterPath& glyphs, const QColor& text, qreal pixelSize) {
    switch (style) {
        case StampStyle::Plain: return;
        case StampStyle::Outline: {
            QPen halo(ContrastingColor(text), 2 * HaloWidth(pixelSize), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.strokePath(glyphs, halo);
            painter.restore();
            return;
        }
        case StampStyle::Shadow: DrawShadow(painter, line, glyphs, pixelSize); return;
        case StampStyle::Box: {
            QColor fill = ContrastingColor(text);
            fill.setAlpha(BoxOpacity);
            const qreal padding = BoxPadding(pixelSize);
            painter.fillRect(line.adjusted(-padding, -padding, padding, padding), fill);
            return;
        }
    }
}

}  // namespace stampora
