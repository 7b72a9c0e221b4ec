/*
 * Paints a group box's frame and then its title, in a filled strip that covers part of the top
 * line.
 */
#include "window_kit/page_box.h"

#include <QPainter>

namespace stampora {

void PageBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int line = metrics.height() / 2;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, line, -1, -1));

    const int width = metrics.horizontalAdvance(title()) + 6;
    // The strip stops 8 pixels short of the right edge; its 6 extra pixels leave 3 on either side
    // of the title.
    const QRect caption(rect().width() - 8 - width, 0, width, metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.drawText(caption, Qt::AlignCenter, title());
}

}  // namespace stampora
