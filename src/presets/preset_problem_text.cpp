// What is wrong with a preset, in the words of each front end.

#include <QStringList>

#include "presets/preset_file.h"
#include "presets/preset_problem.h"
#include "window_kit/path_text.h"

namespace stampora {

// The kind decides which of the problem's fields are used, so whoever notes a problem must fill
// those its kind names. The switch has no default: a new kind without a case would give the prefix
// alone, though a compiler can warn of it.
std::string EnglishText(const QString& file, const PresetProblem& problem) {
    const QString start = QStringLiteral("preset %1: ").arg(file);
    QString line;
    switch (problem.Kind) {
        case PresetProblemKind::CannotRead:
            line = QStringLiteral("cannot be read: ") + problem.Detail;
            break;
        case PresetProblemKind::NotSettings:
            line = QStringLiteral("is not a settings file (INI text)");
            break;
        case PresetProblemKind::NoChoices: line = QStringLiteral("holds no [choices] group"); break;
        case PresetProblemKind::NewerVersion:
            // The first arg fills %1 with the file's version, the second %2 with ours: "format 2;
            // this one reads 1". Chaining works here since ReadPresetFile notes this kind only for
            // a value that parsed as a number, which can hold no % mark.
            line = QStringLiteral(
                       "key preset/version: made by a newer Stampora (format %1; this "
                       "one reads %2)")
                       .arg(problem.Value)
                       .arg(PresetFormatVersion);
            break;
        case PresetProblemKind::BadVersion:
            line = QStringLiteral("key preset/version: bad value \"%1\": expected a whole number")
                       .arg(problem.Value);
            break;
        case PresetProblemKind::UnknownKey:
            line = QStringLiteral("key %1: unknown key").arg(problem.Key);
            break;
        case PresetProblemKind::BadValue:
            // Both texts go into one arg call, which replaces the two places at once; chained
            // calls would take a "%2" within the key as a place for the value.
            line = QStringLiteral("key %1: bad value \"%2\"").arg(problem.Key, problem.Value);
            break;
    }
    return (start + line).toStdString();
}

// The sentence runs right to left, so the pieces in Latin script that are put into it, such as the
// file, key, value and system's reason, go through LeftToRightRun first. A new piece of that sort
// needs the same.
QString PersianText(const QString& file, const PresetProblem& problem) {
    const QString start = QStringLiteral("پرونده %1: ").arg(LeftToRightRun(file));
    const QString key = LeftToRightRun(problem.Key);
    const QString value = LeftToRightRun(problem.Value);
    switch (problem.Kind) {
        case PresetProblemKind::CannotRead:
            return start + QStringLiteral("خوانده نشد: ") + LeftToRightRun(problem.Detail);
        case PresetProblemKind::NotSettings:
            return start + QStringLiteral("پرونده تنظیمات (متن INI) نیست");
        case PresetProblemKind::NoChoices:
            return start + QStringLiteral("گروه ") + LeftToRightRun(QStringLiteral("[choices]")) +
                   QStringLiteral(" را ندارد");
        // Unlike the English line, this one does not name the format we read, but adds that the
        // sound values were applied.
        case PresetProblemKind::NewerVersion:
            return start + QStringLiteral("کلید ") +
                   LeftToRightRun(QStringLiteral("preset/version")) +
                   QStringLiteral(
                       ": با نسخه تازه‌تری از برنامه ساخته شده است "
                       "(قالب ") +
                   value + QStringLiteral(")؛ مقدارهای درست به کار رفتند");
        case PresetProblemKind::BadVersion:
            return start + QStringLiteral("کلید ") +
                   LeftToRightRun(QStringLiteral("preset/version")) + QStringLiteral(": مقدار ") +
                   value + QStringLiteral(" عدد نیست");
        case PresetProblemKind::UnknownKey:
            return start + QStringLiteral("کلید ") + key + QStringLiteral(" شناخته نیست");
        case PresetProblemKind::BadValue:
            return start + QStringLiteral("کلید ") + key + QStringLiteral(": مقدار ") + value +
                   QStringLiteral(" درست نیست");
    }
    // Reached only for a kind that is none of the enumerators, since each case returns.
    return start;
}

}  // namespace stampora
