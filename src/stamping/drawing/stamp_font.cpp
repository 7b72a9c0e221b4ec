#include "stamping/drawing/stamp_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace stampora {

namespace {

// Free faces with Persian letters, from the packages the setup installs.
const QStringList PersianFaces = {QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Amiri"),
                                  QStringLiteral("Nazli"), QStringLiteral("Noto Sans Arabic"),
                                  QStringLiteral("DejaVu Sans")};

bool IsInstalled(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// A plain bold face stands in for a missing seven- or fourteen-segment face (fonts-dseg), whose
// stamps are Latin digits: a Persian face's digits would look out of place.
const QString SegmentFacePrefix = QStringLiteral("DSEG");
const QString SegmentStandIn = QStringLiteral("DejaVu Sans");

}  // namespace

QStringList FamiliesWithPersianFallback(const QString& requested) {
    QStringList families;
    if (IsInstalled(requested)) {
        families << requested;
    } else if (requested.startsWith(SegmentFacePrefix, Qt::CaseInsensitive) &&
               IsInstalled(SegmentStandIn)) {
        families << SegmentStandIn;
    }
    for (const auto& face : PersianFaces) {
        if (!families.contains(face, Qt::CaseInsensitive) &&
            QFontDatabase::writingSystems(face).contains(QFontDatabase::Arabic)) {
            families << face;
        }
    }
    return families.isEmpty() ? QStringList{requested} : families;
}

StampFont PrepareStampFont(const StampSettings& settings) {
    QFont font;
    font.setFamilies(FamiliesWithPersianFallback(QString::fromStdString(settings.FontFamily)));
    font.setBold(settings.Bold);
    font.setItalic(settings.Italic);
    font.setUnderline(settings.Underline);
    font.setStrikeOut(settings.StrikeOut);
    font.setStyleStrategy(QFont::PreferAntialias);
    const QColor color(static_cast<int>((settings.ColorRgb >> 16) & 0xFF),
                       static_cast<int>((settings.ColorRgb >> 8) & 0xFF),
                       static_cast<int>(settings.ColorRgb & 0xFF));
    return {font, color, settings.Style};
}

}  // namespace stampora
