#pragma once

#include <QStringList>
#include <QVariantMap>

#include <vector>

#include "presets/preset_problem.h"
#include "stamping/stamp_settings.h"

class QFont;

namespace stampora {

// The one mapping between the wizard's choices (the keys of its remembered choices and presets)
// and a run's settings, for both front ends.

// Each sound choice put over the settings given; a key that is not known or a value that the
// wizard could not show or a run could not use is a problem and changes nothing.
struct ChoicesReading {
    StampSettings Settings;
    std::vector<PresetProblem> Problems;
};
ChoicesReading SettingsFromChoices(const QVariantMap& choices, const StampSettings& base);

// The settings as the wizard keeps them: every key that a run's settings decide.
QVariantMap ChoicesFromSettings(const StampSettings& settings);

// Every key a preset may hold.
QStringList PresetKeys();

// The font's family, its style and its size (pixels, or points when it has no pixel size).
void FontIntoSettings(const QFont& font, StampSettings& settings);

// The builder's items as a choice: a list of pairs of a kind and a text; an empty text item is
// left out. Read back, an entry that is not such a pair is passed over.
QVariantList TemplateChoice(const StampTemplate& stampTemplate);
StampTemplate TemplateFromChoice(const QVariantList& items);

}  // namespace stampora
