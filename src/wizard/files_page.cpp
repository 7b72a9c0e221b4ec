// Page 3 of the wizard: the files and folders to stamp, where the stamped photos go, and the
// drops of files and folders, which work on every page.

#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractItemModel>
#include <QFileDialog>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "window_kit/fitted_label.h"
#include "window_kit/path_text.h"
#include "batch/file_item_kind.h"
#include "window_kit/persian_text.h"
#include "system/utf8_path.h"
#include "wizard/main_page.h"
#include "wizard/typed_output_folder.h"
#include "window_kit/pressable_labels.h"
#include "window_kit/wizard_look.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

QRadioButton* PlacementButton(const QString& caption, QWidget* page, QPoint place) {
    auto* button = new QRadioButton(caption, page);
    button->adjustSize();
    button->move(place);
    return button;
}

// The folder the user picks, or nothing when the browser is cancelled.
std::optional<fs::path> BrowseForFolder(QWidget* parent) {
    QFileDialog browser(parent, QStringLiteral("انتخاب پوشه"));
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    if (browser.exec() != QDialog::Accepted || browser.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return PathFromText(browser.selectedFiles().first());
}

// The longer of the two overwrite notes: the label's right edge is kept where it ends.
QString ReencodedOriginals() {
    return QStringLiteral(
        "*. عکس‌های اصلی جایگزین و دوباره فشرده می‌شوند و کمی از کیفیتشان کاسته می‌شود.");
}

}  // namespace

