#include "stamping/drawing/text_rendering.h"

namespace stampora {

std::unique_ptr<QGuiApplication> StartTextRendering(const char* programName) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QGuiApplication keeps these for its whole life.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace stampora
