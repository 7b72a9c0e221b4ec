// The film-camera look on the font page: ticking the box sets the controls the look is made of,
// which stay free to change; unticking it puts back what they held when it was ticked.

#include <QCheckBox>
#include <QComboBox>

#include "stamping/film_look.h"
#include "wizard/main_page.h"
#include "wizard/remembered_choices.h"

namespace stampora {

namespace {

// The choices the look is made of, by the names the remembered choices use.
const QStringList LookParts = {"font",     "colour",        "style",        "edge",
                               "align",    "fromTopMarg",   "fromLeftMarg", "persianDigits",
                               "textMode", "readyMadeText", "template"};

QVariantMap FilmLookChoices(const TMainPage& page) {
    StampSettings look;
    ApplyFilmLook(look);
    QFont font = page.DialogFont;  // its size is no part of the look
    font.setFamily(QString::fromStdString(look.FontFamily));
    font.setStyleName(QString());
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    QVariantList items;
    for (int32_t i = 0; i < look.Template.ItemCount; ++i) {
        const auto at = static_cast<size_t>(i);
        items.push_back(
            QVariant(QVariantList{static_cast<int>(look.Template.ItemKinds[at]),
                                  QString::fromStdU16String(look.Template.ItemTexts[at])}));
    }
    return {{"font", font.toString()},
            {"colour", QColor::fromRgb(look.ColorRgb).name()},
            {"style", static_cast<int>(look.Style)},
            {"edge", 0},   // bottom
            {"align", 1},  // right
            {"fromTopMarg", QString::fromStdString(look.FromTopMarg)},
            {"fromLeftMarg", QString::fromStdString(look.FromLeftMarg)},
            {"persianDigits", look.PersianDigits},
            {"textMode", 1},  // the items built
            {"template", items}};
}

}  // namespace

void TMainPage::FilmLookClick() {
    QVariantMap choices = CaptureChoices(*this);
    QVariantMap parts;
    if (FilmLook->isChecked()) {
        BeforeFilmLook.clear();
        for (const QString& name : LookParts) {
            BeforeFilmLook.insert(name, choices.value(name));
        }
        parts = FilmLookChoices(*this);
    } else {
        parts = BeforeFilmLook;  // empty after a start with the box ticked: the controls stay
        BeforeFilmLook.clear();
    }
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        choices[part.key()] = part.value();
    }
    ApplyChoices(*this, choices);
}

}  // namespace stampora
