#pragma once

#include <QLabel>

namespace stampora {

// A label that sizes itself to its text, as the windows' labels do: one that reads right to
// left keeps the right edge of the place it was designed in, one that reads left to right its
// left edge.
class FittedLabel : public QLabel {
  public:
    FittedLabel(const QString& text, QWidget* parent, const QRect& designed,
                Qt::LayoutDirection direction = Qt::RightToLeft);

    // Designed with its left edge at the point, as wide as its first text in the given font.
    FittedLabel(const QString& text, QWidget* parent, QPoint designedTopLeft,
                Qt::LayoutDirection direction = Qt::RightToLeft, const QFont* font = nullptr);

    void setText(const QString& text);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Prepare(Qt::LayoutDirection direction);
    void Fit();

    int anchor_;  // the edge kept: right for right to left, left otherwise
    int top_;
};

}  // namespace stampora
