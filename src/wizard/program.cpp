#include "wizard/program.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string_view>

#include "batch/progress_window.h"
#include "batch/run_threads.h"
#include "stamping/output/output_target.h"
#include "stamping/drawing/text_rendering.h"
#include "stamping/photo_memory.h"
#include "system/console.h"
#include "system/utf8_path.h"
#include "window_kit/interface_font.h"
#include "window_kit/persian_dialogs.h"
#include "wizard/main_page.h"
#include "wizard/remembered_choices.h"

namespace stampora {

namespace {

constexpr std::string_view ResetOption = "--reset";

const char* const ProgramHelp = R"(Usage: stampora [--reset] [PATH...]

Opens the wizard that stamps JPEG and HEIC photos with the date and time each was taken, the date in
the Jalali calendar: three right-to-left Persian pages for the stamp's font and colour, its
text and place, and the photos and where the stamped ones go. Each PATH (a photo or a
folder) is put in the wizard's list, as a drop of it would. The wizard keeps its choices
between starts, in ~/.config/Stampora/Stampora.conf (on Windows, in the registry under
HKEY_CURRENT_USER\Software\Stampora\Stampora); the list of photos is never kept.

  --reset     start from the start values, not the choices kept
  --help      this text
  --version   the version of stampora

For scripts and large batches, see stampora-cli(1).
)";

void ShowException(const char* what) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Stampora"), QString::fromUtf8(what),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// An exception that escapes a handler is shown, and the program goes on.
class StamporaApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            ShowException(error.what());
        } catch (...) {
            ShowException("");
        }
        return false;
    }
};

// Runs that are still going when the program ends finish the photos in hand first.
struct RunsStopAtExit {
    ~RunsStopAtExit() { StopRunThreads(); }
};

// The paths named on the command line, as the system gave them (QApplication has taken its own
// options out of argv by then; on Windows they come from the wide command line), so that no
// name is lost to a conversion.
std::vector<std::filesystem::path> NamedPaths(int argc, char* argv[]) {
    std::vector<std::filesystem::path> paths;
    for (const std::string& argument : ProgramArguments(argc, argv)) {
        if (argument != ResetOption) {
            paths.push_back(AbsolutePath(PathFromUtf8(argument)));
        }
    }
    return paths;
}

// --reset: the wizard starts from its start values, not the choices kept.
bool ResetAsked(int argc, char* argv[]) {
    return std::any_of(argv + 1, argv + argc,
                       [](const char* argument) { return std::string_view(argument) == ResetOption; });
}

// Windows' default dialog font is named by an alias ("MS Shell Dlg") that Qt lists as a family of
// its own; where that family has no face (under Wine), Qt 6.4's font dialog, which opens on the
// default font's family, crashes as it is built, and the windows without a font of their own
// draw in whatever face Qt falls back on. The default font then takes the wizard's faces.
void GiveDefaultFontFaces() {
#ifdef Q_OS_WIN
    QFont font = QGuiApplication::font();
    if (QFontDatabase::styles(font.family()).isEmpty()) {
        font.setFamilies(InterfaceFont(QStringLiteral("Tahoma"), 1).families());
        QGuiApplication::setFont(font);
    }
#endif
}

}  // namespace

int RunProgram(int argc, char* argv[]) {
    KeepFreedMemoryForTheNextPhoto();
    // Answered before any window or display is needed.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            std::fputs(ProgramHelp, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::fputs("stampora " STAMPORA_VERSION "\n", stdout);
            return 0;
        }
    }
    StamporaApplication application(argc, argv);
    // The program ends when one of its two windows is closed, never because none is visible.
    application.setQuitOnLastWindowClosed(false);
    // The interface is Persian: every caption reads right to left unless a control says not.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    InstallPersianTranslation(application);
    AddFontsBesideProgram();
    GiveDefaultFontFaces();
    try {
        TPrsFrm progressWindow;
        TMainPage wizard(&progressWindow);
        MainPageRunSource wizardSource(wizard);
        progressWindow.SetWizard(&wizardSource);
        QObject::connect(&wizard, &TMainPage::ProgramEnds, &application,
                         [] { QCoreApplication::exit(0); });
        // The choices kept from the last start, unless the start values are asked for; they
        // are kept again as the wizard closes or starts a run.
        QSettings choices(QStringLiteral("Stampora"), QStringLiteral("Stampora"));
        if (!ResetAsked(argc, argv)) {
            ApplyChoices(wizard, StoredChoices(CaptureChoices(wizard), choices));
        }
        wizard.Choices = &choices;
        wizard.WMDropFiles(NamedPaths(argc, argv));
        RunsStopAtExit runsStop;
        QTimer::singleShot(0, &progressWindow, &TPrsFrm::FormShow);
        application.exec();
        // A preview still being drawn finishes before the application it draws with goes.
        QThreadPool::globalInstance()->waitForDone();
    } catch (const std::exception& error) {
        ShowException(error.what());
    }
    return 0;
}

}  // namespace stampora
