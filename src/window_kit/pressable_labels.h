#pragma once

#include <QLabel>

#include "window_kit/fitted_label.h"

namespace stampora {

// A label used as a link: it sizes itself to its caption, and a click on it acts. Like the
// wizard's links, it answers the mouse only; screen readers meet it as a link named by its
// caption, which they can press.
class LinkLabel : public FittedLabel {
    Q_OBJECT

  public:
    LinkLabel(const QString& text, QWidget* parent, QPoint designedTopLeft, const QFont& font);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A panel used as a button, its caption in its middle: a click acts, and the pointer entering
// or leaving it is told. Tab reaches it, a frame inside its edge shows that it has the focus, and
// Space or Enter presses it; screen readers meet it as a button named by its caption, which they
// can press.
class PanelButton : public QLabel {
    Q_OBJECT

  public:
    PanelButton(const QString& text, QWidget* parent, const QRect& place);

  signals:
    void clicked();
    void entered();
    void left();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// Lets the accessibility interface present the two kinds above as a link and a button; each of
// them asks for it when it is made.
void InstallPressableAccessibility();

}  // namespace stampora
