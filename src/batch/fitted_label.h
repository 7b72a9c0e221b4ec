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

    void setText(const QString& text);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Fit();

    int anchor_;  // the edge kept: right for right to left, left otherwise
    int top_;
};

}  // namespace stampora
