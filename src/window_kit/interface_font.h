#pragma once

#include <QFont>
#include <QString>

namespace stampora {

// The windows' font: the family at a character height of pixelHeight, backed by installed faces
// with Persian letters where the family (Tahoma, a Windows font) is not installed or lacks a
// letter, so that no caption shows boxes or unjoined letters.
QFont InterfaceFont(const QString& family = QStringLiteral("Tahoma"), int pixelHeight = 11);

}  // namespace stampora
