#pragma once

#include <QString>
#include <QVariant>

#include <filesystem>

namespace stampora {

// What a value read from the settings file, or taken from a control to be kept, must be for the
// wizard to show it and a run to use it. A value that fails goes back to its start value.

// true or false, as a bool or as QSettings writes one.
bool IsTrueOrFalse(const QVariant& value);
// A whole number from minimum to maximum, as a number or as text.
bool IsWholeNumberIn(const QVariant& value, int minimum, int maximum);
// The text of a digits field: one to maxDigits ASCII digits, from minimum to maximum.
bool IsDigitsIn(const QVariant& value, int maxDigits, int minimum, int maximum);
// Text without control characters (a tab, a line break, an escape), at most maxLength long.
bool IsPlainText(const QVariant& value, int maxLength);
bool HasControlCharacters(const QString& text);
// QFont::toString() of a font with a family and a size a stamp can be drawn in.
bool IsSoundFont(const QVariant& value);
// A colour's name, opaque.
bool IsSoundColour(const QVariant& value);
// The builder's items: at most MaxStampItems pairs of a kind and a text, a text item's text not
// empty and without control characters.
bool IsSoundTemplate(const QVariant& value);
// An absolute path without control characters, that is a folder or can be made one: no file
// stands where it or one of its parents should be, and the nearest parent there can be written.
bool CanBeOutputFolder(const QString& text);
bool CanBeOutputFolder(const std::filesystem::path& folder);

}  // namespace stampora