void TMainPage::BuildFilesPage() {
    QWidget* page = FileGroup;
    page->hide();

    Button4 = new QPushButton(QStringLiteral("افزودن پوشه"), page);
    Button4->setGeometry(217, 13, 129, 25);
    Button3 = new QPushButton(QStringLiteral("حذف مورد انتخابی"), page);
    Button3->setGeometry(17, 13, 130, 25);
    QFont linkFont = font();
    linkFont.setUnderline(true);
    ClearList =
        new LinkLabel(QStringLiteral("پاک کردن کامل لیست"), page, QPoint(542, 25), linkFont);
    SetTextColor(ClearList, HotLight);
    // Between the folder button and the link, where it speaks for the folders of the list.
    SubFolders = new QCheckBox(QStringLiteral("شامل زیرپوشه‌ها"), page);
    SubFolders->adjustSize();
    SubFolders->move(525 - SubFolders->width(), 16);
    connect(Button4, &QPushButton::clicked, this, &TMainPage::Button4Click);
    connect(Button3, &QPushButton::clicked, this, &TMainPage::Button3Click);
    connect(ClearList, &LinkLabel::clicked, this, &TMainPage::ClearListClick);

    ToMarkList = new QListWidget(page);
    ToMarkList->setGeometry(15, 44, 625, 169);
    ToMarkList->setLayoutDirection(Qt::LeftToRight);
    ToMarkList->setSelectionMode(QAbstractItemView::SingleSelection);

    InNewPath = PlacementButton(QStringLiteral("ایجاد فایل خروجی در مسیر جدید"), page, {459, 219});
    OverWrite = PlacementButton(QStringLiteral("بازنویسی فایل های اصلی و حذف فایل اصلی "), page,
                                {227, 219});
    NearOrig =
        PlacementButton(QStringLiteral("خروجی در کنار فایل اصلی با نام جدید"), page, {15, 219});
    InNewPath->setChecked(true);
    auto* placements = new QButtonGroup(this);
    for (QRadioButton* button : {InNewPath, OverWrite, NearOrig}) {
        placements->addButton(button);
    }

    Label5 = new LinkLabel(QStringLiteral("انتخاب مسیر خروجی "), page, QPoint(544, 245), linkFont);
    SetTextColor(Label5, HotLight);
    connect(Label5, &LinkLabel::clicked, this, &TMainPage::Label5Click);
    PathEdit = new QLineEdit(page);
    PathEdit->setGeometry(17, 242, Label5->x() - 8 - 17, 20);
    PathEdit->setLayoutDirection(Qt::LeftToRight);
    PathEdit->setAccessibleName(Label5->text().trimmed());
    connect(PathEdit, &QLineEdit::textEdited, this, &TMainPage::PathEditChange);
    // The run's walk passes over the output folder: the preview's list follows it.
    connect(PathEdit, &QLineEdit::editingFinished, this, &TMainPage::ListChanged);
    RunAfterFinish = new QCheckBox(QStringLiteral("اجرای پوشه خروجی پس از اتمام کار"), page);
    RunAfterFinish->adjustSize();
    RunAfterFinish->move(432, 266);
    RunAfterFinish->setChecked(true);
    Lossless = new QCheckBox(QStringLiteral("مهر زدن بدون افت کیفیت عکس"), page);
    Lossless->adjustSize();
    Lossless->move(410 - Lossless->width(), 266);
    KeepFileTimes = new QCheckBox(QStringLiteral("حفظ تاریخ‌های فایل اصلی"), page);
    KeepFileTimes->adjustSize();
    KeepFileTimes->move(Lossless->x() - 24 - KeepFileTimes->width(), 266);

    // Under the placements, while overwrite is chosen: what it does to the originals.
    OverwriteNote = new FittedLabel(ReencodedOriginals(), page, QPoint(17, 287));
    SetTextColor(OverwriteNote, Red);
    // In the same place, which the overwrite note leaves free while a new folder is chosen.
    OutputFolderNote = new FittedLabel(QString(), page, QRect(17, 287, 500, 13));
    SetTextColor(OutputFolderNote, Red);
    OutputFolderNote->hide();
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(OverWrite),
                                    static_cast<QAbstractButton*>(Lossless)}) {
        connect(button, &QAbstractButton::toggled, this, &TMainPage::ShowOverwriteNote);
    }
    // Over the empty list, after a run: what became of it.
    LastRun = new QLabel(page);
    LastRun->setAlignment(Qt::AlignCenter);
    LastRun->setGeometry(ToMarkList->x() + 2, ToMarkList->y() + 60, ToMarkList->width() - 4, 40);
    LastRun->setAttribute(Qt::WA_TransparentForMouseEvents);
    LastRun->hide();
    connect(ToMarkList->model(), &QAbstractItemModel::rowsInserted, LastRun, &QWidget::hide);

    Label26 = new FittedLabel(QStringLiteral("*. می توانید فایل ها و پوشه های مورد نظر را به داخل "
                                             "برنامه بکشید و رها کنید تا به لیست اضافه شود."),
                              page, QPoint(180, 306));
    SetTextColor(Label26, Red);
    // Designed for the JPEG photos alone; the line keeps its right edge as it names HEIC too.
    Label28 = new FittedLabel(QStringLiteral("*. تنها فایل‌های ") +
                                  LeftToRightRun(QStringLiteral("Jpg")) +
                                  QStringLiteral(" پردازش خواهد شد"),
                              page, QPoint(461, 325));
    Label28->setText(QStringLiteral("*. تنها عکس‌های ") + LeftToRightRun(QStringLiteral("JPEG")) +
                     QStringLiteral(" و ") + LeftToRightRun(QStringLiteral("HEIC")) +
                     QStringLiteral(" پردازش خواهد شد"));
    Label29 = new FittedLabel(
        QStringLiteral(
            "*. در صورت وجود فایل همنام فایل جدید جایگزین خواهد شد و فایل قبلی حذف می شود."),
        page, QPoint(245, 344));

    QWidget* order[] = {SubFolders, Button4,        Button3,  ToMarkList, InNewPath, OverWrite,
                        NearOrig,   PathEdit,       RunAfterFinish,       Lossless,  KeepFileTimes};
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// The field shows the whole path, scrolled to its end, where the folder's own name is.
void TMainPage::ShowOutputFolder() {
    const QString full = PathText(OutputFolder);
    PathEdit->setText(full);
    PathEdit->setToolTip(LeftToRightRun(full));  // a tooltip reads right to left here
    ShowOutputFolderNote({});
}

