/*
 * Runs a fixed-size dialog whose three pages share one rectangle, feeds the preview window from
 * their controls and closes either to start a run or to end the program. The constructor builds
 * the frame, the pages, the panels, the preview and the shortcuts in that order, then FormCreate
 * fills in the start values. No page number is stored: ShowPage hides all but one group box and
 * CurrentPage reads those flags back. Changes in the controls and the list go out as
 * SettingsChanged and ListChanged, which the preview follows. StartRequested, set just before the
 * last page closes the dialog, tells closeEvent which of the two endings is meant.
 * MainPageRunSource turns a run's counts into one line for the wizard.
 */
#include "wizard/main_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QUrl>

#include <system_error>

#include "window_kit/default_output_folder.h"
#include "window_kit/fitted_label.h"
#include "window_kit/interface_font.h"
#include "window_kit/path_text.h"
#include "window_kit/page_box.h"
#include "window_kit/pressable_labels.h"
#include "window_kit/wizard_look.h"
#include "wizard/preview_window.h"
#include "wizard/remembered_choices.h"

namespace stampora {

namespace fs = std::filesystem;

// Set by the constructor and cleared by the destructor, so it is null before the wizard exists and
// after it has gone.
TMainPage* MainPage = nullptr;

namespace {

// One rectangle for all three pages. It ends at y = 46 + 365 = 411, just above the panels at 417.
QGroupBox* MakePage(const QString& caption, QWidget* parent) {
    auto* page = new PageBox(caption, parent);
    page->setGeometry(8, 46, 667, 365);
    return page;
}

}  // namespace

// The order of the builders matters. BuildFrame makes the group boxes that the page builders use
// as parents, BuildPreview connects only controls that already exist, and FormCreate writes to
// controls of every page.
TMainPage::TMainPage(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    MainPage = this;
    setWindowTitle(QStringLiteral("Stampora"));
    setFixedSize(686, 468);
    // This turns the text and the controls' own drawing round, but does not mirror coordinates
    // given to move() or setGeometry(): x = 630 is still near the right edge.
    setLayoutDirection(Qt::RightToLeft);
    // Set before BuildFrame, which passes font() on to its links.
    setFont(InterfaceFont());
    setAcceptDrops(true);
    BuildFrame();
    BuildFontPage();
    BuildTextPage();
    BuildFilesPage();
    BuildPanels();
    BuildPreview();
    BuildShortcuts();
    FormCreate();
}

TMainPage::~TMainPage() {
    // The list empties as its widgets go; the preview must not hear of it.
    ToMarkList->model()->disconnect(this);
    // Deleted here, while the wizard's fields still exist, because the preview's two callbacks
    // read them through this.
    delete Preview;
    // If another wizard has taken over the pointer, it is left alone.
    if (MainPage == this) {
        MainPage = nullptr;
    }
}

void TMainPage::BuildFrame() {
    Label1 = new FittedLabel(QStringLiteral("مراحل:"), this, QPoint(630, 8));
    Page1 = new FittedLabel(QStringLiteral("1- انتخاب نوع قلم"), this, QPoint(495, 8));
    Page2 = new FittedLabel(QStringLiteral("2- انتخاب متن و محل موردنظر"), this, QPoint(305, 8));
    Page3 = new FittedLabel(QStringLiteral("3- انتخاب فایل ها"), this, QPoint(161, 8));
    Label9 = new LinkLabel(QStringLiteral("درباره..."), this, QPoint(8, 8), font());
    connect(Label9, &LinkLabel::clicked, this, &TMainPage::Label9Click);

    FontGroup = MakePage(QStringLiteral("تنظیمات قلم "), this);
    TextSetGroup = MakePage(QStringLiteral("انتخاب متن و محل موردنظر "), this);
    FileGroup = MakePage(QStringLiteral("انتخاب فایل ها"), this);

    // Between the panels, on every page.
    ResetChoices = new LinkLabel(QStringLiteral("بازگرداندن تنظیمات اولیه"), this, QPoint(0, 430),
                                 font());
    // Centred once the link exists, since its width depends on the caption and the font.
    ResetChoices->move((width() - ResetChoices->width()) / 2, ResetChoices->y());
    SetTextColor(ResetChoices, HotLight);
    connect(ResetChoices, &LinkLabel::clicked, this, &TMainPage::ResetChoicesClick);
}

// Made after the pages, so that Tab reaches them after the last field of the page shown: the
// previous panel, then the next one, as they read from right to left.
void TMainPage::BuildPanels() {
    const QFont panelFont = PanelFont();
    Panel3 = new PanelButton(QStringLiteral("قبلی"), this, {490, 417, 185, 41});
    Panel1 = new PanelButton(QStringLiteral("بعدی"), this, {8, 417, 185, 41});
    for (PanelButton* panel : {Panel1, Panel3}) {
        panel->setFont(panelFont);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        SetBackground(panel, SkyBlue);
    }
    connect(Panel1, &PanelButton::clicked, this, &TMainPage::Panel1Click);
    connect(Panel1, &PanelButton::entered, this, &TMainPage::Panel1MouseEnter);
    connect(Panel1, &PanelButton::left, this, &TMainPage::Panel1MouseLeave);
    connect(Panel3, &PanelButton::clicked, this, &TMainPage::Panel3Click);
    connect(Panel3, &PanelButton::entered, this, &TMainPage::Panel3MouseEnter);
    connect(Panel3, &PanelButton::left, this, &TMainPage::Panel3MouseLeave);
}

// The links to the preview on the text and files pages, and the preview window, which follows
// every control of the three pages and the list.
void TMainPage::BuildPreview() {
    QFont linkFont = font();
    linkFont.setUnderline(true);
    const QString caption = QStringLiteral("پیش‌نمایش روی عکس...");
    TextPagePreview = new LinkLabel(caption, TextSetGroup, QPoint(115, 262), linkFont);
    FilesPagePreview = new LinkLabel(caption, FileGroup, QPoint(0, 287), linkFont);
    // Keeps the right edge at x = 640 whatever width the caption takes.
    FilesPagePreview->move(640 - FilesPagePreview->width(), FilesPagePreview->y());
    for (LinkLabel* link : {TextPagePreview, FilesPagePreview}) {
        SetTextColor(link, HotLight);
        connect(link, &LinkLabel::clicked, this, &TMainPage::OpenPreview);
    }
    // The preview gets callbacks, not copies: each call reads the list or the controls as they
    // stand at that moment.
    Preview = new PreviewWindow(
        this, {.Items = [this] { return ItemsToStamp(); },
               .Settings = [this] { return ReadStampSettings(); }});
    connect(this, &TMainPage::SettingsChanged, Preview, &PreviewWindow::FollowSettings);
    connect(this, &TMainPage::ListChanged, Preview, &PreviewWindow::FollowList);

    const auto changed = [this] { emit SettingsChanged(); };
    // findChildren sees only what has been made so far, at any depth inside the page. A control
    // added to a page after this point would not be followed.
    for (QWidget* page : {FontGroup, TextSetGroup, FileGroup}) {
        for (auto* button : page->findChildren<QAbstractButton*>()) {
            // toggled also catches changes made by code, and clicked catches push buttons, which
            // have no state to toggle. One click on a check box therefore emits SettingsChanged
            // twice.
            connect(button, &QAbstractButton::toggled, this, changed);
            connect(button, &QAbstractButton::clicked, this, changed);
        }
        for (auto* field : page->findChildren<QLineEdit*>()) {
            connect(field, &QLineEdit::textChanged, this, changed);
        }
        for (auto* list : page->findChildren<QComboBox*>()) {
            connect(list, &QComboBox::currentIndexChanged, this, changed);
        }
        // A spin box writes its field with the field's signals blocked.
        for (auto* spin : page->findChildren<QSpinBox*>()) {
            connect(spin, &QSpinBox::textChanged, this, changed);
        }
    }
    const auto listChanged = [this] { emit ListChanged(); };
    connect(ToMarkList->model(), &QAbstractItemModel::rowsInserted, this, listChanged);
    connect(ToMarkList->model(), &QAbstractItemModel::rowsRemoved, this, listChanged);
    // Clearing a QListWidget resets its model without sending rowsRemoved, so the reset needs its
    // own connection.
    connect(ToMarkList->model(), &QAbstractItemModel::modelReset, this, listChanged);
    // These two emit ListChanged as well as SettingsChanged. The casts give the braced list a
    // single element type, which a check box and a radio button do not share.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(SubFolders), 
                                    static_cast<QAbstractButton*>(InNewPath)}) {
        connect(button, &QAbstractButton::toggled, this, listChanged);
    }
}

