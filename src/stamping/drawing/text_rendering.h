#pragma once

#include <QGuiApplication>

#include <memory>

namespace stampora {

// Qt draws text with fonts that live with a QGuiApplication. A front end without windows starts
// one with this before it stamps, on the offscreen platform unless another is chosen; a front end
// with windows has its QApplication, which serves as well. Qt is given no argument but the
// program's name: it would take its own options (-style, -platform, -reverse) out of the
// program's, and a file named like one of them would be lost.
std::unique_ptr<QGuiApplication> StartTextRendering(const char* programName);

// The Persian faces that travel with the program (the Windows installation's "fonts" folder
// beside it), added to the system's own; nothing where there is no such folder. Called once the
// application is there.
void AddFontsBesideProgram();

}  // namespace stampora
