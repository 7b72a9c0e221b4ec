#pragma once

#include <QDialog>
#include <QString>

#include <cstddef>
#include <vector>

class QLabel;
class QTableView;

namespace stampora {

// A photo, or an item that gave none, with what befell it in Persian.
struct PhotoNote {
    QString Path;
    QString Reason;
};

// What the end-of-run list says of a run.
struct RunReport {
    std::vector<PhotoNote> Failed;  // not stamped, and left as they were
    std::vector<PhotoNote> Warned;  // stamped, with a warning
    size_t PassedOver = 0;          // stamped copies met in folders, not stamped again

    bool Empty() const { return Failed.empty() && Warned.empty() && PassedOver == 0; }
};

// Shown at the end of a run with anything to say: the photos not stamped and the photos stamped
// with a warning, each in a list of its own under a heading, with their reasons, and how many
// stamped copies were passed over. A list of thousands opens as fast as a short one: the rows are
// drawn as they scroll into sight.
class RunReportDialog : public QDialog {
    Q_OBJECT

  public:
    RunReportDialog(const RunReport& report, QWidget* parent);

    QLabel* FailedHeading;
    QTableView* FailedList;
    QLabel* WarnedHeading;
    QTableView* WarnedList;
    QLabel* PassedOverLine;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace stampora
