// Preset files: the wizard's choices under a name, as INI text.

#include "presets/preset_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <system_error>

#include "window_kit/path_text.h"
#include "wizard/sound_choices.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

constexpr const char* ChoicesGroup = "choices";  // the remembered choices' group
// QSettings takes the slash as a group, so the version stands in a [preset] section of its own,
// apart from [choices], and is not picked up among the choices when those are read.
constexpr const char* VersionKey = "preset/version";
const QString Extension = QStringLiteral(".conf");

Error WriteError(const fs::path& file, const QString& detail) {
    return Error{.Kind = ErrorKind::CannotWrite,
                 .Path = PathText(file).toStdString(),
                 .Detail = detail.toStdString()};
}

// A zero byte is valid UTF-8, so it has to be looked for apart from the decoding. The decoder
// finds an error only as it runs, which is why the text is decoded before its error flag is asked.
bool IsText(const QByteArray& bytes) {
    if (bytes.contains('\0')) {
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

}  // namespace

fs::path PresetFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return PathFromText(config) / "Stampora" / "presets";
}

// The name is joined as it stands. IsPresetName is the test that keeps it to one entry of the
// folder, so a new or typed name has to pass it before it comes here.
fs::path PresetPath(const QString& name) {
    return PresetFolder() / PathFromText(name + Extension);
}

// The limit counts UTF-8 bytes, not letters, because common file systems limit a name in bytes:
// 100 Persian letters of two bytes each just fit. 200 bytes and the five of the extension stay
// below the usual 255.
bool IsPresetName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !HasControlCharacters(name) && name.toUtf8().size() <= 200;
}

QStringList PresetNames() {
    QStringList names;
    const QDir folder(PathText(PresetFolder()));
    for (const QString& file :
         folder.entryList({QStringLiteral("*") + Extension}, QDir::Files, QDir::Name)) {
        // Just the extension is cut off, not all after the first dot: "a.b.conf" is the preset
        // "a.b", which PresetPath turns back into the same file.
        names << file.chopped(Extension.size());
    }
    return names;
}

// Read from a copy of its own: QSettings keeps what it read of a file for the process, and the
// other front end may have written the file since.
PresetReading ReadPresetFile(const fs::path& file) {
    PresetReading reading;
    // Adds a problem and gives back the reading so far. With "return" before it the call ends the
    // reading; without, as for the version below, the problem is noted and the reading goes on.
    const auto problem = [&](PresetProblemKind kind, QString value = {}, QString detail = {}) {
        reading.Problems.push_back({kind, {}, std::move(value), std::move(detail)});
        return reading;
    };
    QFile in(PathText(file));
    if (!in.open(QIODevice::ReadOnly)) {
        return problem(PresetProblemKind::CannotRead, {}, in.errorString());
    }
    const QByteArray bytes = in.readAll();
    if (!IsText(bytes)) {
        return problem(PresetProblemKind::NotSettings);
    }
    // Declared before the file and the QSettings that use it, so it is destroyed after them and
    // takes the copy with it.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("preset.conf"));
    QFile out(copy);
    if (!scratch.isValid() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        return problem(PresetProblemKind::CannotRead, {}, out.errorString());
    }
    // Closing flushes what QFile still buffers; without it QSettings could read a copy that is not
    // complete.
    out.close();
    QSettings ini(copy, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        return problem(PresetProblemKind::NotSettings);
    }
    // A file without a version is read without complaint. With a format of 1, "2" is noted as
    // newer and "0" or "abc" as bad, and in each case the choices are still read. The version is
    // taken as text so that a bad one can be shown, cut to 60 characters.
    if (ini.contains(VersionKey)) {
        const QString version = ini.value(VersionKey).toString();
        bool isNumber = false;
        const int number = version.toInt(&isNumber);
        if (!isNumber || number < 1) {
            problem(PresetProblemKind::BadVersion, version.left(60));
        } else if (number > PresetFormatVersion) {
            problem(PresetProblemKind::NewerVersion, version);
        }
    }
    if (!ini.childGroups().contains(ChoicesGroup)) {
        return problem(PresetProblemKind::NoChoices);
    }
    ini.beginGroup(ChoicesGroup);
    // Keys are taken unfiltered, known or not, and values come from INI text, so a number arrives
    // as a string. Keys in a deeper group are not among childKeys and are left out.
    for (const QString& key : ini.childKeys()) {
        reading.Choices[key] = ini.value(key);
    }
    return reading;
}

// Written first through QSettings into a scratch folder, so that the text is the remembered
// choices' format exactly, then put in place whole.
Result<> WritePresetFile(const fs::path& file, const QVariantMap& choices) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) {
        return WriteError(file, QString::fromStdString(error.message()));
    }
    QTemporaryDir scratch;
    const QString draft = scratch.filePath(QStringLiteral("preset.conf"));
    {
        QSettings ini(draft, QSettings::IniFormat);
        // Set before the group is opened; within it the key would land under "choices".
        ini.setValue(VersionKey, PresetFormatVersion);
        ini.beginGroup(ChoicesGroup);
        for (auto it = choices.begin(); it != choices.end(); ++it) {
            ini.setValue(it.key(), it.value());
        }
        ini.endGroup();
        // QSettings holds changes back until it syncs. Syncing here puts them on disk and makes
        // the status tell of a failed write before the draft is read.
        ini.sync();
        if (!scratch.isValid() || ini.status() != QSettings::NoError) {
            return WriteError(file, QStringLiteral("cannot write a scratch copy"));
        }
    }
    QFile text(draft);
    if (!text.open(QIODevice::ReadOnly)) {
        return WriteError(file, text.errorString());
    }
    // QSaveFile writes beside the target and takes its name only in commit, which is reached only
    // when the write went well. On an earlier return the old file stays as it was.
    QSaveFile out(PathText(file));
    if (!out.open(QIODevice::WriteOnly) || out.write(text.readAll()) < 0 || !out.commit()) {
        return WriteError(file, out.errorString());
    }
    return {};
}

Result<> RemovePreset(const QString& name) {
    QFile file(PathText(PresetPath(name)));
    if (!file.remove()) {
        return WriteError(PresetPath(name), file.errorString());
    }
    return {};
}

Result<> RenamePreset(const QString& from, const QString& to) {
    const fs::path target = PresetPath(to);
    std::error_code error;
    // A preset renamed to its own name is refused here too, as its own file is found. If the
    // question itself fails, the rename goes on; QFile::rename does not overwrite and reports its
    // own failure.
    if (fs::exists(target, error)) {
        return WriteError(target, QStringLiteral("a preset of that name is there"));
    }
    QFile file(PathText(PresetPath(from)));
    if (!file.rename(PathText(target))) {
        return WriteError(target, file.errorString());
    }
    return {};
}

}  // namespace stampora
