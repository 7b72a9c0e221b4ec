// How fast the preview is: the time one photo takes from its file to the picture on the screen
// (PhotoStamper::PreviewPhoto at the preview window's usual size, in each style), and, in the real
// wizard with its preview window open on the photo, the time from a change of a setting to the
// new picture, while the event loop's longest stall shows whether the wizard stayed usable.
// Usage: preview_speed PHOTO [LONGER_SIDE]   (the figures go to standard output, as Markdown)

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "stamping/photo_preview.h"
#include "wizard/main_page.h"
#include "wizard/preview_window.h"

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds of each of several previews of the photo with the settings.
std::vector<double> PreviewTimes(const std::filesystem::path& photo,
                                 const stampora::StampSettings& settings, int32_t side) {
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer clock;
        clock.start();
        auto preview = stampora::PhotoStamper(settings).PreviewPhoto(photo, side);
        times.push_back(clock.nsecsElapsed() / 1e6);
        if (!preview) {
            std::fprintf(stderr, "preview_speed: the preview failed\n");
            std::exit(1);
        }
    }
    return times;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: preview_speed PHOTO [LONGER_SIDE]\n");
        return 2;
    }
    QApplication application(argc, argv);
    const std::filesystem::path photo = argv[1];
    const int32_t side = argc > 2 ? std::stoi(argv[2]) : 1024;

    std::printf("| | median ms | fastest ms |\n|---|---|---|\n");
    const char* names[] = {"plain", "outline", "shadow", "box"};
    for (int style = 0; style < 4; ++style) {
        stampora::StampSettings settings;
        settings.Style = static_cast<stampora::StampStyle>(style);
        const auto times = PreviewTimes(photo, settings, side);
        std::printf("| PreviewPhoto, %s, longer side %d | %.0f | %.0f |\n", names[style], side,
                    Median(times), *std::min_element(times.begin(), times.end()));
    }

    // The wizard with the preview open on the photo; each change (each to a new value) waits for
    // its picture.
    stampora::TMainPage wizard(nullptr);
    wizard.WMDropFiles({photo});
    wizard.show();
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (sinceTick.isValid()) {
            longestStall = std::max(longestStall, sinceTick.elapsed());
        }
        sinceTick.restart();
    });
    ticker.start(5);
    int drawn = 0;
    QObject::connect(wizard.Preview, &stampora::PreviewWindow::Drawn, [&] { ++drawn; });
    auto waitForDrawing = [&] {
        const int before = drawn;
        QElapsedTimer clock;
        clock.start();
        while (drawn == before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (clock.elapsed() > 10000) {
                std::fprintf(stderr, "preview_speed: no new picture after 10 s\n");
                std::exit(1);
            }
        }
        return clock.nsecsElapsed() / 1e6;
    };
    wizard.OpenPreview();
    const double opening = waitForDrawing();
    std::vector<double> follows;
    for (int i = 0; i < 12; ++i) {
        switch (i % 4) {
            case 0: wizard.StampStyleList->setCurrentIndex((i / 4 + 1) % 4); break;
            case 1: wizard.FromTopMarg->setText(QString::number(20 + i)); break;
            case 2: (i % 8 == 2 ? wizard.AlignRight : wizard.AlignLeft)->click(); break;
            case 3: wizard.AutoSizeAmount->setText(QString::number(3 + i / 4)); break;
        }
        follows.push_back(waitForDrawing());
    }
    std::printf("| the wizard's preview window opened on the photo | %.0f | |\n", opening);
    std::printf("| a setting changed to its new picture (12 changes) | %.0f | %.0f (slowest %.0f) |\n",
                Median(follows), *std::min_element(follows.begin(), follows.end()),
                *std::max_element(follows.begin(), follows.end()));
    std::printf("\nThe wizard's event loop was kept from a 5 ms timer for at most %lld ms while it "
                "drew.\n", static_cast<long long>(longestStall));
    return 0;
}
