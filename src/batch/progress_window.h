#pragma once

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "batch/run_report_dialog.h"
#include "batch/run_display.h"
#include "batch/run_source.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace stampora {

class FittedLabel;

// The progress window: it shows a run (the count of photos processed, the total, a bar, how many
// failed and how many were stamped with a warning) and its cancel button asks the run to stop. It is the program's main window: it
// owns the wizard, shows it modally at first, and starts every run the wizard asks for.
class TPrsFrm : public QWidget {
    Q_OBJECT

  public:
    explicit TPrsFrm(QWidget* parent = nullptr);
    ~TPrsFrm() override;

    // The wizard this window owns and starts runs for; set once, right after it is made.
    void SetWizard(RunSource* wizard);

    void Button1Click();
    // The start of the program: the wizard, modally; then the first run, if it asked for one.
    void FormShow();
    // Starts the run the wizard asked for, if it did.
    void FormActivate();
    void StartRun();
    // Carried out on the user-interface thread when the worker asks for it.
    void FinishRun(RunEnd end);

    FittedLabel* Label1;
    FittedLabel* HowMuch;
    FittedLabel* Label3;
    FittedLabel* CountOfJpg;
    QProgressBar* ProgressBar1;
    QPushButton* Button1;
    FittedLabel* Label5;
    FittedLabel* HowManyFailed;
    FittedLabel* Label7;
    FittedLabel* HowManyWarned;

    // 1 once the cancel button is clicked, 0 again when a run starts; the worker reads it.
    std::atomic<int32_t> CancelRequested{0};

  signals:
    // The counts of the run's failed photos and of its photos stamped with a warning, as shown.
    void CountsShown(qsizetype failed, qsizetype warned);

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Display;

    void ShowCentred();
    void AddNotStamped(const QString& path, const Error& error);
    void AddWarned(const QString& path, const std::vector<Warning>& warnings);
    void ShowCounts();
    void ShowWizardForNextRun(RunEnd end);
    void OpenOutputFolder();

    RunSource* wizard_ = nullptr;
    QWidget* wizardWindow_ = nullptr;
    RunReport report_;
    size_t warnedPhotos_ = 0;
    int64_t stamped_ = 0;
    int64_t total_ = 0;
    RunSummary lastRun_;
    QString processedFamily_;  // the family last asked for HowMuch: asked again on every photo
};

// The one progress window of the program.
extern TPrsFrm* PrsFrm;

}  // namespace stampora
