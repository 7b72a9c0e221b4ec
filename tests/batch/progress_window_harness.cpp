// Runs the progress window over the photos named, with a stand-in wizard, as the program does
// after its run step. For the tests that close it in the middle of a run, and for looking at it.
//
//   progress_window_harness [--overwrite] [--output DIR] [--close-after MS] [--cancel-at N]
//                           [--screenshot-at N FILE] [--screenshot-failures FILE]
//                           [--screenshot-end FILE] ITEM...
//
// The end screenshot shows the progress window alone, drawn by itself, as the wizard stands in
// front of it then.
//
// --close-after closes the window that long after the first photo is counted. It exits when the
// window is closed, or when the wizard is back after the run.

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QLocale>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "batch/run_report_dialog.h"
#include "window_kit/fitted_label.h"
#include "batch/progress_window.h"
#include "batch/run_threads.h"
#include "support/fake_wizard.h"

namespace {

struct Options {
    std::vector<std::filesystem::path> Items;
    std::filesystem::path Output = "out";
    bool Overwrite = false;
    int CloseAfter = -1;
    int CancelAt = -1;
    int ScreenshotAt = -1;
    QString ScreenshotFile;
    QString FailuresFile;
    QString EndFile;
};

Options Read(int argc, char* argv[]) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return std::string(i + 1 < argc ? argv[++i] : ""); };
        if (a == "--overwrite") {
            options.Overwrite = true;
        } else if (a == "--output") {
            options.Output = next();
        } else if (a == "--close-after") {
            options.CloseAfter = std::stoi(next());
        } else if (a == "--cancel-at") {
            options.CancelAt = std::stoi(next());
        } else if (a == "--screenshot-at") {
            options.ScreenshotAt = std::stoi(next());
            options.ScreenshotFile = QString::fromStdString(next());
        } else if (a == "--screenshot-failures") {
            options.FailuresFile = QString::fromStdString(next());
        } else if (a == "--screenshot-end") {
            options.EndFile = QString::fromStdString(next());
        } else {
            options.Items.emplace_back(a);
        }
    }
    return options;
}

// The whole screen as the display shows it, window frames and all.
void Screenshot(const QString& file) {
    if (!file.isEmpty()) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const Options options = Read(argc, argv);

    stampora::TPrsFrm window;
    stampora::testing::FakeWizard wizard(&window);
    window.SetWizard(&wizard);
    wizard.Items = options.Items;
    wizard.Settings.OutputFolder = std::filesystem::absolute(options.Output);
    wizard.Settings.Where =
        options.Overwrite ? stampora::Placement::OverWrite : stampora::Placement::InNewPath;
    std::filesystem::create_directories(wizard.Settings.OutputFolder);

    bool started = false;
    bool shotCount = false;
    bool shotFailures = false;
    bool ending = false;
    bool closing = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        bool counted = false;
        const int count =
            QLocale(QLocale::Persian, QLocale::Iran).toInt(window.HowMuch->text(), &counted);
        if (counted && count >= 1 && options.CloseAfter >= 0 && !closing) {
            closing = true;
            QTimer::singleShot(options.CloseAfter, &window, &QWidget::close);
        }
        if (counted && count >= options.CancelAt && options.CancelAt >= 0) {
            window.Button1->click();
        }
        if (counted && !shotCount && options.ScreenshotAt >= 0 && count >= options.ScreenshotAt) {
            shotCount = true;
            Screenshot(options.ScreenshotFile);
        }
        if (auto* failures = window.findChild<stampora::RunReportDialog*>();
            failures != nullptr && failures->isVisible() && !shotFailures) {
            shotFailures = true;
            QTimer::singleShot(300, [&, failures] {
                Screenshot(options.FailuresFile);
                failures->accept();
            });
        }
        if (started && wizard.isVisible() && !ending) {
            ending = true;  // once the windows have been drawn again
            QTimer::singleShot(300, [&] {
                if (!options.EndFile.isEmpty()) {  // the window itself: the wizard is in front
                    window.grab().save(options.EndFile);
                }
                QCoreApplication::exit(0);
            });
        }
        started = started || !wizard.isVisible();
    });
    watch.start(5);

    wizard.show();
    window.move(QGuiApplication::primaryScreen()->availableGeometry().center() -
                QPoint(window.width() / 2, window.height() / 2));
    window.show();
    wizard.raise();
    QTimer::singleShot(100, &wizard, &stampora::testing::FakeWizard::AskForRun);
    const int code = application.exec();
    stampora::StopRunThreads();
    return code;
}
