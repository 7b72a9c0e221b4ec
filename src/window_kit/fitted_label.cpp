/*
 * Keeps a label as large as its text while one edge stays put. The constructors work out that
 * fixed edge once, and Fit then places the label from it after each change of text or font.
 */
#include "window_kit/fitted_label.h"

#include <QEvent>

namespace stampora {

// QRect::right() is the last pixel inside, so one is added: left 100 and width 50 give 149, and
// the anchor is 150.
FittedLabel::FittedLabel(const QString& text, QWidget* parent, const QRect& designed,
                         Qt::LayoutDirection direction)
    : QLabel(text, parent),
      anchor_(direction == Qt::RightToLeft ? designed.right() + 1 : designed.left()),
      top_(designed.top()) {
    Prepare(direction);
    Fit();
}

FittedLabel::FittedLabel(const QString& text, QWidget* parent, QPoint designedTopLeft,
                         Qt::LayoutDirection direction, const QFont* font)
    : QLabel(text, parent), anchor_(designedTopLeft.x()), top_(designedTopLeft.y()) {
    Prepare(direction);
    // The font must be set before the width is measured below.
    if (font != nullptr) {
        QLabel::setFont(*font);
    }
    if (direction == Qt::RightToLeft) {
        // At x 40 with a 60 wide text the anchor is 100; a later text 80 wide starts at 20.
        anchor_ += sizeHint().width();
    }
    Fit();
}

void FittedLabel::Prepare(Qt::LayoutDirection direction) {
    setLayoutDirection(direction);
    // AlignAbsolute keeps Qt from swapping left and right in a right-to-left layout.
    setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                 (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    setTextFormat(Qt::PlainText);
}

// QLabel::setText is not virtual, so a call through a QLabel pointer does not refit.
void FittedLabel::setText(const QString& text) {
    QLabel::setText(text);
    Fit();
}

void FittedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        Fit();
    }
}

void FittedLabel::Fit() {
    const QSize size = sizeHint();
    const int left = layoutDirection() == Qt::RightToLeft ? anchor_ - size.width() : anchor_;
    setGeometry(left, top_, size.width(), size.height());
}

}  // namespace stampora
