#pragma once

#include <QDialog>
#include <QString>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "batch/photo_walk.h"
#include "stamping/result.h"

class QLabel;
class QPlainTextEdit;
class QTableView;

namespace stampora {

// A photo, or an item that gave none, with what befell it in Persian, and the system's own words
// for it (in English, for the row's tooltip). Photos that failed for one reason that is not about
// them are one note, with their count; a photo with several warnings is one note, each distinct
// reason a line of it.
struct PhotoNote {
    QString Path;
    QString Reason;
    QString Detail;
    size_t Count = 1;
};

// What the end-of-run list says of a run.
struct RunReport {
    std::vector<PhotoNote> Failed;  // not stamped, and left as they were
    std::vector<PhotoNote> Warned;  // stamped, with a warning
    size_t FailedPhotos = 0;
    size_t PassedOver = 0;  // stamped copies met in folders, not stamped again
    size_t CarryingStamp = 0;  // photos met in folders that carry a stamp record
    std::map<std::string, size_t> OtherPictures;  // pictures of other kinds met, by kind
    std::vector<QString> SubFoldersLeft;  // listed folders with only sub-folders, walked without

    // A photo (its path as text) that failed; one that failed for the same reason about the run
    // (the output folder, a full disk, a setting) as another joins its note.
    void AddFailed(const QString& path, const Error& error);
    // A photo stamped with these warnings: one note, whatever their number.
    void AddWarned(const QString& path, const std::vector<Warning>& warnings);
    // What a folder walk passed over, other than the beside placement's copies.
    void AddWalkNote(const std::filesystem::path& path, PassOver why);
    bool Empty() const {
        return Failed.empty() && Warned.empty() && PassedOver == 0 && CarryingStamp == 0 &&
               OtherPictures.empty() && SubFoldersLeft.empty();
    }

  private:
    std::map<std::string, size_t> groups_;  // a reason about the run, to its note in Failed
};

// Shown at the end of a run with anything to say: the photos not stamped and the photos stamped
// with a warning, each in a list of its own under a heading, with their reasons, and how many
// stamped copies were passed over. A list of thousands opens as fast as a short one: the rows are
// drawn as they scroll into sight. Under the lists, the row last chosen in either, whole: its
// path, its reasons and the system's words for them.
class RunReportDialog : public QDialog {
    Q_OBJECT

  public:
    RunReportDialog(const RunReport& report, QWidget* parent);

    QLabel* FailedHeading;
    QTableView* FailedList;
    QLabel* WarnedHeading;
    QTableView* WarnedList;
    QPlainTextEdit* Details;
    QLabel* PassedOverLine;
    // The pictures of other kinds and the photos stamped already that folders held, and a hint
    // for each listed folder whose photos are all in its sub-folders.
    QLabel* WalkNotesLine;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowDetails(const QTableView* list);
};

}  // namespace stampora
