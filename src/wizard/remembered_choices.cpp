// The wizard's choices between starts: read from the controls, written back into them.

#include "wizard/remembered_choices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

#include "presets/preset_choices.h"
#include "window_kit/path_text.h"
#include "wizard/main_page.h"
#include "wizard/sound_choices.h"

namespace stampora {

namespace {

// StoreChoices() empties this whole settings group before writing, so anything else kept under it
// would be lost.
constexpr const char* Group = "choices";

// The boxes and buttons whose state is a choice, by name.
std::vector<std::pair<QString, QAbstractButton*>> Boxes(const TMainPage& page) {
    // These tables drive capturing, checking and applying alike, so a control added to one takes
    // part in all three. The names are the keys in the settings and in the presets; after a
    // renaming, values stored under the old key are no longer picked up.
    return {{"autoSize", page.AutoSize},
            {"sizeFromLongSide", page.SizeFromLongSide},
            {"persianDigits", page.PersianDigits},
            {"twoDigitTime", page.TwoDigitTime},
            {"exactCalendar", page.ExactCalendar},
            // Not "upright": that key holds the old start value (off) for everyone who ran the
            // wizard before upright became the start value, and would keep it off.
            {"uprightStamp", page.Upright},
            {"dateFromName", page.DateFromName},
            {"runAfterFinish", page.RunAfterFinish},
            {"lossless", page.Lossless},
            {"subFolders", page.SubFolders},
            {"keepFileTimes", page.KeepFileTimes},
            {"filmLook", page.FilmLook},
            {"stripBelow", page.StripBelow}};
}

// Text is kept just as it stands in the field. The three number fields are also listed in
// DigitsFields(), which gives their ranges; customText has a check of its own in SoundChoices().
std::vector<std::pair<QString, QLineEdit*>> Fields(const TMainPage& page) {
    return {{"autoSizeAmount", page.AutoSizeAmount},
            {"fromTopMarg", page.FromTopMarg},
            {"fromLeftMarg", page.FromLeftMarg},
            {"customText", page.TheTxt}};
}

// The fields of digits, with the numbers a run can use: a ratio of 0 draws no stamp.
struct DigitsField {
    // Must be the same key as in Fields(), or the check finds no value to judge.
    QString Name;
    // Used for its maximum length only; the value checked comes from the map, not from the field.
    const QLineEdit* Field;
    int Minimum;
    int Maximum;
};

std::vector<DigitsField> DigitsFields(const TMainPage& page) {
    return {{"autoSizeAmount", page.AutoSizeAmount, 1, 9},
            {"fromTopMarg", page.FromTopMarg, 0, 99},
            {"fromLeftMarg", page.FromLeftMarg, 0, 99}};
}

std::vector<std::pair<QString, QSpinBox*>> Spins(const TMainPage& page) {
    return {{"typedDay", page.CnDay},       {"typedMonth", page.CnMonth},
            {"typedYear", page.CnYear},     {"typedHour", page.CnHour},
            {"typedMinute", page.CnMinute}, {"shiftDays", page.ShiftDays},
            {"shiftHours", page.ShiftHours}, {"shiftMinutes", page.ShiftMinutes}};
}

// Kept by position, not by caption: inserting or reordering entries in one of these lists changes
// what stored numbers mean, while adding at the end does not.
std::vector<std::pair<QString, QComboBox*>> Lists(const TMainPage& page) {
    return {{"style", page.StampStyleList},
            {"readyMadeText", page.PreDefinedTextList},
            {"fallback", page.TextOptIfNoDate},
            {"shiftDirection", page.ShiftDirection},
            {"builderItem", page.SelectedObj},
            {"monthNames", page.MonthNamesList},
            {"stripColour", page.StripColorList}};
}

// One of a group of radio buttons, by its place in the group.
std::vector<std::pair<QString, std::vector<QRadioButton*>>> Radios(const TMainPage& page) {
    // The order inside each group is part of what is stored: placement 1 means OverWrite and align
    // 2 means AlignCenter. New buttons belong at the end of their group.
    return {{"edge", {page.LDownLeft, page.LTopLeft}},
            {"align", {page.AlignLeft, page.AlignRight, page.AlignCenter}},
            {"textMode", {page.RadioButton1, page.RadioButton3}},
            {"placement", {page.InNewPath, page.OverWrite, page.NearOrig}}};
}

// Every value that the control could not hold or a run could not use becomes its start value,
// whether it was read from the settings file or typed: the wizard neither shows nor keeps it.
QVariantMap SoundChoices(const TMainPage& page, QVariantMap choices) {
    // A key that is absent stays absent, so a map with few keys remains so. An unsound value
    // without a start value is removed, and ApplyChoices() then leaves that control as it is.
    const auto check = [&](const QString& name, auto isSound) {
        if (choices.contains(name) && !isSound(choices.value(name))) {
            if (page.StartValues.contains(name)) {
                choices[name] = page.StartValues.value(name);
            } else {
                choices.remove(name);
            }
        }
    };
    for (const auto& [name, box] : Boxes(page)) {
        check(name, IsTrueOrFalse);
    }
    for (const auto& [name, field, minimum, maximum] : DigitsFields(page)) {
        // The names from the structured binding are copied into captures of their own, because
        // before C++20 a lambda cannot capture them directly.
        check(name, [&, field = field, minimum = minimum, maximum = maximum](const QVariant& v) {
            return IsDigitsIn(v, field->maxLength(), minimum, maximum);
        });
    }
    check("customText", [&](const QVariant& v) { return IsPlainText(v, page.TheTxt->maxLength()); });
    for (const auto& [name, spin] : Spins(page)) {
        // The limits come from the spin box itself. Without this check setValue() would quietly
        // pull a number out of range to the nearest limit, instead of the start value being used.
        check(name, [spin = spin](const QVariant& v) {
            return IsWholeNumberIn(v, spin->minimum(), spin->maximum());
        });
    }
    for (const auto& [name, list] : Lists(page)) {
        // A list of five entries takes 0 to 4. For an empty list the upper limit is -1, below the
        // lower one, so no index fits.
        check(name, [list = list](const QVariant& v) { return IsWholeNumberIn(v, 0, list->count() - 1); });
    }
    for (const auto& [name, buttons] : Radios(page)) {
        const int last = static_cast<int>(buttons.size()) - 1;
        check(name, [last](const QVariant& v) { return IsWholeNumberIn(v, 0, last); });
    }
    check("font", IsSoundFont);
    check("colour", IsSoundColour);
    check("template", IsSoundTemplate);
    check("outputFolder", [](const QVariant& v) { return CanBeOutputFolder(v.toString()); });
    check("stripChosenColour", IsSoundColour);
    return choices;
}

}  // namespace

QVariantMap CaptureChoices(const TMainPage& page) {
    QVariantMap choices;
    for (const auto& [name, box] : Boxes(page)) {
        choices[name] = box->isChecked();
    }
    for (const auto& [name, field] : Fields(page)) {
        choices[name] = field->text();
    }
    for (const auto& [name, spin] : Spins(page)) {
        choices[name] = spin->value();
    }
    for (const auto& [name, list] : Lists(page)) {
        choices[name] = list->currentIndex();
    }
    for (const auto& [name, buttons] : Radios(page)) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            // With no button of the group checked the key is left out, and ApplyChoices() then
            // leaves the group alone.
            if (buttons[i]->isChecked()) {
                choices[name] = static_cast<int>(i);
            }
        }
    }
    choices["font"] = page.DialogFont.toString();
    choices["colour"] = page.DialogColor.name();
    choices["template"] = TemplateChoice(page.Template);
    choices["outputFolder"] = PathText(page.OutputFolder);
    choices["stripChosenColour"] = page.StripColor.name();
    // What is typed can be unsound as well: a 0 in AutoSizeAmount is returned as the start value,
    // though the field itself is not touched here.
    return SoundChoices(page, choices);
}

