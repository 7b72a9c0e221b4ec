#include "batch/run_report_dialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>

#include "batch/file_item_kind.h"
#include "system/utf8_path.h"
#include "window_kit/path_text.h"
#include "window_kit/persian_text.h"

namespace stampora {

namespace {

// Up to this many rows, each is as tall as its wrapped text; a longer list keeps one line a row,
// with the whole text in the row's tooltip and under the lists, since measuring every row would
// hold the window up.
constexpr int RowsFittedToText = 500;

// The system's words, a line for each, each left to right in the right-to-left window.
QString DetailLines(const QString& detail) {
    QStringList lines;
    for (const QString& line : detail.split('\n', Qt::SkipEmptyParts)) {
        lines << LeftToRightRun(line);
    }
    return lines.join('\n');
}

// A note whole: the photo, its reasons, and the system's words for them.
QString WholeNote(const PhotoNote& note) {
    QString text = note.Path + QStringLiteral("\n") + note.Reason;
    if (!note.Detail.isEmpty()) {
        text += QStringLiteral("\n") + DetailLines(note.Detail);
    }
    return text;
}

// Each text once, in the order first met.
void AddLineOnce(QString& lines, const QString& line) {
    if (!line.isEmpty() && !lines.split('\n').contains(line)) {
        lines += (lines.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
}

// The photos and their reasons, read by the list as it draws them.
class NoteModel : public QAbstractTableModel {
  public:
    NoteModel(std::vector<PhotoNote> notes, QObject* parent)
        : QAbstractTableModel(parent), notes_(std::move(notes)) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(notes_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
            return {};
        }
        const PhotoNote& note = Note(index.row());
        if (role == Qt::ToolTipRole) {
            return WholeNote(note);
        }
        return index.column() == 0 ? note.Path : note.Reason;
    }

    const PhotoNote& Note(int row) const { return notes_[static_cast<size_t>(row)]; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        return section == 0 ? QStringLiteral("عکس") : QStringLiteral("دلیل");
    }

  private:
    std::vector<PhotoNote> notes_;
};

QTableView* NoteList(const std::vector<PhotoNote>& notes, QWidget* parent) {
    auto* list = new QTableView(parent);
    list->setModel(new NoteModel(notes, list));
    list->verticalHeader()->hide();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setWordWrap(true);
    list->horizontalHeader()->resizeSection(0, 260);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// A heading and its list, shown only when the list has anything in it.
void AddSection(QVBoxLayout* layout, QLabel* heading, QTableView* list, bool shown) {
    layout->addWidget(heading);
    layout->addWidget(list, 1);
    heading->setVisible(shown);
    list->setVisible(shown);
}

void FitRowsToText(QTableView* list) {
    if (list->isVisible() && list->model()->rowCount() <= RowsFittedToText) {
        list->resizeRowsToContents();
    }
}

// The failures that are about the run rather than the photo, by what they share: their kind,
// the system's words and the folder they are about.
std::optional<std::string> RunWideReason(const Error& error) {
    const auto key = [&](const std::string& place) {
        return std::to_string(static_cast<int>(error.Kind)) + '\n' + place + '\n' + error.Detail;
    };
    switch (error.Kind) {
        case ErrorKind::BadVerticalMargin:
        case ErrorKind::BadHorizontalMargin:
        case ErrorKind::BadSizeRatio: return key({});
        case ErrorKind::CannotCreateFolder: return key(error.Path);
        case ErrorKind::DiskFull:
            return key(Utf8Path(PathFromUtf8(error.Path).parent_path()));
        case ErrorKind::CannotWrite:
            // Only what the folder or the disk refuses to every file alike; a name too long, say,
            // is one photo's own.
            if (error.System == SystemCause::AccessDenied ||
                error.System == SystemCause::ReadOnlyFileSystem ||
                error.System == SystemCause::NoSpace) {
                return key(Utf8Path(PathFromUtf8(error.Path).parent_path()));
            }
            return std::nullopt;
        default: return std::nullopt;
    }
}

QString WalkNotesText(const RunReport& report) {
    QStringList lines;
    if (!report.OtherPictures.empty()) {
        size_t total = 0;
        QStringList kinds;
        for (const auto& [kind, count] : report.OtherPictures) {
            total += count;
            kinds << PersianNumber(static_cast<int64_t>(count)) + QChar(' ') + LeftToRightRun(QString::fromStdString(kind));
        }
        lines << PersianNumber(static_cast<int64_t>(total)) +
                     QStringLiteral(" تصویر از گونه‌هایی که برنامه مهر نمی‌زند در پوشه‌ها بود و "
                                    "کنار گذاشته شد: ") +
                     kinds.join(QStringLiteral("، ")) + QChar('.');
    }
    if (report.CarryingStamp > 0) {
        lines << PersianNumber(static_cast<int64_t>(report.CarryingStamp)) +
                     QStringLiteral(" عکس در پوشه‌ها پیش‌تر مهر خورده بود و دوباره مهر نخورد.");
    }
    for (const QString& folder : report.SubFoldersLeft) {
        lines << QStringLiteral("پوشه ") + LeftToRightRun(folder) +
                     QStringLiteral(" عکسی ندارد، اما زیرپوشه دارد؛ برای مهر زدن عکس‌های "
                                    "زیرپوشه‌ها، «شامل زیرپوشه‌ها» را در صفحه فهرست بزنید.");
    }
    return lines.join(QChar('\n'));
}

}  // namespace

void RunReport::AddWalkNote(const std::filesystem::path& path, PassOver why) {
    switch (why) {
        case PassOver::MarkedCopy: ++PassedOver; break;
        case PassOver::CarriesRecord: ++CarryingStamp; break;
        case PassOver::OtherPicture: ++OtherPictures[OtherPictureKind(path).value_or("?")]; break;
        case PassOver::SubFoldersLeft: SubFoldersLeft.push_back(PathText(path)); break;
    }
}

void RunReport::AddFailed(const QString& path, const Error& error) {
    ++FailedPhotos;
    const auto reason = RunWideReason(error);
    if (reason) {
        if (const auto group = groups_.find(*reason); group != groups_.end()) {
            PhotoNote& note = Failed[group->second];
            ++note.Count;
            note.Reason = PersianText(error, PathInReason::Folder);
            note.Path = PersianNumber(static_cast<int64_t>(note.Count)) +
                        QStringLiteral(" عکس، از جمله ") + LeftToRightRun(path);
            return;
        }
        groups_[*reason] = Failed.size();
    }
    Failed.push_back(
        {LeftToRightRun(path), PersianText(error), QString::fromStdString(error.Detail)});
}

void RunReport::AddWarned(const QString& path, const std::vector<Warning>& warnings) {
    PhotoNote note{.Path = LeftToRightRun(path)};
    for (const Warning& warning : warnings) {
        AddLineOnce(note.Reason, PersianText(warning));
        AddLineOnce(note.Detail, QString::fromStdString(warning.Detail));
    }
    Warned.push_back(std::move(note));
}

RunReportDialog::RunReportDialog(const RunReport& report, QWidget* parent)
    : QDialog(parent),
      FailedHeading(new QLabel(
          QStringLiteral("این عکس‌ها مهر نخوردند و خودشان دست نخوردند:"), this)),
      FailedList(NoteList(report.Failed, this)),
      WarnedHeading(new QLabel(
          QStringLiteral("این عکس‌ها مهر خوردند، اما با هشدار:"), this)),
      WarnedList(NoteList(report.Warned, this)),
      Details(new QPlainTextEdit(this)),
      PassedOverLine(new QLabel(this)),
      WalkNotesLine(new QLabel(WalkNotesText(report), this)) {
    setWindowTitle(QStringLiteral("گزارش پایان کار"));
    setLayoutDirection(Qt::RightToLeft);
    resize(640, report.Failed.empty() || report.Warned.empty() ? 320 : 480);

    PassedOverLine->setText(PersianNumber(static_cast<int64_t>(report.PassedOver)) +
                            QStringLiteral(" رونوشت مهرخورده (با نامی که به ") +
                            LeftToRightRun(QStringLiteral(".Marked.jpg")) +
                            QStringLiteral(" پایان می‌یابد) در پوشه‌ها بود و دوباره مهر "
                                           "نخورد."));
    PassedOverLine->setWordWrap(true);
    PassedOverLine->setVisible(report.PassedOver > 0);
    WalkNotesLine->setWordWrap(true);
    WalkNotesLine->setVisible(!WalkNotesLine->text().isEmpty());

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("بستن"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // Reached with Tab after the lists, and left with Tab; a path with no space in it wraps
    // where it must rather than widening the window.
    Details->setReadOnly(true);
    Details->setTabChangesFocus(true);
    QTextOption lines = Details->document()->defaultTextOption();
    lines.setTextDirection(Qt::RightToLeft);  // the system's English too, as one isolate each
    lines.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Details->document()->setDefaultTextOption(lines);
    Details->setAccessibleName(QStringLiteral("شرح کامل ردیف انتخاب‌شده"));
    Details->setFixedHeight(Details->fontMetrics().lineSpacing() * 4 + 2 * Details->frameWidth() +
                            8);

    auto* layout = new QVBoxLayout(this);
    AddSection(layout, FailedHeading, FailedList, !report.Failed.empty());
    AddSection(layout, WarnedHeading, WarnedList, !report.Warned.empty());
    layout->addWidget(Details);
    layout->addWidget(PassedOverLine);
    layout->addWidget(WalkNotesLine);
    layout->addWidget(buttons);

    for (QTableView* list : {FailedList, WarnedList}) {
        connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, list] { ShowDetails(list); });
        list->installEventFilter(this);
    }
    QTableView* first = report.Failed.empty() ? WarnedList : FailedList;
    first->setCurrentIndex(first->model()->index(0, 0));
    Details->setVisible(!report.Failed.empty() || !report.Warned.empty());
}

// Each row as tall as its wrapped text, once the columns have their widths.
void RunReportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitRowsToText(FailedList);
    FitRowsToText(WarnedList);
}

// A list that takes the keyboard shows its own chosen row under the lists. The reasons' column
// takes the room the window gives the list: its rows are fitted again once it has its width.
bool RunReportDialog::eventFilter(QObject* watched, QEvent* event) {
    for (QTableView* list : {FailedList, WarnedList}) {
        if (watched != list) {
            continue;
        }
        if (event->type() == QEvent::FocusIn) {
            ShowDetails(list);
        } else if (event->type() == QEvent::Resize) {
            QTimer::singleShot(0, list, [list] { FitRowsToText(list); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RunReportDialog::ShowDetails(const QTableView* list) {
    const QModelIndex current = list->currentIndex();
    if (current.isValid()) {
        Details->setPlainText(list->model()->data(current, Qt::ToolTipRole).toString());
    }
}

}  // namespace stampora
