#include "stamping/drawing/stamp_font.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

#include <algorithm>

#include "calendar/calendar_names.h"

namespace stampora {

namespace {

// Free faces with Persian letters, from the packages the setup installs.
const QStringList PersianFaces = {QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Amiri"),
                                  QStringLiteral("Nazli"), QStringLiteral("Noto Sans Arabic"),
                                  QStringLiteral("DejaVu Sans")};

bool IsInstalled(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The Arabic-script letters the run's stamps can hold: those of the template's texts and of the
// names it uses, in the chosen set.
QString LettersOfTheRun(const StampSettings& settings) {
    const StampTemplate& stampTemplate = settings.Template;
    std::u16string all = settings.PersianDigits ? u"\u06F0\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6"
                                                  u"\u06F7\u06F8\u06F9"
                                                : u"";
    const auto append = [&all](const auto& names) {
        for (const auto name : names) {
            all += name;
        }
    };
    for (int32_t i = 0; i < std::min(stampTemplate.ItemCount, MaxStampItems); ++i) {
        const auto at = static_cast<size_t>(i);
        switch (stampTemplate.ItemKinds[at]) {
            case ikText: all += stampTemplate.ItemTexts[at]; break;
            case ikMonthName: append(MonthNamesOf(settings.MonthNames)); break;
            case ikWeekday: append(WeekdayNamesOf(settings.MonthNames)); break;
            case ikGMonthName: append(GregorianMonthNames); break;
            default: break;
        }
    }
    QString letters;
    for (const QChar c : QString::fromStdU16String(all)) {
        if (c.script() == QChar::Script_Arabic && !letters.contains(c)) {
            letters += c;
        }
    }
    return letters;
}

bool DrawsEvery(const QFont& like, const QString& family, const QString& letters) {
    QFont font = like;
    font.setFamilies({family});
    const QRawFont face = QRawFont::fromFont(font);
    return std::all_of(letters.begin(), letters.end(),
                       [&face](QChar c) { return face.supportsCharacter(c); });
}

// A word whose letters come from two faces is not joined where the faces meet: Qt shapes each
// face's letters apart. When the first family lacks a letter of the run (Nazli has none of
// Pashto's own letters, DejaVu Sans no U+06CD), the first family that has them all comes first.
void PutFirstAFaceWithEveryLetter(QFont& font, const QString& letters) {
    QStringList families = font.families();
    if (letters.isEmpty() || families.isEmpty() || DrawsEvery(font, families.front(), letters)) {
        return;
    }
    const auto whole = std::find_if(families.begin() + 1, families.end(),
                                    [&](const QString& f) { return DrawsEvery(font, f, letters); });
    if (whole != families.end()) {
        const QString family = *whole;
        families.erase(whole);
        families.prepend(family);
        font.setFamilies(families);
    }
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
    PutFirstAFaceWithEveryLetter(font, LettersOfTheRun(settings));
    const QColor color(static_cast<int>((settings.ColorRgb >> 16) & 0xFF),
                       static_cast<int>((settings.ColorRgb >> 8) & 0xFF),
                       static_cast<int>(settings.ColorRgb & 0xFF));
    return {font, color, settings.Style};
}

}  // namespace stampora
