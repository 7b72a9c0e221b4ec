// The preview window and a change that comes while a drawing is under way: the drawing in hand
// cannot show it, so the window draws again, and the picture it ends on is the latest one.

#include <QApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>

#include "support/fake_wizard.h"
#include "support/test_support.h"
#include "wizard/preview_picture.h"
#include "wizard/preview_window.h"

namespace stampora {
namespace {

using testing::SyntheticKind;
using testing::TempFolder;
using testing::WaitUntil;
using testing::WriteFlatJpeg;

// Holds the thread pool's only thread, so that a drawing started meanwhile waits for it and its
// picture cannot come in; lets go when it goes.
class HeldPool {
  public:
    HeldPool() : pool_(*QThreadPool::globalInstance()), threads_(pool_.maxThreadCount()) {
        pool_.waitForDone();
        pool_.setMaxThreadCount(1);
        pool_.start([held = release_.get_future().share()] { held.wait(); });
    }
    ~HeldPool() { Release(); }
    void Release() {
        if (!released_) {
            released_ = true;
            release_.set_value();
            pool_.waitForDone();
            pool_.setMaxThreadCount(threads_);
        }
    }

  private:
    QThreadPool& pool_;
    int threads_;
    std::promise<void> release_;
    bool released_ = false;
};

// Lets the window's event loop run well past the short wait in which it gathers a burst of
// changes: a timer started after the window's own falls due after it.
void LetTheGatheringPass() {
    QEventLoop loop;
    QTimer::singleShot(300, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(PreviewRedraw, AChangeDuringADrawingIsDrawnWhenThatDrawingIsIn) {
    TempFolder temp;
    const auto photo = temp / "photo.jpg";
    WriteFlatJpeg(photo, 640, 480, SyntheticKind::Rgb);
    StampSettings settings;
    int settingsRead = 0;  // once by each drawing as it starts, once by the list's walk
    QWidget wizard;
    wizard.resize(400, 300);
    wizard.show();
    auto* window = new PreviewWindow(
        &wizard, {.Items = [&] { return std::vector<std::filesystem::path>{photo}; },
                  .Settings = [&] {
                      ++settingsRead;
                      return settings;
                  }});
    {
        QSignalSpy drawn(window, &PreviewWindow::Drawn);
        window->Open();
        ASSERT_TRUE(WaitUntil([&] { return drawn.count() > 0; }));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    const auto drawnWith = [&](uint32_t colour) {
        settings.ColorRgb = colour;
        QSignalSpy drawn(window, &PreviewWindow::Drawn);
        window->FollowSettings();
        EXPECT_TRUE(WaitUntil([&] { return drawn.count() > 0; }));
        return window->Picture->Picture();
    };
    const QImage red = drawnWith(0xFF0000);
    const QImage blue = drawnWith(0x0000FF);
    ASSERT_TRUE(red != blue);

    QSignalSpy drawn(window, &PreviewWindow::Drawn);
    {
        HeldPool held;
        // Red: its drawing starts, and waits for the pool.
        settings.ColorRgb = 0xFF0000;
        const int before = settingsRead;
        window->FollowSettings();
        ASSERT_TRUE(WaitUntil([&] { return settingsRead > before; }));
        // Blue again, while red is being drawn.
        settings.ColorRgb = 0x0000FF;
        window->FollowSettings();
        LetTheGatheringPass();
        EXPECT_EQ(drawn.count(), 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return drawn.count() > 0; }));
    EXPECT_TRUE(window->Picture->Picture() == blue)
        << "the picture shown is not the latest change's";
    EXPECT_EQ(drawn.count(), 1);
}

}  // namespace
}  // namespace stampora