// Only keys present in the map change anything, apart from the text, which is settled again near
// the end. The radio buttons are set before that, because RadioButton3 decides which text is used.
void ApplyChoices(TMainPage& page, const QVariantMap& asked) {
    const QVariantMap choices = SoundChoices(page, asked);
    for (const auto& [name, box] : Boxes(page)) {
        // The present state serves as the default, here and in the loops below, so a missing key
        // sets the control to what it already is.
        box->setChecked(choices.value(name, box->isChecked()).toBool());
    }
    for (const auto& [name, field] : Fields(page)) {
        field->setText(choices.value(name, field->text()).toString());
    }
    for (const auto& [name, spin] : Spins(page)) {
        spin->setValue(choices.value(name, spin->value()).toInt());
    }
    for (const auto& [name, list] : Lists(page)) {
        const int index = choices.value(name, list->currentIndex()).toInt();
        // The default can be -1, when the list has nothing chosen, and a start value has not been
        // through the check; neither may reach the list out of range.
        if (index >= 0 && index < list->count()) {
            list->setCurrentIndex(index);
        }
    }
    for (const auto& [name, buttons] : Radios(page)) {
        // A missing key gives -1, which no button has. Otherwise only the chosen button is set,
        // since an exclusive group turns the others off itself.
        const int index = choices.value(name, -1).toInt();
        if (index >= 0 && index < static_cast<int>(buttons.size())) {
            buttons[static_cast<size_t>(index)]->setChecked(true);
        }
    }
    // Parsed into a font of its own, so text that is no font leaves DialogFont unchanged.
    QFont font;
    if (choices.contains("font") && font.fromString(choices.value("font").toString())) {
        page.DialogFont = font;
    }
    // A missing key gives an invalid colour, so the present one stays; the strip's colour below
    // works the same way.
    if (const QColor colour(choices.value("colour").toString()); colour.isValid()) {
        page.DialogColor = colour;
    }
    if (const QColor colour(choices.value("stripChosenColour").toString()); colour.isValid()) {
        page.StripColor = colour;
    }
    if (choices.contains("outputFolder")) {
        page.OutputFolder = PathFromText(choices.value("outputFolder").toString());
    }
    // What the choices show: the text (the ready-made one, or the items built), the typed
    // date's fields, the font, the output folder.
    if (page.RadioButton3->isChecked()) {
        // The stored template counts only in this mode. In the other one it is passed over, and
        // the text comes from the ready-made list.
        page.Template = TemplateFromChoice(choices.value("template").toList());
    } else {
        page.PreDefinedTextListChange();
    }
    // Has to come last: the font, colours, folder and template were assigned to plain members,
    // which change nothing on the screen by themselves.
    page.ShowChoices();
}

void StoreChoices(const QVariantMap& choices, QSettings& settings) {
    settings.beginGroup(Group);
    // Inside a group, an empty key removes all of the group's entries, so keys that are no longer
    // in use do not linger, the old "upright" among them.
    settings.remove(QString());
    for (auto it = choices.begin(); it != choices.end(); ++it) {
        settings.setValue(it.key(), it.value());
    }
    settings.endGroup();
    // Written out now, not whenever Qt next gets to it, so that the choices are handed over before
    // the caller goes on.
    settings.sync();
}

// The map passed in decides which keys count and supplies the value for each one not stored; a
// stored key it lacks is ignored. Nothing is checked here: the result is meant for ApplyChoices(),
// which does that.
QVariantMap StoredChoices(const QVariantMap& over, QSettings& settings) {
    QVariantMap choices = over;
    settings.beginGroup(Group);
    for (const QString& key : settings.childKeys()) {
        if (choices.contains(key)) {
            // Settings kept in a text file come back as strings, "true" instead of a bool, so the
            // later checks and conversions have to cope with both forms.
            choices[key] = settings.value(key);
        }
    }
    settings.endGroup();
    return choices;
}

}  // namespace stampora