void TMainPage::PathEditChange() {
    const TypedOutputFolder typed = ReadTypedOutputFolder(PathEdit->text());
    if (typed.Folder) {
        OutputFolder = *typed.Folder;
        PathEdit->setToolTip(LeftToRightRun(OutputFolder));
    }
    ShowOutputFolderNote(typed.Note);
}

// While overwrite is chosen the output folder is not used, and the overwrite note has the place.
void TMainPage::ShowOutputFolderNote(const QString& note) {
    OutputFolderNote->setText(note);
    OutputFolderNote->setVisible(!note.isEmpty() && !OverWrite->isChecked());
}

// The folder is made whatever the placement, as the run step always did; only the new-folder
// placement needs it, and text typed into the field that is not a folder stops only that one.
bool TMainPage::MakeOutputFolder() {
    const QString typedNote = OutputFolderNote->text();
    std::error_code error;
    if (typedNote.isEmpty()) {
        fs::create_directories(OutputFolder, error);
    }
    if (!InNewPath->isChecked()) {
        return true;
    }
    if (typedNote.isEmpty() && (!error || fs::is_directory(OutputFolder))) {
        return true;
    }
    ShowOutputFolderNote(typedNote.isEmpty() ? FolderNotMadeNote() : typedNote);
    OutputFolderNote->setToolTip(QString::fromStdString(FailureOf(error).Words));
    PathEdit->setFocus(Qt::OtherFocusReason);
    return false;
}

// The entry shows the path as text and keeps its bytes as the file system has them. An item
// that will give no photo says why beside its path; the run lists it as not stamped.
void TMainPage::AddToList(const fs::path& path, const std::optional<Error>& problem) {
    auto* entry = new QListWidgetItem(PathText(path), ToMarkList);
    entry->setData(Qt::UserRole, QByteArray::fromStdString(Utf8Path(path)));
    if (problem) {
        const QString reason = PersianText(*problem);
        entry->setText(entry->text() + QStringLiteral("  —  ") + QChar(0x2067) + reason +
                       QChar(0x2069));
        entry->setToolTip(reason);
        entry->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
}

void TMainPage::Button4Click() {
    if (const auto folder = BrowseForFolder(this)) {
        AddToList(*folder);
    }
}

void TMainPage::Button3Click() {
    const auto selected = ToMarkList->selectedItems();
    if (!selected.isEmpty()) {
        delete selected.first();
        // Nothing stays selected, so a second click deletes nothing more.
        ToMarkList->clearSelection();
        ToMarkList->setCurrentRow(-1);
    }
}

void TMainPage::ShowOverwriteNote() {
    OverwriteNote->setText(Lossless->isChecked()
                               ? QStringLiteral("*. عکس‌های اصلی جایگزین می‌شوند، اما کیفیتشان "
                                                "می‌ماند و مهر را می‌توان برداشت.")
                               : ReencodedOriginals());
    OverwriteNote->setVisible(OverWrite->isChecked());
    if (OutputFolderNote != nullptr) {
        ShowOutputFolderNote(OutputFolderNote->text());
    }
}

void TMainPage::ShowLastRun(const QString& line) {
    LastRun->setText(line);
    LastRun->setAccessibleName(line);
    LastRun->raise();
    LastRun->setVisible(ToMarkList->count() == 0);
}

void TMainPage::ClearListClick() {
    ToMarkList->clear();
}

void TMainPage::Label5Click() {
    if (const auto folder = BrowseForFolder(this)) {
        OutputFolder = *folder;
        ShowOutputFolder();
        emit ListChanged();  // the run's walk passes over the output folder
    }
}

// Every name dropped is listed: a folder, a photo, or a file that gives none, with its reason.
void TMainPage::WMDropFiles(const std::vector<fs::path>& names) {
    for (const auto& name : names) {
        AddToList(name, FileItemProblem(name));
    }
}

std::vector<fs::path> TMainPage::ItemsToStamp() const {
    std::vector<fs::path> items;
    for (int row = 0; row < ToMarkList->count(); ++row) {
        items.push_back(
            PathFromUtf8(ToMarkList->item(row)->data(Qt::UserRole).toByteArray().toStdString()));
    }
    return items;
}

}  // namespace stampora
