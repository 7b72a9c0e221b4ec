#pragma once

class QCoreApplication;

namespace stampora {

// Qt's own Persian translation (qtbase_fa), so that the font, colour, file and message dialogs
// speak the wizard's language. False when it is not installed: the dialogs stay in English.
bool InstallPersianTranslation(QCoreApplication& application);

}  // namespace stampora
