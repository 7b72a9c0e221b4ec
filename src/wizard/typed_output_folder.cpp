// The text of page 3's output folder field, read as a folder.

#include "wizard/typed_output_folder.h"

#include <QDir>
#include <QUrl>

#include "window_kit/path_text.h"
#include "wizard/sound_choices.h"

namespace stampora {

namespace {

// The zero width non-joiner, U+200C, lies outside these ranges, so a Persian folder name that
// contains it stays whole.
bool IsDirectionMark(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

QString Unwrapped(const QString& typed) {
    QString text = typed;
    // Marks go first: one standing outside the spaces or quotes would hide them from trimmed() and
    // from the comparison of the two ends.
    text.removeIf(IsDirectionMark);
    text = text.trimmed();
    for (const QChar quote : {QChar('"'), QChar('\'')}) {
        // The size test keeps a lone quote from counting as both ends. Double quotes are tried
        // before single ones, one pair of each at most.
        if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
            text = text.mid(1, text.size() - 2).trimmed();
        }
    }
    if (text.startsWith(QLatin1String("file://"))) {
        text = QUrl(text).toLocalFile();
    }
    // "~/x" becomes the home folder plus "/x", while "~name" is left alone and then refused as
    // relative.
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) {
        text = QDir::homePath() + text.mid(1);
    }
    return text;
}

}  // namespace

TypedOutputFolder ReadTypedOutputFolder(const QString& typed) {
    const QString text = Unwrapped(typed);
    if (text.isEmpty()) {
        return {.Note = QStringLiteral("*. مسیر پوشه خروجی را بنویسید یا انتخاب کنید.")};
    }
    if (HasControlCharacters(text)) {
        return {.Note = QStringLiteral("*. مسیر پوشه خروجی نویسه‌های نادرست دارد.")};
    }
    const std::filesystem::path folder = PathFromText(text);
    if (!folder.is_absolute()) {
        return {.Note = QStringLiteral("*. مسیر پوشه خروجی باید کامل باشد و با ") +
                        LeftToRightRun(QStringLiteral("/")) + QStringLiteral(" آغاز شود.")};
    }
    if (!CanBeOutputFolder(folder)) {
        return {.Note = FolderNotMadeNote()};
    }
    std::filesystem::path normal = folder.lexically_normal();
    // "/a/../b/" normalizes to "/b/", whose last name is empty, so the parent "/b" is taken. The
    // root "/" has no relative part and stays.
    if (normal.filename().empty() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return {.Folder = normal};
}

QString FolderNotMadeNote() {
    return QStringLiteral(
        "*. این پوشه ساخته نمی‌شود: پرونده‌ای با همین نام سر راه است یا اجازه نوشتن نیست.");
}

}  // namespace stampora
