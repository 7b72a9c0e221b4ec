#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "stamping/stamp_settings.h"
#include "wizard/preview_photos.h"

class QLabel;
class QPushButton;

namespace stampora {

class PreviewPicture;
struct PhotoPreview;

// Where the preview reads the list and the settings: the wizard's controls as they stand.
struct PreviewSource {
    std::function<std::vector<std::filesystem::path>()> Items;
    std::function<StampSettings()> Settings;
};

// One photo with its stamp as the run will draw it, beside the wizard and not blocking it: the
// list's first photo as the run meets it, or any other the user picks, stepped through with the
// previous and next buttons. It draws again as soon as a setting changes, off the window's
// thread, so that the wizard stays usable while a big photo is drawn.
class PreviewWindow : public QWidget {
    Q_OBJECT

  public:
    PreviewWindow(QWidget* wizard, PreviewSource source);
    ~PreviewWindow() override;

    // Brings the window up, from the list's first photo when none is shown yet.
    void Open();
    // A setting changed: the photo is drawn again.
    void FollowSettings();
    // The list changed: back to its first photo, unless the user picked one of their own.
    void FollowList();
    void ShowPrevious();
    void ShowNext();
    void ChoosePhoto();

    QLabel* PhotoName;
    QLabel* DateFrom;
    QLabel* Notes;
    PreviewPicture* Picture;
    QPushButton* PreviousButton;
    QPushButton* NextButton;
    QPushButton* ChooseButton;
    QPushButton* CloseButton;

  signals:
    // A picture, or the message in its place, now shows the latest settings.
    void Drawn();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Drawing;
    void ShowPhoto(std::optional<std::filesystem::path> photo);
    void Draw();
    void Receive(const Drawing& drawing);
    void UpdateButtons();

    PreviewSource source_;
    PreviewPhotos photos_;
    std::optional<std::filesystem::path> photo_;
    bool chosen_ = false;  // the photo came from the choose button, not the list
    QTimer soon_;          // gathers a burst of changes into one drawing
    bool drawing_ = false;
    bool again_ = false;   // something changed while a drawing was under way
    uint64_t generation_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace stampora