void TMainPage::OpenPreview() {
    Preview->Open();
}

// OutputFolder is set before ShowOutputFolder is called, and StartValues is captured last, so that
// the reset link brings back the finished start state.
void TMainPage::FormCreate() {
    ApplyReadyMadeTemplate(Template, 0);
    RefreshPreview();
    OutputFolder = DefaultOutputFolder();
    ShowOutputFolder();
    ShowOverwriteNote();
    ShowPage(1);
    StartValues = CaptureChoices(*this);
}

void TMainPage::ShowChoices() {
    RefreshPreview();
    ShowOutputFolder();
    TextOptIfNoDateChange();
    ShowBuilder(RadioButton3->isChecked());
    if (RadioButton3->isChecked()) {
        ShowSample();
    } else {
        // The dash marks that there is no sample. The digit check boxes of the font page test for
        // it and then leave the sample alone.
        SampleTxt->setText(QStringLiteral("-"));
    }
    ShowOverwriteNote();
    // Emitted by hand because fields such as DialogFont and DialogColor send no signal of their
    // own when they change.
    emit SettingsChanged();
}

void TMainPage::ResetChoicesClick() {
    ApplyChoices(*this, StartValues);
}

void TMainPage::RememberChoices() {
    if (Choices != nullptr) {
        StoreChoices(CaptureChoices(*this), *Choices);
    }
}

