#include "window_kit/pressable_labels.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <mutex>

namespace stampora {

namespace {

bool IsClick(const QMouseEvent* event, const QWidget* widget) {
    return event->button() == Qt::LeftButton &&
           widget->rect().contains(event->position().toPoint());
}

// A link or a button named by its caption as it reads now, with the one action of pressing it.
class PressableAccessible : public QAccessibleWidget {
  public:
    PressableAccessible(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return static_cast<QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            QMetaObject::invokeMethod(widget(), "clicked");
        }
    }
};

QAccessibleInterface* PressableFactory(const QString&, QObject* object) {
    if (auto* link = qobject_cast<LinkLabel*>(object)) {
        return new PressableAccessible(link, QAccessible::Link);
    }
    if (auto* panel = qobject_cast<PanelButton*>(object)) {
        return new PressableAccessible(panel, QAccessible::Button);
    }
    return nullptr;
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent, QPoint designedTopLeft,
                     const QFont& font)
    : FittedLabel(text, parent, designedTopLeft, Qt::RightToLeft, &font) {
    InstallPressableAccessibility();
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (IsClick(event, this)) {
        emit clicked();
    }
}

PanelButton::PanelButton(const QString& text, QWidget* parent, const QRect& place)
    : QLabel(text, parent) {
    InstallPressableAccessibility();
    setGeometry(place);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    // Tab only: a click does not leave a focus frame behind.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void PanelButton::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
         event->key() == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

// A dashed frame in the caption's colour, inside the raised edge, two pixels wide: it reads on the
// panel's own colour, as the caption does, and shows on the hover colour too.
void PanelButton::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    QPen pen(palette().color(foregroundRole()), 2, Qt::DashLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(5, 5, -5, -5));
}

void PanelButton::mouseReleaseEvent(QMouseEvent* event) {
    if (IsClick(event, this)) {
        emit clicked();
    }
}

void PanelButton::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    emit entered();
}

void PanelButton::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit left();
}

void InstallPressableAccessibility() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(PressableFactory); });
}

}  // namespace stampora
