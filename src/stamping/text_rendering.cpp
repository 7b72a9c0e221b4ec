/*
 * Sets the platform variable before constructing the QGuiApplication, because Qt reads it during
 * construction.
 */
#include "stamping/text_rendering.h"

namespace stampora {

std::unique_ptr<QGuiApplication> StartTextRendering(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace stampora
