#include "batch/interface_font.h"

#include <QFontDatabase>

#include "stamping/stamp_font.h"

namespace stampora {

QFont InterfaceFont(const QString& family, int pixelHeight) {
    // A sans face reads better than a naskh one at the size of a window's text.
    const QString sans = QStringLiteral("Noto Sans Arabic");
    QStringList families = FamiliesWithPersianFallback(family);
    if (families.removeAll(sans) > 0) {
        const bool familyInstalled = !families.isEmpty() && families.first() == family;
        families.insert(familyInstalled ? 1 : 0, sans);
    }
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace stampora
