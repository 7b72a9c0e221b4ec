#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QTableWidget;

namespace stampora {

// A photo that was not stamped, or an item that gave none, with the reason in Persian.
struct NotStamped {
    QString Path;
    QString Reason;
};

// Shown at the end of a run with failures: every photo not stamped, with its reason, in one
// list that scrolls.
class FailedPhotosDialog : public QDialog {
    Q_OBJECT

  public:
    FailedPhotosDialog(const std::vector<NotStamped>& photos, QWidget* parent);

    QTableWidget* PhotoList;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace stampora
