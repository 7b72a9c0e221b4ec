#pragma once

#include <QGuiApplication>

#include <memory>

namespace stampora {

// Qt draws text with fonts that live with a QGuiApplication. A front end without windows starts
// one with this before it stamps, on the offscreen platform unless another is chosen; a front end
// with windows has its QApplication, which serves as well.
std::unique_ptr<QGuiApplication> StartTextRendering(int& argc, char** argv);

}  // namespace stampora
