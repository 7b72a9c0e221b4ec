#pragma once

#include <QVariantMap>

class QSettings;

namespace stampora {

class TMainPage;

// Every choice of the wizard's controls, by name (the list of photos is not a choice): taken
// from the controls, and put back into them with everything that follows from them shown.
QVariantMap CaptureChoices(const TMainPage& page);
void ApplyChoices(TMainPage& page, const QVariantMap& choices);

// Kept between starts (QSettings: ~/.config/Stampora/Stampora.conf for the program; the registry
// on Windows). Reading takes only the choices stored, over those the controls hold.
void StoreChoices(const QVariantMap& choices, QSettings& settings);
QVariantMap StoredChoices(const QVariantMap& over, QSettings& settings);

}  // namespace stampora