// isHidden() reads a page's own flag, so the answer is right even before the dialog is on screen,
// when isVisible() would be false for every page.
int TMainPage::CurrentPage() const {
    if (!FontGroup->isHidden()) {
        return 1;
    }
    return !TextSetGroup->isHidden() ? 2 : 3;
}

// The current page's step label is red, the pages passed green, the pages to come black.
void TMainPage::ShowPage(int page) {
    FontGroup->setVisible(page == 1);
    TextSetGroup->setVisible(page == 2);
    FileGroup->setVisible(page == 3);
    Panel3->setVisible(page > 1);
    Panel1->setText(page == 3 ? QStringLiteral("اجرا") : QStringLiteral("بعدی"));
    NameNextKeys();
    int step = 1;
    for (FittedLabel* label : {Page1, Page2, Page3}) {
        // On page 2, step 1 is below the page and turns green, step 2 equals it and turns red, and
        // step 3 turns black.
        SetTextColor(label, step == page ? Red : step < page ? Green : Black);
        ++step;
    }
}

// Moves forward on pages 1 and 2; on page 3 it asks for a run. With an empty list, or an output
// folder that can't be made, the wizard stays open and StartRequested is untouched.
void TMainPage::Panel1Click() {
    const int page = CurrentPage();
    if (page < 3) {
        ShowPage(page + 1);
        return;
    }
    if (ToMarkList->count() == 0) {
        return;
    }
    if (!MakeOutputFolder()) {
        return;
    }
    // Must come before close(): closeEvent would otherwise take this for the end of the program
    // and emit ProgramEnds.
    StartRequested = 1;
    Preview->close();
    RememberChoices();
    close();
}

void TMainPage::Panel3Click() {
    const int page = CurrentPage();
    if (page > 1) {
        ShowPage(page - 1);
    }
}

void TMainPage::Panel1MouseEnter() {
    SetBackground(Panel1, Red);
}

// The same colour as BuildPanels sets; change both together, or the panel will not return to its
// first look.
void TMainPage::Panel1MouseLeave() {
    SetBackground(Panel1, SkyBlue);
}

void TMainPage::Panel3MouseEnter() {
    SetBackground(Panel3, Red);
}

void TMainPage::Panel3MouseLeave() {
    SetBackground(Panel3, SkyBlue);
}

