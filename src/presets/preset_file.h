#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <filesystem>
#include <vector>

#include "presets/preset_problem.h"
#include "stamping/result.h"

namespace stampora {

// The format a preset file is written in; a larger number in a file is a newer program's.
inline constexpr int PresetFormatVersion = 1;

// ~/.config/Stampora/presets (the desktop's configuration folder, on Windows the local
// application data), where a preset NAME is NAME.conf.
std::filesystem::path PresetFolder();
std::filesystem::path PresetPath(const QString& name);

// A name of a preset: not empty, not "." or "..", no path separator or control character, and
// short enough for a file name.
bool IsPresetName(const QString& name);

// The presets of the folder by name, in order; none when it is not there.
QStringList PresetNames();

// The choices of a preset file as written, and what is wrong with the file as a whole (the keys
// are checked as they are read into settings).
struct PresetReading {
    QVariantMap Choices;
    std::vector<PresetProblem> Problems;
};
PresetReading ReadPresetFile(const std::filesystem::path& file);

// The choices in the remembered choices' format, with the format's version; the file is
// replaced whole or left as it was. The folder is made when it is not there.
Result<> WritePresetFile(const std::filesystem::path& file, const QVariantMap& choices);

Result<> RemovePreset(const QString& name);
// Refused when a preset of the new name is there.
Result<> RenamePreset(const QString& from, const QString& to);

}  // namespace stampora
