/*
 * Holds either a picture with an optional box measured in the picture's own pixels, or a message;
 * ShowPicture and ShowMessage each clear the other's state and ask for a repaint. paintEvent
 * chooses between the two by whether picture_ is null. The fit is worked out from the widget's
 * current size at every call, so a resize leaves nothing stale to refresh.
 */
#include "wizard/preview_picture.h"

#include <QPainter>
#include <QPen>

#include "window_kit/wizard_look.h"

namespace stampora {

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PreviewPicture::ShowPicture(const QImage& picture, const std::optional<QRectF>& stampBox) {
    picture_ = picture;
    box_ = stampBox;
    message_.clear();
    setAccessibleDescription(QString());
    update();
}

void PreviewPicture::ShowMessage(const QString& message) {
    picture_ = QImage();
    box_.reset();
    message_ = message;
    setAccessibleDescription(message);
    update();
}

bool PreviewPicture::BoxOutside() const {
    // A box that just touches the picture's edge still counts as inside.
    return box_ && !QRectF(picture_.rect()).contains(*box_);
}

QRectF PreviewPicture::PictureRect() const {
    if (picture_.isNull()) {
        return {};
    }
    const QRectF image(picture_.rect());
    const QRectF shown = BoxOutside() ? image.united(*box_) : image;
    const qreal scale = std::min(width() / shown.width(), height() / shown.height());
    // Taking off shown's scaled corner keeps a box at negative coordinates in view. In a 400x300
    // widget, a 200x100 picture whose box starts at x = -50 shows 250x100: scale 1.6, offset (80,
    // 70).
    const QPointF offset((width() - shown.width() * scale) / 2 - shown.left() * scale,
                         (height() - shown.height() * scale) / 2 - shown.top() * scale);
    return {offset, image.size() * scale};
}

void PreviewPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (picture_.isNull()) {
        // Black or white, whichever reads better on the desktop's dark shade.
        const QColor back = palette().color(QPalette::Dark);
        painter.setPen(ContrastRatio(Qt::black, back) >= ContrastRatio(Qt::white, back)
                           ? QColor(Qt::black)
                           : QColor(Qt::white));
        painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                         message_);
        return;
    }
    const QRectF where = PictureRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(where, picture_);
    if (BoxOutside()) {
        const qreal scale = where.width() / picture_.width();
        const QRectF box(where.topLeft() + box_->topLeft() * scale, box_->size() * scale);
        painter.setPen(QPen(Qt::red, 2, Qt::DashLine));
        painter.drawRect(box);
    }
}

}  // namespace stampora
