#pragma once

#include <string>

#include "cli/cli_options.h"
#include "stamping/result.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// --preset: the preset's settings over the defaults; any problem of the file is a bad option
// that names the file and each key.
Result<StampSettings> PresetSettings(const std::string& nameOrFile, const StampSettings& base);

// --save-preset: the settings of the line as the wizard's choices, in the preset folder.
Result<> SaveCliPreset(const CliOptions& options);

}  // namespace stampora
