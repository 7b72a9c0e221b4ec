#pragma once

#include <QDialog>

namespace stampora {

// The wizard window. Its pages come with the wizard work; for now it is the bare frame.
class TMainPage : public QDialog {
    Q_OBJECT

  public:
    explicit TMainPage(QWidget* parent = nullptr);
};

}  // namespace stampora
