#pragma once

#include <QString>

#include <string>
#include <vector>

namespace stampora {

// What is wrong with a preset file, or with one of its keys; the sound keys apply all the same.
enum class PresetProblemKind {
    CannotRead,    // Detail: the system's reason
    NotSettings,   // not text, or not an INI file
    NoChoices,     // no [choices] group
    NewerVersion,  // Value: the file's format version
    BadVersion,    // Value: the version that is not a number
    UnknownKey,    // Key
    BadValue,      // Key, Value
};

struct PresetProblem {
    PresetProblemKind Kind = PresetProblemKind::BadValue;
    QString Key;
    QString Value;
    QString Detail;
};

// One line each, naming the file and the key: English for the command line, Persian for the
// wizard.
std::string EnglishText(const QString& file, const PresetProblem& problem);
QString PersianText(const QString& file, const PresetProblem& problem);

}  // namespace stampora
