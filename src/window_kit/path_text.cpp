#include "window_kit/path_text.h"

#include <QDir>

#include "system/utf8_path.h"

namespace stampora {

QString PathText(const std::filesystem::path& path) {
    // Qt names Windows' folders with forward slashes (C:/Users/...); shown, they take the
    // backslashes Windows' own programs show.
    return QDir::toNativeSeparators(QString::fromStdString(Utf8Path(path)));
}

std::filesystem::path PathFromText(const QString& text) {
    return PathFromUtf8(text.toStdString());
}

QString LeftToRightRun(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

QString LeftToRightRun(const std::filesystem::path& path) {
    return LeftToRightRun(PathText(path));
}

}  // namespace stampora
