#include "window_kit/interface_font.h"

#include <QFontDatabase>

#include "stamping/drawing/stamp_font.h"

namespace stampora {

QFont InterfaceFont(const QString& family, int pixelHeight) {
    // Sans faces read better than a naskh one at the size of a window's text: Persian letters
    // from the first, Latin letters and digits from the second.
    const QStringList sans = {QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans")};
    QStringList families = FamiliesWithPersianFallback(family);
    const bool familyInstalled = !families.isEmpty() && families.first() == family;
    qsizetype position = familyInstalled ? 1 : 0;
    for (const QString& face : sans) {
        if (QFontDatabase::families().contains(face)) {
            families.removeAll(face);
            families.insert(position++, face);
        }
    }
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace stampora
