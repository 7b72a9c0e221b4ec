#include "window_kit/path_text.h"

#include <QFile>

namespace stampora {

QString PathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::filesystem::path PathFromText(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QString LeftToRightRun(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

QString LeftToRightRun(const std::filesystem::path& path) {
    return LeftToRightRun(PathText(path));
}

}  // namespace stampora
