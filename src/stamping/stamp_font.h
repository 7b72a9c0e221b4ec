#pragma once

#include <QColor>
#include <QFont>

#include "stamping/stamp_settings.h"

namespace stampora {

// The stamp's font and colour, prepared once for a run. A family that is not installed gives
// way to an installed face with Persian letters, and Persian faces back up any glyph the
// chosen family lacks, so that the stamp is never drawn as empty boxes.
struct StampFont {
    QFont Font;
    QColor Color;
};

StampFont PrepareStampFont(const StampSettings& settings);

}  // namespace stampora
