// Presets on the command line: read as the base of the settings, written from them.

#include "cli/cli_preset.h"

#include <QString>

#include "presets/preset_choices.h"
#include "presets/preset_file.h"
#include "stamping/output/output_target.h"
#include "system/utf8_path.h"
#include "window_kit/path_text.h"

namespace stampora {

namespace {

Error BadPreset(const std::vector<std::string>& lines) {
    std::string detail;
    for (const std::string& line : lines) {
        // main() starts the first line with the program's name; the others start with it here.
        detail += (detail.empty() ? "" : "\nstampora-cli: ") + line;
    }
    return Error{.Kind = ErrorKind::BadOption, .Detail = detail};
}

bool IsFileName(const std::string& value) {
    return value.find('/') != std::string::npos || value.find('\\') != std::string::npos ||
           QString::fromStdString(value).endsWith(QLatin1String(".conf"));
}

}  // namespace

Result<StampSettings> PresetSettings(const std::string& nameOrFile, const StampSettings& base) {
    const QString name = QString::fromStdString(nameOrFile);
    if (!IsFileName(nameOrFile) && !IsPresetName(name)) {
        return BadPreset({"bad value \"" + nameOrFile + "\" for --preset: expected a preset's " +
                          "name or a .conf file"});
    }
    const std::filesystem::path file =
        IsFileName(nameOrFile) ? AbsolutePath(PathFromUtf8(nameOrFile)) : PresetPath(name);
    const PresetReading read = ReadPresetFile(file);
    const ChoicesReading reading = SettingsFromChoices(read.Choices, base);
    std::vector<std::string> lines;
    for (const auto* problems : {&read.Problems, &reading.Problems}) {
        for (const PresetProblem& problem : *problems) {
            lines.push_back(EnglishText(PathText(file), problem));
        }
    }
    if (!lines.empty()) {
        return BadPreset(lines);
    }
    return reading.Settings;
}

// Kept as the wizard would keep the same settings; a setting that no choice of the wizard can
// hold is refused rather than changed.
Result<> SaveCliPreset(const CliOptions& options) {
    if (options.Settings.OutputFileTimes == FileTimesChoice::Capture) {
        return BadPreset(
            {"--save-preset: --file-times capture cannot be kept in a preset (the "
             "wizard keeps new or keep)"});
    }
    const QVariantMap choices = ChoicesFromSettings(options.Settings);
    std::vector<std::string> lines;
    for (const PresetProblem& problem : SettingsFromChoices(choices, StampSettings{}).Problems) {
        lines.push_back("--save-preset: cannot keep key " + problem.Key.toStdString() +
                        ": the value \"" + problem.Value.toStdString() +
                        "\" is not one the wizard can hold");
    }
    if (!lines.empty()) {
        return BadPreset(lines);
    }
    return WritePresetFile(PresetPath(QString::fromStdString(options.SavePreset)), choices);
}

}  // namespace stampora
