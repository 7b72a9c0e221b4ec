#include "stamping/drawing/stamp_style.h"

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
constexpr int ShadowOpacity = 191;

// The halo is solid out to about a twelfth of the character height from the letters, and fades
// out over half as much again.
qreal HaloWidth(qreal pixelSize) {
    return std::max<qreal>(1, pixelSize / 12);
}

// The shadow falls a little down and to the right, and spreads around the letters, so that it
// also edges them on the sides away from the light.
qreal ShadowOffset(qreal pixelSize) {
    return std::max<qreal>(1, pixelSize / 24);
}

qreal ShadowSpread(qreal pixelSize) {
    return std::max<qreal>(1, pixelSize / 16);
}

qreal BoxPadding(qreal pixelSize) {
    return std::max<qreal>(2, pixelSize / 6);
}

// Two passes of a box blur of radius r make a tent that reaches 2r. Along a straight edge of the
// letters it leaves an eighth of the coverage at distance r: gain 8 makes the blurred coverage
// solid out to r and fade out by 2r. The halo's radius is three quarters of its width, so that it
// is solid to the width and gone by one and a half widths; its gain is 8 r^2 / (2r - width)^2.
struct Spread {
    qreal Radius;  // in the shown picture
    int Gain;
};

Spread HaloSpread(qreal pixelSize) {
    return {HaloWidth(pixelSize) * 0.75, 18};
}

Spread ShadowBlur(qreal pixelSize) {
    return {ShadowSpread(pixelSize), 8};
}

// The glow of a film's date imprint: the light of the digits bled into the emulsion, reaching
// about a quarter of the character height and fading all the way out, never solid (gain 2), laid
// at a little over half strength so that the digits stay brighter than their glow.
constexpr int GlowOpacity = 170;

Spread GlowSpread(qreal pixelSize) {
    return {std::max<qreal>(1, pixelSize / 7), 2};
}

// 65536 / (2r + 1), rounded up: a sum of 2r + 1 bytes times it, shifted down by 16 bits, is their
// mean without a division (a sum stays below 2^24 for any radius a stamp has).
int Reciprocal(int r) {
    return (65536 + 2 * r) / (2 * r + 1);
}

// One pass of a box blur of radius r along each row of an 8-bit plane, with a running sum.
void BlurRows(QImage& plane, int r) {
    const int width = plane.width();
    const int inverse = Reciprocal(r);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int y = 0; y < plane.height(); ++y) {
        uint8_t* const out = plane.scanLine(y);
        std::copy_n(out, width, row.begin());
        int sum = 0;
        for (int x = 0; x <= r && x < width; ++x) {
            sum += row[static_cast<size_t>(x)];
        }
        for (int x = 0; x < width; ++x) {
            out[x] = static_cast<uint8_t>((sum * inverse) >> 16);
            const int in = x + r + 1;
            const int gone = x - r;
            sum += (in < width ? row[static_cast<size_t>(in)] : 0) -
                   (gone >= 0 ? row[static_cast<size_t>(gone)] : 0);
        }
    }
}

// The same down the columns, a row at a time: a running sum for every column, so that memory is
// read in order.
void BlurColumns(QImage& plane, int r) {
    const int width = plane.width();
    const int height = plane.height();
    const int inverse = Reciprocal(r);
    const QImage source = plane.copy();
    std::vector<int> sums(static_cast<size_t>(width), 0);
    for (int y = 0; y <= r && y < height; ++y) {
        const uint8_t* in = source.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            sums[static_cast<size_t>(x)] += in[x];
        }
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* const out = plane.scanLine(y);
        for (int x = 0; x < width; ++x) {
            out[x] = static_cast<uint8_t>((sums[static_cast<size_t>(x)] * inverse) >> 16);
        }
        if (y + r + 1 < height) {
            const uint8_t* in = source.constScanLine(y + r + 1);
            for (int x = 0; x < width; ++x) {
                sums[static_cast<size_t>(x)] += in[x];
            }
        }
        if (y - r >= 0) {
            const uint8_t* gone = source.constScanLine(y - r);
            for (int x = 0; x < width; ++x) {
                sums[static_cast<size_t>(x)] -= gone[x];
            }
        }
    }
}

// x / 255, rounded half away from zero, for x from -255 * 255 to 255 * 255.
int DivideBy255(int x) {
    const int magnitude = std::abs(x) + 128;
    const int quotient = (magnitude + (magnitude >> 8)) >> 8;
    return x < 0 ? -quotient : quotient;
}

// Where each pixel of a line of the area samples a plane drawn at `scale` plane pixels to a pixel:
// the plane's two neighbours and the second one's weight in 256ths.
struct Samples {
    std::vector<int> First;
    std::vector<int> Weight;
};

Samples SamplesAlong(int length, qreal scale, int planeLength) {
    Samples samples;
    for (int i = 0; i < length; ++i) {
        const int at = std::max(0, static_cast<int>(std::lround(((i + 0.5) * scale - 0.5) * 256)));
        const int first = std::min(at >> 8, planeLength - 1);
        samples.First.push_back(first);
        samples.Weight.push_back(first + 1 < planeLength ? at & 255 : 0);
    }
    return samples;
}

