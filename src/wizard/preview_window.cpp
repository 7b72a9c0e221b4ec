/*
 * Draws one photo with its stamp on a worker thread and shows the result. ShowPhoto sets the
 * photo, soon_ gathers requests, Draw hands copies of the settings and path to the global thread
 * pool, and Receive fills the labels and the picture. One drawing runs at a time: generation_
 * tells whether a result still belongs to the photo shown, again_ whether another drawing was
 * asked for meanwhile. Both are touched on the window's own thread alone, since the worker posts
 * its result back through the application's event queue.
 */
#include "wizard/preview_window.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

#include "stamping/photo_preview.h"
#include "window_kit/path_text.h"
#include "window_kit/persian_text.h"
#include "wizard/preview_picture.h"
#include "wizard/preview_place.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

// A burst of changes (a digit typed, a spin box held down) is drawn once, this soon after.
constexpr int GatherMs = 15;

// Narrower than this, the picture and the buttons would not fit.
constexpr int SmallestWidth = 440;

// One warning to a line; without warnings the text is empty, which blanks the label.
QString Notes(const PhotoOutcome& outcome) {
    QStringList lines;
    for (const auto& warning : outcome.Warnings) {
        lines << PersianText(warning);
    }
    return lines.join('\n');
}

}  // namespace

// What a worker brings back. Preview starts as an Error only to have a value until the worker
// overwrites it.
struct PreviewWindow::Drawing {
    uint64_t Generation = 0;
    Result<PhotoPreview> Preview = Error{};
};

