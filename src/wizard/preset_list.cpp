// Page 1's presets: the choices of the three pages saved under a name, applied, renamed and
// deleted; the files are the command line's presets too.

#include <QGroupBox>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "presets/preset_choices.h"
#include "presets/preset_file.h"
#include "window_kit/fitted_label.h"
#include "window_kit/path_text.h"
#include "window_kit/persian_text.h"
#include "wizard/main_page.h"
#include "wizard/remembered_choices.h"

namespace stampora {

namespace {

// The box is modal and exec() returns only once it is closed, so callers go on after the user has
// read the message. The caption of the button is set by hand to keep it Persian.
void Tell(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QStringLiteral("Stampora"), text, QMessageBox::Ok, owner);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("تأیید"));
    box.exec();
}

// True only when Yes was clicked: closing the box or pressing Escape counts as No, and No is also
// the default button, so a stray Enter replaces or deletes nothing.
bool Confirmed(QWidget* owner, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Stampora"), question,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("بله"));
    box.button(QMessageBox::No)->setText(QStringLiteral("خیر"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString Quoted(const QString& name) {
    return QStringLiteral("«") + name + QStringLiteral("»");
}

// A name typed for a preset, asked again until it is one a file can take; none when cancelled.
std::optional<QString> AskName(QWidget* owner, const QString& title, const QString& current) {
    // The name lives outside the dialog, so a refused one comes back in the next dialog to be
    // corrected: "a/b" is explained by the warning and then offered again, not lost.
    for (QString name = current;;) {
        QInputDialog dialog(owner);
        dialog.setWindowTitle(title);
        dialog.setLabelText(QStringLiteral("نام تنظیمات:"));
        dialog.setTextValue(name);
        dialog.setOkButtonText(QStringLiteral("تأیید"));
        dialog.setCancelButtonText(QStringLiteral("انصراف"));
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        // Trimmed before the check, so a name made of spaces is judged as an empty one, and
        // callers get " Trip " as "Trip".
        name = dialog.textValue().trimmed();
        if (IsPresetName(name)) {
            return name;
        }
        Tell(
            owner, QMessageBox::Warning,
            QStringLiteral(
                "این نام را نمی‌توان به کار برد: نام نباید خالی، «.» یا «..» "
                "باشد "
                "و "
                "نباید / یا \\ یا نویسه‌های کنترلی داشته باشد."));
    }
}

}  // namespace

// Under the font's settings: the list, and beside it the buttons that act on it.
void TMainPage::BuildPresets() {
    // The controls are children of FontGroup: their positions count from its corner, it deletes
    // them, and it must exist before this runs.
    QWidget* page = FontGroup;
    PresetCaption =
        new FittedLabel(QStringLiteral("تنظیمات ذخیره‌شده"), page, QPoint(0, 292));
    // Placed from the right edge inwards: the caption ends at 640 and the list ends 6 pixels
    // before the caption. A caption 100 wide stands at 540, which puts the list at 324 to 534.
    PresetCaption->move(640 - PresetCaption->width(), PresetCaption->y());
    PresetList = new QListWidget(page);
    PresetList->setGeometry(PresetCaption->x() - 216, 290, 210, 66);
    PresetCaption->setBuddy(PresetList);
    PresetList->setAccessibleName(PresetCaption->text());
    SavePresetButton = new QPushButton(QStringLiteral("ذخیره تنظیمات..."), page);
    ApplyPresetButton = new QPushButton(QStringLiteral("اعمال"), page);
    RenamePresetButton = new QPushButton(QStringLiteral("تغییر نام..."), page);
    DeletePresetButton = new QPushButton(QStringLiteral("حذف"), page);
    // The button columns follow the list's place, so a wider caption pushes everything left. With
    // the list at 324, left is 206 and the second column starts at 110, 6 pixels clear of the
    // first.
    const int left = PresetList->x() - 8 - 110;
    SavePresetButton->setGeometry(left, 290, 110, 21);
    ApplyPresetButton->setGeometry(left, 314, 110, 21);
    RenamePresetButton->setGeometry(left - 96, 290, 90, 21);
    DeletePresetButton->setGeometry(left - 96, 314, 90, 21);
    connect(SavePresetButton, &QPushButton::clicked, this, &TMainPage::SavePresetClick);
    connect(ApplyPresetButton, &QPushButton::clicked, this, &TMainPage::ApplyPresetClick);
    connect(RenamePresetButton, &QPushButton::clicked, this, &TMainPage::RenamePresetClick);
    connect(DeletePresetButton, &QPushButton::clicked, this, &TMainPage::DeletePresetClick);
    // The signal's item is dropped, since the slot takes no argument; ApplyPresetClick() works on
    // the list's current item instead.
    connect(PresetList, &QListWidget::itemActivated, this, &TMainPage::ApplyPresetClick);
    ShowPresets();
}

// Clearing also loses the selection, so callers that want a row chosen afterwards pass its name. A
// name that is not among PresetNames() selects nothing; the match is on the whole name and its
// case.
void TMainPage::ShowPresets(const QString& current) {
    PresetList->clear();
    PresetList->addItems(PresetNames());
    const auto found = PresetList->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty()) {
        PresetList->setCurrentItem(found.first());
    }
}

// The buttons stay enabled (a disabled caption is too faint to read): with none chosen, they say
// so.
QString TMainPage::ChosenPreset() {
    if (PresetList->currentItem() == nullptr) {
        Tell(this, QMessageBox::Information,
             QStringLiteral("ابتدا یکی از تنظیمات ذخیره‌شده را از فهرست "
                            "انتخاب "
                            "کنید."));
        // An empty name tells the click handlers to stop without a word of their own, since the
        // user has just been told.
        return {};
    }
    return PresetList->currentItem()->text();
}

void TMainPage::SavePresetClick() {
    // Saving needs no chosen preset, so ChosenPreset() and its message are not used. A chosen one
    // only supplies the name first offered, which makes saving over it quick.
    const QString current =
        PresetList->currentItem() ? PresetList->currentItem()->text() : QString();
    const auto name = AskName(this, QStringLiteral("ذخیره تنظیمات"), current);
    if (!name) {
        return;
    }
    const auto file = PresetPath(*name);
    std::error_code error;
    // The form of exists() that takes an error code does not throw when the file cannot be
    // examined; it returns false.
    if (std::filesystem::exists(file, error) &&
        !Confirmed(this, QStringLiteral("تنظیماتی به نام ") + Quoted(*name) +
                             QStringLiteral(" هست. جایگزین شود؟"))) {
        return;
    }
    // The controls are read only here, after the dialogs, and CaptureChoices() has already put
    // start values in place of unsound ones.
    if (const Result<> written = WritePresetFile(file, CaptureChoices(*this)); !written) {
        Tell(this, QMessageBox::Warning, PersianText(written.Failure()));
    }
    // Reached after a failed write too: the list is read afresh, and the name is chosen only if it
    // is really there.
    ShowPresets(*name);
}

// The sound values apply; what is wrong with the file or a key is said, each on its line.
void TMainPage::ApplyPresetClick() {
    const QString name = ChosenPreset();
    if (name.isEmpty()) {
        return;
    }
    const auto file = PresetPath(name);
    const PresetReading read = ReadPresetFile(file);
    // Only the problems of this reading are used here. ApplyChoices() replaces or drops unsound
    // values silently, so without this step the user would not learn which ones were refused.
    const ChoicesReading reading = SettingsFromChoices(read.Choices, ReadStampSettings());
    ApplyChoices(*this, read.Choices);
    QStringList lines;
    // The file's own problems come first, then those of its values, all in one box: one of the
    // first and two of the second make three lines under the heading.
    for (const auto* problems : {&read.Problems, &reading.Problems}) {
        for (const PresetProblem& problem : *problems) {
            lines << PersianText(PathText(file), problem);
        }
    }
    if (!lines.isEmpty()) {
        Tell(this, QMessageBox::Warning,
             QStringLiteral("تنظیمات ") + Quoted(name) +
                 QStringLiteral(" کامل به کار نرفت؛ مقدارهای درست به کار رفتند.\n") +
                 lines.join(QLatin1Char('\n')));
    }
}

void TMainPage::RenamePresetClick() {
    const QString from = ChosenPreset();
    if (from.isEmpty()) {
        return;
    }
    const auto to = AskName(this, QStringLiteral("تغییر نام تنظیمات"), from);
    // An unchanged name ends here, before the check below, which would otherwise find the preset's
    // own file and call the name taken.
    if (!to || *to == from) {
        return;
    }
    std::error_code error;
    // Unlike saving, renaming does not offer to replace another preset; the user has to start
    // again with a free name.
    if (std::filesystem::exists(PresetPath(*to), error)) {
        Tell(this, QMessageBox::Warning,
             QStringLiteral("تنظیماتی به نام ") + Quoted(*to) +
                 QStringLiteral(" هست؛ نام دیگری انتخاب کنید."));
        return;
    }
    const Result<> renamed = RenamePreset(from, *to);
    if (!renamed) {
        Tell(this, QMessageBox::Warning, PersianText(renamed.Failure()));
    }
    // After a failure the old name is selected again, so the selection follows whichever name the
    // preset should now have.
    ShowPresets(renamed ? *to : from);
}

void TMainPage::DeletePresetClick() {
    const QString name = ChosenPreset();
    // The order matters: with nothing chosen the question is never asked.
    if (name.isEmpty() ||
        !Confirmed(this, QStringLiteral("تنظیمات ") + Quoted(name) + QStringLiteral(" حذف شود؟"))) {
        return;
    }
    if (const Result<> removed = RemovePreset(name); !removed) {
        Tell(this, QMessageBox::Warning, PersianText(removed.Failure()));
    }
    // No name is passed, so no other preset is selected in place of the deleted one.
    ShowPresets();
}

}  // namespace stampora