// Lays the colour over the pixels of the area, as much as the plane's coverage (drawn at `scale`
// plane pixels to a pixel, read back between its pixels), strengthened by the gain and times the
// opacity, says.
void Composite(QImage& pixels, const QRect& area, const QImage& plane, qreal scale, int gain,
               const QColor& colour, int opacity) {
    const bool grey = pixels.format() == QImage::Format_Grayscale8;
    const int channels = grey ? 1 : 3;
    const int values[3] = {grey ? qGray(colour.rgb()) : colour.red(), colour.green(), colour.blue()};
    const Samples across = SamplesAlong(area.width(), scale, plane.width());
    const Samples down = SamplesAlong(area.height(), scale, plane.height());
    for (int y = 0; y < area.height(); ++y) {
        const int wy = down.Weight[static_cast<size_t>(y)];
        const uint8_t* upper = plane.constScanLine(down.First[static_cast<size_t>(y)]);
        const uint8_t* lower = plane.constScanLine(
            std::min(down.First[static_cast<size_t>(y)] + 1, plane.height() - 1));
        uint8_t* out = pixels.scanLine(area.y() + y) + area.x() * channels;
        for (int x = 0; x < area.width(); ++x, out += channels) {
            const int first = across.First[static_cast<size_t>(x)];
            const int wx = across.Weight[static_cast<size_t>(x)];
            const int second = std::min(first + 1, plane.width() - 1);
            if ((upper[first] | upper[second] | lower[first] | lower[second]) == 0) {
                continue;  // most of the area, between and around the letters
            }
            const int top = upper[first] * (256 - wx) + upper[second] * wx;
            const int bottom = lower[first] * (256 - wx) + lower[second] * wx;
            const int coverage = (top * (256 - wy) + bottom * wy) >> 16;
            if (coverage == 0) {
                continue;
            }
            const int a = DivideBy255(std::min(255, coverage * gain) * opacity);
            for (int c = 0; c < channels; ++c) {
                out[c] = static_cast<uint8_t>(out[c] + DivideBy255((values[c] - out[c]) * a));
            }
        }
    }
}

// The line's glyphs spread and laid under it: a halo, or (moved down and right) a shadow. The
// glyphs' coverage is drawn at the resolution where the blur's radius is a whole number of
// 1 to 4 pixels, so that the spread is the same on a photo and on its reduced preview (but for a
// spread under a quarter pixel, drawn at four times the size) and a wide one costs little;
// blurred and strengthened there, it is read back between its pixels where it is laid.
void DrawSpread(QImage& pixels, const QTransform& shownToPixels, const QRectF& line,
                const std::function<void(QPainter&)>& drawGlyphs, Spread spread, qreal offset,
                const QColor& colour, int opacity) {
    const qreal deviceRadius = spread.Radius * std::sqrt(std::abs(shownToPixels.determinant()));
    const int radius = std::clamp(static_cast<int>(std::lround(deviceRadius)), 1, 4);
    const qreal planeScale = std::min<qreal>(4, radius / deviceRadius);  // plane pixels a pixel
    const qreal reach = 2 * spread.Radius + offset + 1;
    const QRect area = shownToPixels.mapRect(line.adjusted(-reach, -reach, reach, reach))
                           .toAlignedRect()
                           .intersected(pixels.rect());
    if (area.isEmpty()) {
        return;
    }
    // Drawn in colour, where Qt's glyph cache serves, and its alpha kept.
    QImage glyphs(static_cast<int>(std::ceil(area.width() * planeScale)) + 1,
                  static_cast<int>(std::ceil(area.height() * planeScale)) + 1,
                  QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(0);
    {
        QPainter painter(&glyphs);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setTransform(shownToPixels * QTransform::fromTranslate(-area.x(), -area.y()) *
                             QTransform::fromScale(planeScale, planeScale));
        painter.translate(offset, offset);
        painter.setPen(Qt::black);
        drawGlyphs(painter);
    }
    QImage coverage = glyphs.convertToFormat(QImage::Format_Alpha8);
    for (int pass = 0; pass < 2; ++pass) {
        BlurRows(coverage, radius);
        BlurColumns(coverage, radius);
    }
    Composite(pixels, area, coverage, planeScale, spread.Gain, colour, opacity);
}

}  // namespace

QColor ContrastingColor(const QColor& text) {
    const double luminance = 0.299 * text.red() + 0.587 * text.green() + 0.114 * text.blue();
    return luminance > 140 ? QColor(Qt::black) : QColor(Qt::white);
}

qreal StyleReach(StampStyle style, qreal pixelSize) {
    switch (style) {
        case StampStyle::Plain: return 0;
        case StampStyle::Outline: return 2 * HaloSpread(pixelSize).Radius + 1;
        case StampStyle::Shadow:
            return ShadowOffset(pixelSize) + 2 * ShadowBlur(pixelSize).Radius + 1;
        case StampStyle::Box: return BoxPadding(pixelSize);
        case StampStyle::Glow: return 2 * GlowSpread(pixelSize).Radius + 1;
    }
    return 0;
}

void DrawUnderLine(QImage& pixels, const QTransform& shownToPixels, StampStyle style,
                   const QRectF& line, const std::function<void(QPainter&)>& drawGlyphs,
                   const QColor& text, qreal pixelSize) {
    switch (style) {
        case StampStyle::Plain: return;
        case StampStyle::Outline:
            DrawSpread(pixels, shownToPixels, line, drawGlyphs, HaloSpread(pixelSize), 0,
                       ContrastingColor(text), 255);
            return;
        case StampStyle::Shadow:
            DrawSpread(pixels, shownToPixels, line, drawGlyphs, ShadowBlur(pixelSize),
                       ShadowOffset(pixelSize), Qt::black, ShadowOpacity);
            return;
        case StampStyle::Box: {
            QColor fill = ContrastingColor(text);
            fill.setAlpha(BoxOpacity);
            const qreal padding = BoxPadding(pixelSize);
            QPainter painter(&pixels);
            painter.setTransform(shownToPixels);
            painter.fillRect(line.adjusted(-padding, -padding, padding, padding), fill);
            return;
        }
        case StampStyle::Glow:
            DrawSpread(pixels, shownToPixels, line, drawGlyphs, GlowSpread(pixelSize), 0, text,
                       GlowOpacity);
            return;
    }
}

}  // namespace stampora
