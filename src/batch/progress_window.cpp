#include "batch/progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include "window_kit/fitted_label.h"
#include "window_kit/interface_font.h"
#include "window_kit/path_text.h"
#include "window_kit/persian_text.h"
#include "batch/run_threads.h"

namespace stampora {

TPrsFrm* PrsFrm = nullptr;

// Turns each display request of a run into a change of this window, queued for the
// user-interface thread, which carries them out in the order they were issued.
class TPrsFrm::Display : public RunDisplay {
  public:
    explicit Display(TPrsFrm* window) : window_(window) {}

    void ShowProcessed(int64_t count) override {
        Post([count](TPrsFrm& w) { w.HowMuch->setText(PersianNumber(count)); });
    }
    void SetProcessedFont(std::string_view family) override {
        Post([family = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()))](
                 TPrsFrm& w) {
            if (w.processedFamily_ != family) {
                w.processedFamily_ = family;
                w.HowMuch->setFont(InterfaceFont(family));
            }
        });
    }
    void SetBarPosition(int64_t position) override {
        const int shown = static_cast<int>(std::clamp<int64_t>(position, 0, 100));
        Post([shown](TPrsFrm& w) { w.ProgressBar1->setValue(shown); });
    }
    void ShowTotal(int64_t total) override {
        Post([total](TPrsFrm& w) {
            w.total_ = total;
            w.CountOfJpg->setText(PersianNumber(total));
        });
    }
    void ReportPhoto(const PhotoOutcome& outcome) override {
        if (outcome.Succeeded()) {
            Post([](TPrsFrm& w) { ++w.stamped_; });
        }
        if (!outcome.Succeeded()) {
            Post([path = PathText(outcome.Source), error = *outcome.Failure](TPrsFrm& w) {
                w.AddNotStamped(path, error);
            });
        } else if (!outcome.Warnings.empty()) {
            Post([path = PathText(outcome.Source), warnings = outcome.Warnings](TPrsFrm& w) {
                w.AddWarned(path, warnings);
            });
        }
    }
    void ReportProblem(const Error& problem) override {
        Post([problem](TPrsFrm& w) { w.AddNotStamped(PathText(problem.Path), problem); });
    }
    void ReportPassedOver(const std::filesystem::path&) override {
        Post([](TPrsFrm& w) { ++w.report_.PassedOver; });
    }
    void ReportWalkNote(const std::filesystem::path& path, PassOver why) override {
        Post([path, why](TPrsFrm& w) { w.report_.AddWalkNote(path, why); });
    }
    void FinishRun(RunEnd end) override {
        Post([end](TPrsFrm& w) { w.FinishRun(end); });
    }

  private:
    template <typename Change>
    void Post(Change change) {
        QMetaObject::invokeMethod(
            window_, [window = window_, change] { change(*window); }, Qt::QueuedConnection);
    }

    TPrsFrm* window_;
};

TPrsFrm::TPrsFrm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    PrsFrm = this;
    setWindowTitle(QStringLiteral("در حال پردازش"));
    setFixedSize(462, 146);
    setFont(InterfaceFont());

    Label1 = new FittedLabel(QStringLiteral("تعداد پردازش شده:"), this, {339, 24, 88, 13});
    HowMuch = new FittedLabel(QStringLiteral("-"), this, {272, 24, 4, 13}, Qt::LeftToRight);
    Label3 = new FittedLabel(QStringLiteral("تعداد کل:"), this, {115, 24, 43, 13});
    CountOfJpg = new FittedLabel(PersianNumber(0), this, {30, 24, 6, 13}, Qt::LeftToRight);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(24, 56, 403, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setLayoutDirection(Qt::LeftToRight);  // it fills from the left
    Button1 = new QPushButton(QStringLiteral("انصراف"), this);
    Button1->setGeometry(24, 103, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TPrsFrm::Button1Click);
    // How many photos of the run were not stamped, and how many were stamped with a warning,
    // beside the cancel button.
    Label5 = new FittedLabel(QStringLiteral("تعداد ناموفق:"), this, {339, 109, 88, 13});
    HowManyFailed = new FittedLabel(QStringLiteral("-"), this, {272, 109, 4, 13}, Qt::LeftToRight);
    Label7 = new FittedLabel(QStringLiteral("با هشدار:"), this, {190, 109, 60, 13});
    HowManyWarned = new FittedLabel(QStringLiteral("-"), this, {150, 109, 4, 13}, Qt::LeftToRight);
    setTabOrder(ProgressBar1, Button1);
}

TPrsFrm::~TPrsFrm() {
    if (PrsFrm == this) {
        PrsFrm = nullptr;
    }
}

void TPrsFrm::SetWizard(RunSource* wizard) {
    wizard_ = wizard;
    wizardWindow_ = wizard->Window();
    wizardWindow_->installEventFilter(this);
}

void TPrsFrm::Button1Click() {
    CancelRequested = 1;
}

