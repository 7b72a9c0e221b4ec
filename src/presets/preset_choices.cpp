// The wizard's choices as a run's settings, and back: one table, one line a key.

#include "presets/preset_choices.h"

#include <QColor>
#include <QFont>

#include <functional>

#include "window_kit/path_text.h"
#include "wizard/sound_choices.h"

namespace stampora {

namespace {

using Check = std::function<bool(const QVariant&)>;
using Written = std::function<QVariant(const StampSettings&)>;
using Read = std::function<void(const QVariant&, StampSettings&)>;

// A key: what a sound value is, what the settings hold for it, and how it goes into them. A key
// without a read is read with the others it makes one setting with (JoinedReads), or is the
// wizard's alone (no settings hold it).
struct Key {
    // Matched exactly, case included, against a preset's keys, so renaming one makes presets that
    // hold the old name report an unknown key.
    QString Name;
    // Runs on values that come from outside before they reach Apply or JoinedReads, which convert
    // without looking at errors.
    Check IsSound;
    // Empty for a key of the wizard alone; test it before calling, since calling an empty
    // std::function throws.
    Written Write;
    // Empty both for joined keys and for the wizard's own, so Write is what tells these two kinds
    // apart.
    Read Apply;
};

// The lambdas here and in the helpers below capture by value because they live on in the static
// table, long after the helper's parameters are gone.
Key Flag(const char* name, bool StampSettings::*field) {
    return {name, IsTrueOrFalse, [=](const StampSettings& s) { return QVariant(s.*field); },
            [=](const QVariant& v, StampSettings& s) { s.*field = v.toBool(); }};
}

// A bool choice for a setting of two values.
template <typename Value>
Key Either(const char* name, Value StampSettings::*field, Value on, Value off) {
    // Any value other than on is written as false and so reads back as off. A setting with a third
    // value loses it here, which is why SaveCliPreset refuses FileTimesChoice::Capture before it
    // asks for the choices.
    return {name, IsTrueOrFalse, [=](const StampSettings& s) { return QVariant(s.*field == on); },
            [=](const QVariant& v, StampSettings& s) { s.*field = v.toBool() ? on : off; }};
}

// A list's or a group of radio buttons' index, in the order of the setting's values.
template <typename Value>
Key Index(const char* name, Value StampSettings::*field, int last) {
    // The number kept is the enumerator's own value, and last is the highest one allowed,
    // inclusive. Reordering the enumerators changes what kept presets mean, and a new one at the
    // end is refused until last is raised with it.
    return {name, [=](const QVariant& v) { return IsWholeNumberIn(v, 0, last); },
            [=](const StampSettings& s) { return QVariant(static_cast<int>(s.*field)); },
            [=](const QVariant& v, StampSettings& s) { s.*field = static_cast<Value>(v.toInt()); }};
}

// The setting stays a string in both directions; the range is only checked, and the text goes in
// without being turned into a number.
Key Digits(const char* name, std::string StampSettings::*field, int maxDigits, int minimum,
           int maximum) {
    return {name, [=](const QVariant& v) { return IsDigitsIn(v, maxDigits, minimum, maximum); },
            [=](const StampSettings& s) { return QVariant(QString::fromStdString(s.*field)); },
            [=](const QVariant& v, StampSettings& s) { s.*field = v.toString().toStdString(); }};
}

// Reaches one part of the TypedDate member, so five keys fill one setting, each checked against
// its own range alone.
Key TypedDate(const char* name, int32_t StampDateTime::*field, int minimum, int maximum) {
    return {name, [=](const QVariant& v) { return IsWholeNumberIn(v, minimum, maximum); },
            [=](const StampSettings& s) { return QVariant(s.TypedDate.*field); },
            [=](const QVariant& v, StampSettings& s) { s.TypedDate.*field = v.toInt(); }};
}

// The null Apply means that JoinedReads has to read this key by name; a key added with this helper
// alone would be written and checked but never change a setting.
Key Number(const char* name, int minimum, int maximum, Written write) {
    return {name, [=](const QVariant& v) { return IsWholeNumberIn(v, minimum, maximum); },
            std::move(write), nullptr};
}

// With neither Write nor Apply, the key is accepted in a preset and its value checked, then
// dropped; ChoicesFromSettings never gives it.
Key WizardOnly(const char* name, Check isSound) {
    return {name, std::move(isSound), nullptr, nullptr};
}

// The band's colours the wizard's list names; any other is the colour chosen.
constexpr uint32_t StripWhite = 0xFFFFFF;
constexpr uint32_t StripBlack = 0x000000;

// The size without its sign, which shiftDirection holds. A shift of -1501 minutes is written as
// direction 1, 1 day (1501 / 1440), 1 hour (1501 / 60 = 25, % 24) and 1 minute (1501 % 60).
int64_t ShiftSize(const StampSettings& s) {
    return s.ClockShiftMinutes < 0 ? -s.ClockShiftMinutes : s.ClockShiftMinutes;
}

// The ready-made text the template is, or -1.
int ReadyMadeIndex(const StampTemplate& stampTemplate) {
    for (int index = 0; index < ReadyMadeTemplateCount; ++index) {
        const StampTemplate readyMade = ReadyMadeStampTemplate(index);
        // Comparing the counts first keeps a template that merely begins like a ready-made one
        // from matching it.
        bool same = readyMade.ItemCount == stampTemplate.ItemCount;
        for (int i = 0; same && i < readyMade.ItemCount; ++i) {
            const auto at = static_cast<size_t>(i);
            same = readyMade.ItemKinds[at] == stampTemplate.ItemKinds[at] &&
                   readyMade.ItemTexts[at] == stampTemplate.ItemTexts[at];
        }
        if (same) {
            return index;
        }
    }
    // textMode turns this into 1, the template of one's own, while readyMadeText raises it to 0 so
    // that its value stays within its range.
    return -1;
}

QString FontChoice(const StampSettings& s) {
    QFont font(QString::fromStdString(s.FontFamily));
    font.setBold(s.Bold);
    font.setItalic(s.Italic);
    font.setUnderline(s.Underline);
    font.setStrikeOut(s.StrikeOut);
    // A QFont holds its size in points or in pixels, and setting one unsets the other;
    // FontIntoSettings tells from that which unit was meant.
    if (s.SizeInPoints) {
        font.setPointSize(s.FontSize);
    } else {
        font.setPixelSize(s.FontSize);
    }
    return font.toString();
}

// Every key of the wizard's choices, in the order of its pages. A new choice is one line here
// (and one in the wizard's remembered choices).
const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = {
        // The font page.
        {"font", IsSoundFont, FontChoice,
         [](const QVariant& v, StampSettings& s) {
             QFont font;
             font.fromString(v.toString());
             FontIntoSettings(font, s);
         }},
        {"colour", IsSoundColour,
         [](const StampSettings& s) {
             // name() gives the form #rrggbb, without the alpha: 0xFF8000 becomes "#ff8000".
             return QVariant(QColor::fromRgb(0xFF000000 | s.ColorRgb).name());
         },
         [](const QVariant& v, StampSettings& s) {
             // rgb() carries the alpha in its top byte, so "#ff8000" comes back as 0xFFFF8000 and
             // the mask leaves 0xFF8000.
             s.ColorRgb = QColor(v.toString()).rgb() & 0xFFFFFF;
         }},
        Flag("autoSize", &StampSettings::AutoSize),
        Digits("autoSizeAmount", &StampSettings::AutoSizeAmount, 1, 1, 9),
        Flag("sizeFromLongSide", &StampSettings::SizeFromLongSide),
        Index("style", &StampSettings::Style, 4),
        Flag("persianDigits", &StampSettings::PersianDigits),
        Flag("twoDigitTime", &StampSettings::TwoDigitTime),
        // The look sets the other keys' controls; the box itself stamps nothing.
        WizardOnly("filmLook", IsTrueOrFalse),
        // The text page.
        Index("edge", &StampSettings::Edge, 1),
        Digits("fromTopMarg", &StampSettings::FromTopMarg, 2, 0, 99),
        Digits("fromLeftMarg", &StampSettings::FromLeftMarg, 2, 0, 99),
        Index("align", &StampSettings::Align, 2),
        Index("fallback", &StampSettings::Fallback, 4),
        TypedDate("typedDay", &StampDateTime::Day, 1, 31),
        TypedDate("typedMonth", &StampDateTime::Month, 1, 12),
        TypedDate("typedYear", &StampDateTime::Year, 1, 9999),
        TypedDate("typedHour", &StampDateTime::Hour, 0, 23),
        TypedDate("typedMinute", &StampDateTime::Minute, 0, 59),
        Number("textMode", 0, 1,
               [](const StampSettings& s) { return ReadyMadeIndex(s.Template) < 0 ? 1 : 0; }),
        Number("readyMadeText", 0, ReadyMadeTemplateCount - 1,
               [](const StampSettings& s) { return std::max(ReadyMadeIndex(s.Template), 0); }),
        {"template", IsSoundTemplate,
         [](const StampSettings& s) { return QVariant(TemplateChoice(s.Template)); }, nullptr},
        WizardOnly("builderItem", [](const QVariant& v) { return IsWholeNumberIn(v, 0, 18); }),
        WizardOnly("customText", [](const QVariant& v) { return IsPlainText(v, 255); }),
        Either("exactCalendar", &StampSettings::Calendar, CalendarChoice::Exact,
               CalendarChoice::Rule),
        Flag("uprightStamp", &StampSettings::Upright),
        Flag("dateFromName", &StampSettings::DateFromName),
        Number("shiftDirection", 0, 1,
               [](const StampSettings& s) { return s.ClockShiftMinutes < 0 ? 1 : 0; }),
        Number("shiftDays", 0, 3650,
               [](const StampSettings& s) { return static_cast<int>(ShiftSize(s) / (24 * 60)); }),
        Number("shiftHours", 0, 23,
               [](const StampSettings& s) { return static_cast<int>(ShiftSize(s) / 60 % 24); }),
        Number("shiftMinutes", 0, 59,
               [](const StampSettings& s) { return static_cast<int>(ShiftSize(s) % 60); }),
        Index("monthNames", &StampSettings::MonthNames, 2),
        Flag("stripBelow", &StampSettings::StripBelow),
        Number("stripColour", 0, 2,
               [](const StampSettings& s) {
                   // The chosen colour is written under its own key whatever the index is, and
                   // JoinedReads looks at it only for index 2.
                   return s.StripColorRgb == StripWhite ? 0 : s.StripColorRgb == StripBlack ? 1 : 2;
               }),
        {"stripChosenColour", IsSoundColour,
         [](const StampSettings& s) {
             return QVariant(QColor::fromRgb(0xFF000000 | s.StripColorRgb).name());
         },
         nullptr},
        // The files page.
        Index("placement", &StampSettings::Where, 2),
        {"outputFolder", [](const QVariant& v) { return CanBeOutputFolder(v.toString()); },
         [](const StampSettings& s) { return QVariant(PathText(s.OutputFolder)); },
         [](const QVariant& v, StampSettings& s) { s.OutputFolder = PathFromText(v.toString()); }},
        WizardOnly("runAfterFinish", IsTrueOrFalse),
        Flag("lossless", &StampSettings::Lossless),
        Flag("subFolders", &StampSettings::IncludeSubFolders),
        Either("keepFileTimes", &StampSettings::OutputFileTimes, FileTimesChoice::Keep,
               FileTimesChoice::New),
    };
    return keys;
}

// The settings that several keys make together.
void JoinedReads(const QVariantMap& full, StampSettings& s) {
    // The reverse of the split in the table: 1 day, 1 hour and 1 minute give (1 * 24 + 1) * 60 + 1
    // = 1501 minutes, negated for direction 1.
    const int64_t shift =
        (full.value("shiftDays").toLongLong() * 24 + full.value("shiftHours").toLongLong()) * 60 +
        full.value("shiftMinutes").toLongLong();
    s.ClockShiftMinutes = full.value("shiftDirection").toInt() == 1 ? -shift : shift;
    const int strip = full.value("stripColour").toInt();
    s.StripColorRgb = strip == 0 ? StripWhite
                      : strip == 1
                          ? StripBlack
                          : QColor(full.value("stripChosenColour").toString()).rgb() & 0xFFFFFF;
    // Both keys are present in the map, but only the one textMode selects counts; the other is
    // ignored.
    s.Template = full.value("textMode").toInt() == 1
                     ? TemplateFromChoice(full.value("template").toList())
                     : ReadyMadeStampTemplate(full.value("readyMadeText").toInt());
}

// A value as a message shows it: short, and without control characters.
QString Shown(const QVariant& value) {
    // toString() of a list is empty, so a list gets a fixed wording instead.
    QString text = value.typeId() == QMetaType::QVariantList ? QStringLiteral("(a list)")
                                                             : value.toString().left(60);
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char('?');
        }
    }
    return text;
}

}  // namespace

