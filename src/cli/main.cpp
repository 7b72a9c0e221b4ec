
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_preset.h"
#include "cli/cli_preview.h"
#include "cli/cli_run.h"
#include "cli/path_list.h"
#include "stamping/drawing/text_rendering.h"
#include "stamping/photo_memory.h"
#include "system/console.h"
#include "window_kit/default_output_folder.h"

namespace {

// Qt notes the missing session folder of a login without a desktop, and what its platform
// plugin could not set up for windows (Wine refuses a Windows program's DPI awareness); the front
// end opens no window and needs neither.
void PrintQtMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    const bool aboutWindows = context.category != nullptr &&
                              QLatin1String(context.category).startsWith(QLatin1String("qt.qpa"));
    if (!aboutWindows && !message.contains(QLatin1String("XDG_RUNTIME_DIR"))) {
        std::fprintf(stderr, "stampora-cli: %s\n", qUtf8Printable(message));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    stampora::KeepFreedMemoryForTheNextPhoto();
    stampora::WriteUtf8ToConsole();
    qInstallMessageHandler(PrintQtMessage);
    const auto textRendering = stampora::StartTextRendering(argv[0]);
    const std::vector<std::string> arguments = stampora::ProgramArguments(argc, argv);
    auto options = stampora::ParseCliOptions(arguments, stampora::DefaultOutputFolder());
    if (options && options->Help) {
        std::fputs(stampora::CliHelp, stdout);
        return 0;
    }
    if (options && options->Version) {
        std::fputs(stampora::CliVersion, stdout);
        return 0;
    }
    const stampora::Result<> ready =
        options ? stampora::AddListedPaths(*options) : stampora::Result<>(options.Failure());
    if (!ready) {
        std::fprintf(stderr, "stampora-cli: %s\n", EnglishText(ready.Failure()).c_str());
        return 2;
    }
    if (!options->SavePreset.empty()) {
        if (const stampora::Result<> saved = stampora::SaveCliPreset(*options); !saved) {
            std::fprintf(stderr, "stampora-cli: %s\n", EnglishText(saved.Failure()).c_str());
            return 2;
        }
        if (options->Paths.empty()) {
            return 0;  // nothing to stamp: the preset was all that was asked
        }
    }
    if (!options->PreviewFile.empty()) {
        return stampora::WritePreview(*options);
    }
    return stampora::RunCli(*options);
}
