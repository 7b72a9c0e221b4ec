#include "batch/run_report_dialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "batch/file_item_kind.h"
#include "window_kit/path_text.h"
#include "window_kit/persian_text.h"

namespace stampora {

namespace {

// Up to this many rows, each is as tall as its wrapped text; a longer list keeps one line a row,
// with the whole text in the row's tooltip, since measuring every row would hold the window up.
constexpr int RowsFittedToText = 500;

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
        const PhotoNote& note = notes_[static_cast<size_t>(index.row())];
        if (index.column() == 0) {
            return note.Path;
        }
        return role == Qt::ToolTipRole && !note.Detail.isEmpty()
                   ? note.Reason + QStringLiteral("\n") + note.Detail
                   : note.Reason;
    }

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
    if (list->model()->rowCount() <= RowsFittedToText) {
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
            return key(std::filesystem::path(error.Path).parent_path().string());
        case ErrorKind::CannotWrite:
            // Only what the folder or the disk refuses to every file alike; a name too long, say,
            // is one photo's own.
            if (error.Detail == std::strerror(EACCES) || error.Detail == std::strerror(EROFS) ||
                error.Detail == std::strerror(EDQUOT)) {
                return key(std::filesystem::path(error.Path).parent_path().string());
            }
            return std::nullopt;
        default: return std::nullopt;
    }
}

QString PersianCount(size_t count) {
    return QLocale(QLocale::Persian, QLocale::Iran).toString(static_cast<qulonglong>(count));
}

// A Latin word or a path as a left-to-right run of its own inside a Persian sentence.
QString Isolated(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

QString WalkNotesText(const RunReport& report) {
    QStringList lines;
    if (!report.OtherPictures.empty()) {
        size_t total = 0;
        QStringList kinds;
        for (const auto& [kind, count] : report.OtherPictures) {
            total += count;
            kinds << PersianCount(count) + QChar(' ') + Isolated(QString::fromStdString(kind));
        }
        lines << PersianCount(total) +
                     QStringLiteral(" تصویر از گونه‌هایی که برنامه مهر نمی‌زند در پوشه‌ها بود و "
                                    "کنار گذاشته شد: ") +
                     kinds.join(QStringLiteral("، ")) + QChar('.');
    }
    if (report.CarryingStamp > 0) {
        lines << PersianCount(report.CarryingStamp) +
                     QStringLiteral(" عکس در پوشه‌ها پیش‌تر مهر خورده بود و دوباره مهر نخورد.");
    }
    for (const QString& folder : report.SubFoldersLeft) {
        lines << QStringLiteral("پوشه ") + Isolated(folder) +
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
            note.Path = PersianCount(note.Count) + QStringLiteral(" عکس، از جمله ") + path;
            return;
        }
        groups_[*reason] = Failed.size();
    }
    Failed.push_back({path, PersianText(error), QString::fromStdString(error.Detail)});
}

void RunReport::AddWarned(const QString& path, const Warning& warning) {
    Warned.push_back({path, PersianText(warning), QString::fromStdString(warning.Detail)});
}

RunReportDialog::RunReportDialog(const RunReport& report, QWidget* parent)
    : QDialog(parent),
      FailedHeading(new QLabel(
          QStringLiteral("این عکس‌ها مهر نخوردند و خودشان دست نخوردند:"), this)),
      FailedList(NoteList(report.Failed, this)),
      WarnedHeading(new QLabel(
          QStringLiteral("این عکس‌ها مهر خوردند، اما با هشدار:"), this)),
      WarnedList(NoteList(report.Warned, this)),
      PassedOverLine(new QLabel(this)),
      WalkNotesLine(new QLabel(WalkNotesText(report), this)) {
    setWindowTitle(QStringLiteral("گزارش پایان کار"));
    setLayoutDirection(Qt::RightToLeft);
    resize(640, report.Failed.empty() || report.Warned.empty() ? 320 : 480);

    PassedOverLine->setText(
        QString::number(report.PassedOver) +
        QStringLiteral(" رونوشت مهرخورده (با نامی که به ") + QChar(0x200E) +
        QStringLiteral(".Marked.jpg") + QChar(0x200E) +
        QStringLiteral(" پایان می‌یابد) در پوشه‌ها بود و دوباره مهر نخورد."));
    PassedOverLine->setWordWrap(true);
    PassedOverLine->setVisible(report.PassedOver > 0);
    WalkNotesLine->setWordWrap(true);
    WalkNotesLine->setVisible(!WalkNotesLine->text().isEmpty());

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("بستن"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    AddSection(layout, FailedHeading, FailedList, !report.Failed.empty());
    AddSection(layout, WarnedHeading, WarnedList, !report.Warned.empty());
    layout->addWidget(PassedOverLine);
    layout->addWidget(WalkNotesLine);
    layout->addWidget(buttons);
}

// Each row as tall as its wrapped text, once the columns have their widths.
void RunReportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitRowsToText(FailedList);
    FitRowsToText(WarnedList);
}

}  // namespace stampora