void FontIntoSettings(const QFont& font, StampSettings& settings) {
    settings.FontFamily = font.family().toStdString();
    settings.Bold = font.bold();
    settings.Italic = font.italic();
    settings.Underline = font.underline();
    settings.StrikeOut = font.strikeOut();
    // pixelSize() is -1 for a font whose size was set in points.
    settings.SizeInPoints = font.pixelSize() <= 0;
    // A point size can be fractional and is rounded to a whole one: 10.5 becomes 11.
    settings.FontSize = settings.SizeInPoints ? qRound(font.pointSizeF()) : font.pixelSize();
}

// Each entry is a list of two, the kind's number and its text, the shape TemplateFromChoice
// expects. Renumbering the kinds would change what kept templates mean.
QVariantList TemplateChoice(const StampTemplate& stampTemplate) {
    QVariantList items;
    for (int32_t i = 0; i < stampTemplate.ItemCount; ++i) {
        const auto at = static_cast<size_t>(i);
        if (stampTemplate.ItemKinds[at] == ikText && stampTemplate.ItemTexts[at].empty()) {
            continue;  // draws nothing, and is not kept
        }
        // One entry each, not the pair's two values: append() would spread a list. Only a text
        // item's text is read; another's is whatever its slot last held.
        const QString text = stampTemplate.ItemKinds[at] == ikText
                                 ? QString::fromStdU16String(stampTemplate.ItemTexts[at])
                                 : QString();
        items.push_back(
            QVariant(QVariantList{static_cast<int>(stampTemplate.ItemKinds[at]), text}));
    }
    return items;
}

