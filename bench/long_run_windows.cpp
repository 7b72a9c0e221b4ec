// How the windows bear a long run: the real wizard and progress window stamp a folder of many
// small photos, as a photographer would start it (the folder dropped, Next, Next, Run). A timer on
// the user-interface thread notes the longest time the event loop was kept from it, and the
// process's resident memory is read each time the processed count passes another thousand.
// The end-of-run list, when the run has one, is shown and closed as part of the run.
// Usage: long_run_windows FOLDER OUTPUT_FOLDER   (the figures go to standard output)

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "batch/progress_window.h"
#include "batch/run_report_dialog.h"
#include "batch/run_threads.h"
#include "window_kit/fitted_label.h"
#include "wizard/main_page.h"

namespace {

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: long_run_windows FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const std::filesystem::path folder = argv[1];

    stampora::TPrsFrm progress;
    stampora::TMainPage wizard(&progress);
    stampora::MainPageRunSource source(wizard);
    progress.SetWizard(&source);
    wizard.OutputFolder = argv[2];

    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    qint64 runStarted = -1;
    int nextThousand = 1000;
    std::vector<std::pair<int, long>> memory;  // processed count, resident KB
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (runStarted >= 0) {
            longestGap = std::max(longestGap, now - lastTick);
        }
        lastTick = now;
        // The count as the window writes it, in Persian digits with their group separators.
        const int processed = persian.toInt(progress.HowMuch->text());
        if (processed >= nextThousand) {
            memory.emplace_back(processed, ResidentKilobytes());
            nextThousand = (processed / 1000 + 1) * 1000;
        }
        if (auto* report = progress.findChild<stampora::RunReportDialog*>();
            report != nullptr && report->isVisible()) {
            std::printf("end-of-run list: %d failed, %d warnings\n", report->FailedList->model()->rowCount(),
                        report->WarnedList->model()->rowCount());
            report->accept();
        }
        if (runStarted >= 0 && wizard.isVisible()) {
            QCoreApplication::exit(0);
        }
    });

    // The progress window shows the wizard modally; the user's steps come from the wizard's loop.
    QTimer::singleShot(0, [&] {
        wizard.Panel1Click();
        wizard.Panel1Click();
        wizard.WMDropFiles({folder});
        runStarted = clock.elapsed();
        lastTick = runStarted;
        tick.start();
        wizard.Panel1Click();
    });
    progress.FormShow();
    application.exec();
    const double seconds = static_cast<double>(clock.elapsed() - runStarted) / 1000.0;
    stampora::StopRunThreads();

    std::printf("run: %.1f s; longest the event loop was kept from its timer: %lld ms\n", seconds,
                static_cast<long long>(longestGap));
    for (const auto& [processed, kilobytes] : memory) {
        std::printf("resident memory at %d photos: %.1f MB\n", processed,
                    static_cast<double>(kilobytes) / 1024.0);
    }
    return 0;
}
