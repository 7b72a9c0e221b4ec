#pragma once

#include <QString>

#include <filesystem>

namespace stampora {

// A path as text on screen, and text from the desktop (a folder browser, a drop) as a path: the
// file system's bytes as Qt decodes and encodes file names.
QString PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(const QString& text);

}  // namespace stampora
