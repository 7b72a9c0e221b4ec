#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "stamping/result.h"
#include "stamping/stamp_settings.h"

namespace stampora {

struct CliOptions {
    StampSettings Settings;
    std::vector<std::filesystem::path> Paths;
    std::vector<std::string> PathLists;  // --files-from: files of paths, "-" for standard input
    bool NulSeparated = false;
    bool DryRun = false;
    bool Unstamp = false;
    bool Json = false;
    bool Help = false;
    bool Version = false;
    bool RepeatFailures = false;  // the summary lists every failure again
    int Jobs = 0;  // 0: one per processor
    std::filesystem::path PreviewFile;  // --preview: a PNG of the one photo, instead of a run
    std::string Preset;      // --preset: a preset's name or file, the base of every setting
    std::string SavePreset;  // --save-preset: the name the settings are kept under
};

// Every option of the command line; a bad one gives a message that says what is wrong.
Result<CliOptions> ParseCliOptions(const std::vector<std::string>& arguments,
                                   const std::filesystem::path& defaultOutputFolder);

extern const char* const CliHelp;

// The version line: the program's name and the one version number of the project.
extern const char* const CliVersion;

}  // namespace stampora
