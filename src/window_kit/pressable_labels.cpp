#include "window_kit/pressable_labels.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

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
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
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