// Who made the program and its version, as --version gives it; an address the build was not
// given is left out rather than shown as a placeholder.
void TMainPage::Label9Click() {
    QStringList lines{QStringLiteral("درج تاریخ شمسی بر روی عکس به صورت دسته ای و خودکار"),
                      QStringLiteral("نسخه ") + LeftToRightRun(QStringLiteral(STAMPORA_VERSION)),
                      QStringLiteral("طراح: ") + LeftToRightRun(QStringLiteral(STAMPORA_DESIGNER))};
    if (const QString email = QStringLiteral(STAMPORA_EMAIL); !email.isEmpty()) {
        lines << QStringLiteral("ایمیل: ") + LeftToRightRun(email);
    }
    if (const QString weblog = QStringLiteral(STAMPORA_WEBLOG); !weblog.isEmpty()) {
        lines << QStringLiteral("وبلاگ: ") + LeftToRightRun(weblog);
    }
    QMessageBox about(QMessageBox::NoIcon, QStringLiteral("درباره"), lines.join('\n'),
                      QMessageBox::Ok, this);
    // Replaces Qt's own caption for the standard button with the Persian one.
    about.button(QMessageBox::Ok)->setText(QStringLiteral("تأیید"));
    about.exec();
}

void TMainPage::ShowModally() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centre minus half the window gives the top left corner. With a free area of 1920 by 1040
        // at the origin, (959, 519) - (342, 233) = (617, 286).
        move(screen->availableGeometry().center() - rect().center());
    }
    exec();
}

// Closing the wizard ends the program, unless it closes for the run just asked for.
void TMainPage::closeEvent(QCloseEvent* event) {
    // QDialog's own handler is not called, since it closes through reject(), which does nothing
    // here. Accepting the event lets close() hide the dialog, and that ends the exec() in
    // ShowModally.
    event->accept();
    Preview->close();
    // When a run was asked for, Panel1Click has already stored the choices.
    if (StartRequested == 0) {
        RememberChoices();
    }
    if (StartRequested == 0) {
        emit ProgramEnds();
    }
}

// Escape leaves the wizard as it is: the close box and Alt+F4 end the program, not a stray key
// that would lose the list and every setting.
void TMainPage::reject() {}

void TMainPage::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TMainPage::dropEvent(QDropEvent* event) {
    std::vector<fs::path> names;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Links dragged from a browser also count as URLs and get past dragEnterEvent; only those
        // that name local files go on.
        if (url.isLocalFile()) {
            names.push_back(PathFromText(url.toLocalFile()));
        }
    }
    WMDropFiles(names);
    event->acceptProposedAction();
}

// "۲۰۰۰ عکس مهر خورد، ۳ ناموفق", or "لغو شد پس از ۴۵۳ از ۲۰۰۰ عکس".
void MainPageRunSource::ShowLastRun(const RunSummary& summary) {
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    const auto number = [&](int64_t n) { return persian.toString(static_cast<qlonglong>(n)); };
    QString line;
    if (summary.Cancelled) {
        // The photos handled are the stamped and the failed together: 450 stamped and 3 failed of
        // 2000 give 453 of 2000. With a total of 0 the "of" part is left out.
        line = QStringLiteral("لغو شد پس از ") + number(summary.Stamped + summary.Failed) +
               (summary.Total > 0 ? QStringLiteral(" از ") + number(summary.Total) : QString()) +
               QStringLiteral(" عکس");
    } else {
        line = number(summary.Stamped) + QStringLiteral(" عکس مهر خورد");
        if (summary.Failed > 0) {
            line += QStringLiteral("، ") + number(summary.Failed) + QStringLiteral(" ناموفق");
        }
    }
    // Added to both forms of the line, cancelled or finished.
    if (summary.Warned > 0) {
        line += QStringLiteral("، ") + number(summary.Warned) + QStringLiteral(" با هشدار");
    }
    page_.ShowLastRun(line);
}

// Both boxes must be checked: with InNewPath off the answer is false, whatever RunAfterFinish
// says.
bool MainPageRunSource::OpenOutputFolderAfterRun() const {
    return page_.RunAfterFinish->isChecked() && page_.InNewPath->isChecked();
}

}  // namespace stampora
