#include "stamping/draw_stamp.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>

namespace stampora {

namespace {

QImage WrapPixels(DecodedPhoto& photo) {
    const auto format =
        photo.Layout == PixelLayout::Rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    return QImage(photo.Pixels.Data(), photo.Width, photo.Height,
                  static_cast<qsizetype>(photo.Stride), format);
}

void PaintText(QImage& image, const QString& text, const StampLayout& layout,
               const StampFont& style) {
    QFont font = style.Font;
    font.setPixelSize(layout.PixelSize);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(style.Color);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Right-to-left reading order, but the box is anchored at its left edge whatever the text.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    const QFontMetricsF metrics(font);
    const QRectF box(layout.X, layout.Y, metrics.horizontalAdvance(text, option) + metrics.height(),
                     metrics.height() * 2);
    painter.drawText(box, text, option);
}

}  // namespace

void DrawStamp(DecodedPhoto& photo, const std::u16string& text, const StampLayout& layout,
               const StampFont& font) {
    if (layout.PixelSize <= 0 || text.empty()) {
        return;
    }
    QImage image = WrapPixels(photo);
    PaintText(image, QString::fromStdU16String(text), layout, font);
}

}  // namespace stampora
