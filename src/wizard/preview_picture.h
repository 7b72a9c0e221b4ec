#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

namespace stampora {

// A preview's picture fitted into the widget, or a message in its place. Where the stamp's box
// reaches past the picture, its outline is drawn where it would stand, and the fitting leaves
// room for it.
class PreviewPicture : public QWidget {
  public:
    explicit PreviewPicture(QWidget* parent);

    void ShowPicture(const QImage& picture, const std::optional<QRectF>& stampBox);
    void ShowMessage(const QString& message);

    const QImage& Picture() const { return picture_; }
    // Where the picture stands in the widget.
    QRectF PictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool BoxOutside() const;

    QImage picture_;
    std::optional<QRectF> box_;
    QString message_;
};

}  // namespace stampora