StampTemplate TemplateFromChoice(const QVariantList& items) {
    StampTemplate stampTemplate;
    for (const QVariant& item : items) {
        const QVariantList parts = item.toList();
        const int kind = parts.value(0).toInt();
        // An entry of another shape is skipped, not reported. The range is checked before the
        // cast, so that no number outside the known kinds becomes an item.
        if (parts.size() == 2 && kind >= ikText && kind <= LastStampItemKind) {
            AppendStampItem(stampTemplate, static_cast<StampItemKind>(kind),
                            parts.value(1).toString().toStdU16String());
        }
    }
    return stampTemplate;
}

// A problem does not stop the reading: all are gathered, and the settings are filled in
// regardless. Callers look at Problems before they use Settings.
ChoicesReading SettingsFromChoices(const QVariantMap& choices, const StampSettings& base) {
    ChoicesReading reading{base, {}};
    // Starting from the base's own choices gives joined keys their missing partners: a preset with
    // only shiftDays 2, over a base shifted by 1 hour, makes (2 * 24 + 1) * 60 = 2940 minutes. It
    // also sends every base value through Write and Apply, so each pair has to undo the other, or
    // a key the preset leaves out would still change its setting.
    QVariantMap full = ChoicesFromSettings(base);
    for (auto it = choices.begin(); it != choices.end(); ++it) {
        const auto key = std::find_if(Keys().begin(), Keys().end(),
                                      [&](const Key& k) { return k.Name == it.key(); });
        if (key == Keys().end()) {
            reading.Problems.push_back({PresetProblemKind::UnknownKey, it.key(), {}, {}});
        } else if (!key->IsSound(it.value())) {
            // The map is left alone here, so the base's value stands for this key.
            reading.Problems.push_back(
                {PresetProblemKind::BadValue, it.key(), Shown(it.value()), {}});
        } else if (key->Write) {
            full[it.key()] = it.value();
        }
    }
    for (const Key& key : Keys()) {
        if (key.Apply) {
            key.Apply(full.value(key.Name), reading.Settings);
        }
    }
    // The clock shift, the strip's colour and the template have no Apply in the table; without
    // this call they would stay as in the base whatever the preset says.
    JoinedReads(full, reading.Settings);
    return reading;
}

// Values are written without checking their ranges: a shift beyond 3650 days gives a shiftDays
// that its own check refuses. SaveCliPreset finds such values by passing the result back through
// SettingsFromChoices.
QVariantMap ChoicesFromSettings(const StampSettings& settings) {
    QVariantMap choices;
    for (const Key& key : Keys()) {
        if (key.Write) {
            choices[key.Name] = key.Write(settings);
        }
    }
    return choices;
}

// Includes the wizard's own keys, which ChoicesFromSettings leaves out, in the order of the table.
QStringList PresetKeys() {
    QStringList names;
    for (const Key& key : Keys()) {
        names << key.Name;
    }
    return names;
}

}  // namespace stampora