void TPrsFrm::FormShow() {
    wizard_->SetStartRequested(0);
    wizard_->ShowModally();
    if (wizard_->StartRequested() == 1) {
        ShowCentred();
        StartRun();
    }
}

// A run asked for starts as this window is activated when the wizard closes. Windows activates
// it even while hidden, as the wizard's first modal loop closes, before FormShow can show it: it
// is shown here then, after the run has taken the request (showing activates it again).
void TPrsFrm::FormActivate() {
    if (wizard_ != nullptr && wizard_->StartRequested() == 1) {
        const bool hidden = !isVisible();
        StartRun();
        if (hidden) {
            ShowCentred();
        }
    }
}

void TPrsFrm::StartRun() {
    wizard_->SetStartRequested(0);
    ThreadParams params{.Items = wizard_->ItemsToStamp(),
                        .Settings = wizard_->ReadStampSettings(),
                        .CancelRequested = &CancelRequested,
                        .Display = std::make_shared<Display>(this)};
    CancelRequested = 0;
    report_ = {};
    warnedPhotos_ = 0;
    stamped_ = 0;
    total_ = 0;
    ShowCounts();
    StartRunThreads(std::move(params));
}

void TPrsFrm::AddNotStamped(const QString& path, const Error& error) {
    report_.AddFailed(path, error);
    ShowCounts();
}

void TPrsFrm::AddWarned(const QString& path, const std::vector<Warning>& warnings) {
    report_.AddWarned(path, warnings);
    ++warnedPhotos_;
    ShowCounts();
}

// The photos, not the warnings: a photo with two warnings counts once.
void TPrsFrm::ShowCounts() {
    HowManyFailed->setText(PersianNumber(static_cast<int64_t>(report_.FailedPhotos)));
    HowManyWarned->setText(PersianNumber(static_cast<int64_t>(warnedPhotos_)));
    emit CountsShown(static_cast<qsizetype>(report_.FailedPhotos),
                     static_cast<qsizetype>(warnedPhotos_));
}

void TPrsFrm::FinishRun(RunEnd end) {
    lastRun_ = {.Stamped = stamped_,
                .Failed = static_cast<int64_t>(report_.FailedPhotos),
                .Warned = static_cast<int64_t>(warnedPhotos_),
                .Total = total_,
                .Cancelled = end == RunEnd::Cancelled};
    HowMuch->setText(QStringLiteral("-"));
    CountOfJpg->setText(PersianNumber(0));
    ProgressBar1->setValue(0);
    HowManyFailed->setText(QStringLiteral("-"));
    HowManyWarned->setText(QStringLiteral("-"));
    wizard_->SetStartRequested(0);
    if (report_.Empty()) {
        ShowWizardForNextRun(end);
        return;
    }
    auto* report = new RunReportDialog(report_, this);
    report->setAttribute(Qt::WA_DeleteOnClose);
    connect(report, &QDialog::finished, this, [this, end] { ShowWizardForNextRun(end); });
    report->open();
}

void TPrsFrm::ShowWizardForNextRun(RunEnd end) {
    wizardWindow_->show();
    wizardWindow_->raise();
    wizardWindow_->activateWindow();
    wizard_->ClearList();
    wizard_->ShowLastRun(lastRun_);
    if (end == RunEnd::Completed && wizard_->OpenOutputFolderAfterRun()) {
        OpenOutputFolder();
    }
}

// A desktop with no file manager opens nothing: the user hears where the photos went instead.
void TPrsFrm::OpenOutputFolder() {
    const QString folder = PathText(wizard_->OutputFolder());
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        return;
    }
    auto* message = new QMessageBox(
        QMessageBox::Information, QStringLiteral("پوشه خروجی"),
        QStringLiteral("پوشه خروجی باز نشد: برنامه‌ای برای نشان دادن پوشه‌ها پیدا نشد.\n"
                       "عکس‌های مهرخورده در این پوشه‌اند: ") +
            LeftToRightRun(folder),
        QMessageBox::Ok, wizardWindow_);
    message->button(QMessageBox::Ok)->setText(QStringLiteral("تأیید"));
    message->setLayoutDirection(Qt::RightToLeft);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: the wizard's close box must still end the program while it is up.
    message->setWindowModality(Qt::NonModal);
    message->show();
}

void TPrsFrm::ShowCentred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect frame = frameGeometry();
        move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    show();
}

void TPrsFrm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

// Closing the main window ends the program; the photos in hand are finished as it ends.
void TPrsFrm::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::exit(0);
}

// Escape does what the cancel button does.
void TPrsFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// With no window manager, or one that does not hand the activation back to the owner, the wizard
// closing for a run may bring no activation: the run is started here as well, once it has gone.
bool TPrsFrm::eventFilter(QObject* watched, QEvent* event) {
    // Only the wizard's own pointer is compared: other events come as it is being destroyed.
    if (watched == wizardWindow_ && event->type() == QEvent::Close &&
        wizard_->StartRequested() == 1) {
        activateWindow();
        QTimer::singleShot(0, this, &TPrsFrm::FormActivate);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace stampora
