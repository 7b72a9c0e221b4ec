#include "stamping/drawing/text_rendering.h"

#include <QDir>
#include <QFontDatabase>

namespace stampora {

std::unique_ptr<QGuiApplication> StartTextRendering(const char* programName) {
    // On Windows the system's own platform serves, for the fonts installed there; it opens no
    // window either. Elsewhere the offscreen one needs no display.
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
    // QGuiApplication keeps these for its whole life.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    AddFontsBesideProgram();
    return application;
}

void AddFontsBesideProgram() {
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                                               QDir::Files)) {
        QFontDatabase::addApplicationFont(fonts.filePath(name));
    }
}

}  // namespace stampora
