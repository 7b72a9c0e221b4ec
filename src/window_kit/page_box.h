#pragma once

#include <QGroupBox>

namespace stampora {

// A wizard page's frame: its caption sits on the frame's top line at the right, and the
// controls are placed from the frame's own top-left corner, as the design gives them.
class PageBox : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace stampora