// The wizard is the parent, and so deletes this window, while Qt::Window still makes it a
// top-level one. alive_ is shared with every drawing handed out, so the flag outlives the window.
PreviewWindow::PreviewWindow(QWidget* wizard, PreviewSource source)
    : QWidget(wizard, Qt::Window), source_(std::move(source)), alive_(std::make_shared<bool>(true)) {
    setWindowTitle(QStringLiteral("پیش‌نمایش مهر"));
    setLayoutDirection(Qt::RightToLeft);
    resize(720, 560);

    PhotoName = new QLabel(this);
    DateFrom = new QLabel(this);
    Notes = new QLabel(this);
    Notes->setWordWrap(true);
    for (QLabel* label : {PhotoName, DateFrom, Notes}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    Picture = new PreviewPicture(this);
    Picture->setAccessibleName(QStringLiteral("تصویر پیش‌نمایش"));
    PreviousButton = new QPushButton(QStringLiteral("عکس قبلی"), this);
    NextButton = new QPushButton(QStringLiteral("عکس بعدی"), this);
    ChooseButton = new QPushButton(QStringLiteral("انتخاب عکس..."), this);
    CloseButton = new QPushButton(QStringLiteral("بستن"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PreviousButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(ChooseButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PhotoName);
    layout->addWidget(DateFrom);
    layout->addWidget(Picture, 1);
    layout->addWidget(Notes);
    layout->addLayout(buttons);

    // As in picture viewers: Page Up and Page Down step through the photos, Escape closes.
    PreviousButton->setToolTip(QStringLiteral("Page Up"));
    NextButton->setToolTip(QStringLiteral("Page Down"));
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, this, &PreviewWindow::ShowPrevious);
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, this, &PreviewWindow::ShowNext);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    connect(PreviousButton, &QPushButton::clicked, this, &PreviewWindow::ShowPrevious);
    connect(NextButton, &QPushButton::clicked, this, &PreviewWindow::ShowNext);
    connect(ChooseButton, &QPushButton::clicked, this, &PreviewWindow::ChoosePhoto);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    // Starting a running timer begins its wait again: changes at 0, 10 and 20 ms lead to a single
    // Draw at about 35 ms.
    soon_.setSingleShot(true);
    soon_.setInterval(GatherMs);
    connect(&soon_, &QTimer::timeout, this, &PreviewWindow::Draw);
}

PreviewWindow::~PreviewWindow() {
    *alive_ = false;
}

// Beside the wizard, on the side of the screen with room, never over its list while the screen
// holds both.
void PreviewWindow::Open() {
    if (!isVisible()) {
        QWidget* wizard = parentWidget();
        // This window's frame is not known before it shows: the wizard's stands in for it.
        const QSize frame = wizard->frameGeometry().size() - wizard->geometry().size();
        // Places are reckoned with the frame included, while resize() takes the size without it,
        // so the frame is added here and taken off below. A frame adding 16x39 turns 720x560 into
        // 736x599.
        const PreviewPlace place =
            PlaceBesideWizard(wizard->frameGeometry(), size() + frame,
                              SmallestWidth + frame.width(), wizard->screen()->availableGeometry());
        wizard->move(place.Wizard);
        resize(place.Preview.size() - frame);
        move(place.Preview.topLeft());
    }
    // Shown before FollowList, which walks no list for a hidden window without a picked photo.
    show();
    if (!photo_) {
        FollowList();
    }
    raise();
    activateWindow();
}

void PreviewWindow::FollowSettings() {
    if (isVisible()) {
        soon_.start();
    }
}

void PreviewWindow::FollowList() {
    if (!isVisible() && !chosen_) {  // walked when the window opens
        // An empty photo_ is what makes Open call FollowList again.
        photo_.reset();
        photos_ = PreviewPhotos();
        return;
    }
    photos_ = PreviewPhotos(source_.Items(), WalkOptionsFor(source_.Settings()));
    if (chosen_ && photo_) {
        UpdateButtons();  // the photo picked by hand stays; the buttons step through the new list
        return;
    }
    ShowPhoto(photos_.First());
}

void PreviewWindow::ShowPrevious() {
    if (chosen_) {
        chosen_ = false;
        // Back from a picked photo, the step goes on from the place last reached in the list: from
        // position 3 to 2, and from 0, or when no list photo was shown yet, to the first.
        ShowPhoto(photos_.Position() == 0 || !photos_.HasPrevious() ? photos_.First()
                                                                     : photos_.Previous());
        return;
    }
    // At the start of the list nothing comes back, and the photo shown stays.
    if (auto photo = photos_.Previous()) {
        ShowPhoto(std::move(photo));
    }
}

void PreviewWindow::ShowNext() {
    if (chosen_) {
        chosen_ = false;
        ShowPhoto(photos_.First());
        return;
    }
    if (auto photo = photos_.Next()) {
        ShowPhoto(std::move(photo));
    }
}

void PreviewWindow::ChoosePhoto() {
    const QString start = photo_ ? PathText(photo_->parent_path()) : QString();
    const QString name = QFileDialog::getOpenFileName(
        this, QStringLiteral("انتخاب عکس"), start,
        QStringLiteral("JPEG, HEIC (*.jpg *.jpeg *.jpe *.heic *.heif *.hif *.avif *.JPG *.JPEG *.JPE "
                       "*.HEIC *.HEIF *.HIF *.AVIF)"));
    if (name.isEmpty()) {
        return;
    }
    // Set before ShowPhoto, whose UpdateButtons reads it.
    chosen_ = true;
    ShowPhoto(PathFromText(name));
}

void PreviewWindow::ShowPhoto(std::optional<fs::path> photo) {
    photo_ = std::move(photo);
    ++generation_;  // a drawing of the photo shown before is not shown under this one's name
    UpdateButtons();
    // No drawing follows, so Drawn is sent at once. One still under way comes back with an older
    // generation, and the Draw that Receive then calls returns for want of a photo.
    if (!photo_) {
        PhotoName->setText(QStringLiteral("عکسی در لیست نیست"));
        DateFrom->clear();
        Notes->clear();
        Picture->ShowMessage(QStringLiteral(
            "عکسی را برای پیش‌نمایش انتخاب کنید، یا عکس‌ها را در صفحه سوم به لیست بیفزایید."));
        emit Drawn();
        return;
    }
    PhotoName->setText(QStringLiteral("عکس: ") + LeftToRightRun(photo_->filename()));
    PhotoName->setToolTip(LeftToRightRun(*photo_));
    soon_.start();
}

void PreviewWindow::UpdateButtons() {
    PreviousButton->setEnabled(chosen_ || photos_.HasPrevious());
    NextButton->setEnabled(chosen_ ? photos_.HasNext() || photos_.Position() != 0
                                   : photos_.HasNext());
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The image is drawn to the size of the picture widget, so a new size needs a new drawing;
    // until then the old one is scaled.
    FollowSettings();
}

// Draws the photo with the settings as they stand, on a worker thread; a change that comes
// meanwhile is drawn when this drawing is in.
void PreviewWindow::Draw() {
    if (!photo_) {
        return;
    }
    // Any number of requests during one drawing leads to just one more, started by Receive.
    if (drawing_) {
        again_ = true;
        return;
    }
    drawing_ = true;
    const uint64_t generation = ++generation_;
    const qreal ratio = devicePixelRatioF();
    // The longer side in device pixels, kept within bounds: 700 at a ratio of 1.5 gives 1050, 100
    // gives 256, and 3000 gives 2048.
    const int32_t longerSide = std::clamp(
        static_cast<int32_t>(std::max(Picture->width(), Picture->height()) * ratio), 256, 2048);
    // The settings are read here, before the worker starts, because they come from the wizard's
    // controls, which only their own thread may touch. The worker passes the window pointer on
    // without using it.
    QThreadPool::globalInstance()->start(
        [settings = source_.Settings(), photo = *photo_, longerSide, generation, window = this,
         alive = alive_] {
            auto drawing = std::make_shared<Drawing>();
            drawing->Generation = generation;
            drawing->Preview = PhotoStamper(settings).PreviewPhoto(photo, longerSide);
            // Posted to the application, not to the window, which may be gone by then. The flag is
            // checked on the thread that destroys the window, so it cannot go between the check
            // and Receive.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [window, alive, drawing] {
                    if (*alive) {
                        window->Receive(*drawing);
                    }
                },
                Qt::QueuedConnection);
        });
}

void PreviewWindow::Receive(const Drawing& drawing) {
    // Cleared first, or the Draw below would only set again_ and start nothing.
    drawing_ = false;
    // Equal numbers mean no other photo was set since. If only settings changed, this picture is
    // shown for the time being and drawn anew below.
    if (drawing.Generation == generation_) {
        if (drawing.Preview) {
            const PhotoPreview& preview = *drawing.Preview;
            DateFrom->setText(QStringLiteral("تاریخ از: ") +
                              PersianDateSource(preview.Outcome.Date->Source));
            // Inside the class the label Notes hides the function of the same name, so the call is
            // qualified.
            Notes->setText(::stampora::Notes(preview.Outcome));
            Picture->ShowPicture(preview.Picture, preview.StampBox);
        } else {
            DateFrom->clear();
            Notes->clear();
            Picture->ShowMessage(PersianText(drawing.Preview.Failure()));
        }
    }
    // The generation is compared too, because a new photo may have been set while soon_ is still
    // waiting and again_ not yet raised. Drawn is held back until no newer drawing is due.
    if (again_ || drawing.Generation != generation_) {
        again_ = false;
        Draw();
        return;
    }
    emit Drawn();
}

}  // namespace stampora
