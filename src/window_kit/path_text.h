#pragma once

#include <QString>

#include <filesystem>

namespace stampora {

// A path as text on screen, and text from the desktop (a folder browser, a drop) as a path: the
// file system's bytes as Qt decodes and encodes file names.
QString PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(const QString& text);

// Text that reads left to right (a path, a file name, a Latin word) set inside a Persian sentence
// as a run of its own, between the isolates U+2066 and U+2069, so that the sentence's direction
// cannot move its slashes, dots and digits.
QString LeftToRightRun(const QString& text);
QString LeftToRightRun(const std::filesystem::path& path);

}  // namespace stampora
