#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include "stamping/stamp_settings.h"

namespace stampora {

// The stamp's font and colour, prepared once for a run. A family that is not installed gives
// way to an installed face with Persian letters, and Persian faces back up any glyph the
// chosen family lacks, so that the stamp is never drawn as empty boxes. A family that lacks one
// of the Arabic-script letters the run's names and texts can hold gives way to the first face
// that has them all, so that no word is drawn in two faces and broken where they meet.
struct StampFont {
    QFont Font;
    QColor Color;
    StampStyle Style = StampStyle::Plain;
};

StampFont PrepareStampFont(const StampSettings& settings);

// The requested family where it is installed (else, for a missing segment face of fonts-dseg, a
// plain bold Latin face), then the installed free faces with Persian letters, for
// QFont::setFamilies: each glyph comes from the first family that has it.
QStringList FamiliesWithPersianFallback(const QString& requested);

}  // namespace stampora
