// The checks a kept or typed choice passes before the wizard uses or keeps it.

#include "wizard/sound_choices.h"

#include <QFont>
#include <QColor>
#include <QRegularExpression>
#include <QVariantList>

#include <algorithm>

#include "calendar/stamp_template.h"
#include "system/file_identity.h"
#include "window_kit/path_text.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

// Larger than any size the font dialog offers; a size past it is a broken file, not a choice.
constexpr double LargestFontSize = 1000;

bool IsText(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

}  // namespace

bool IsTrueOrFalse(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return true;
    }
    const QString text = value.toString();
    return IsText(value) && (text == QLatin1String("true") || text == QLatin1String("false"));
}

bool IsWholeNumberIn(const QVariant& value, int minimum, int maximum) {
    bool isNumber = false;
    const int number = value.toString().toInt(&isNumber);
    return isNumber && number >= minimum && number <= maximum;
}

bool IsDigitsIn(const QVariant& value, int maxDigits, int minimum, int maximum) {
    const QRegularExpression digits(QStringLiteral("^[0-9]{1,%1}$").arg(maxDigits));
    return IsText(value) && digits.match(value.toString()).hasMatch() &&
           IsWholeNumberIn(value, minimum, maximum);
}

bool HasControlCharacters(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool IsPlainText(const QVariant& value, int maxLength) {
    return IsText(value) && value.toString().size() <= maxLength &&
           !HasControlCharacters(value.toString());
}

// The size is read from the text itself: QFont takes a size of 0 or less as no size at all and
// keeps its own, which is not the size that was kept.
bool IsSoundFont(const QVariant& value) {
    QFont font;
    if (!IsText(value) || !font.fromString(value.toString()) || font.family().trimmed().isEmpty()) {
        return false;
    }
    const QStringList fields = value.toString().split(QLatin1Char(','));
    if (fields.size() < 3) {
        return false;
    }
    bool isNumber = false;
    const int pixels = fields[2].toInt(&isNumber);
    const double size = isNumber && pixels > 0 ? pixels : fields[1].toDouble(&isNumber);
    return isNumber && size > 0 && size <= LargestFontSize;
}

bool IsSoundColour(const QVariant& value) {
    const QColor colour(value.toString());
    return IsText(value) && colour.isValid() && colour.alpha() == 255;
}

bool IsSoundTemplate(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantList) {
        return false;
    }
    const QVariantList items = value.toList();
    if (items.size() > MaxStampItems) {
        return false;
    }
    return std::all_of(items.begin(), items.end(), [](const QVariant& item) {
        const QVariantList parts = item.toList();
        if (item.typeId() != QMetaType::QVariantList || parts.size() != 2 ||
            !IsWholeNumberIn(parts[0], ikText, LastStampItemKind)) {
            return false;
        }
        const QString text = parts[1].toString();
        return parts[0].toInt() != ikText || (!text.isEmpty() && !HasControlCharacters(text));
    });
}

bool CanBeOutputFolder(const QString& text) {
    return !HasControlCharacters(text) && CanBeOutputFolder(PathFromText(text));
}

bool CanBeOutputFolder(const fs::path& folder) {
    if (!folder.is_absolute()) {
        return false;
    }
    fs::path normal = folder.lexically_normal();
    if (normal.filename().empty() && normal.has_relative_path()) {
        normal = normal.parent_path();  // "/a/b/" is "/a/b"
    }
    std::error_code error;
    fs::path there = normal;
    // The folder itself, or its nearest parent that is there.
    while (!fs::exists(there, error) && there.has_relative_path()) {
        there = there.parent_path();
    }
    if (!fs::is_directory(there, error)) {
        return false;
    }
    return there == normal || CanCreateFilesIn(there);
}

}  // namespace stampora
