/*
 * Loads one Qt translation and installs it in the application.
 */
#include "window_kit/persian_dialogs.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace stampora {

bool InstallPersianTranslation(QCoreApplication& application) {
    // The translator must outlive this call to go on serving texts, so the application is its
    // parent; a failed load deletes it at once.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_fa"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace stampora
