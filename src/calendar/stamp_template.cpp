/*
 * Holds the five ready-made stamp layouts and edits a template's item list in place. A template is
 * two parallel arrays and a count: kind and text of an item share one index, and the count tells
 * how many entries are valid. Taking items off only lowers the count, so old kinds and texts may
 * stay behind it.
 */
#include "calendar/stamp_template.h"

namespace stampora {

namespace {

// Minute stands before hour in the string, so 14:06 composes as "6 : 14".
constexpr StampItem DateWithMonthNameAndTime[] = {
    {ikDay, {}},    {ikMonthName, {}}, {ikYear, {}}, {ikText, u"  "},
    {ikMinute, {}}, {ikText, u":"},    {ikHour, {}}};
constexpr StampItem NumericDateAndTime[] = {{ikDay, {}},    {ikText, u"/"}, {ikMonth, {}},
                                            {ikText, u"/"}, {ikYear, {}},   {ikText, u"  "},
                                            {ikMinute, {}}, {ikText, u":"}, {ikHour, {}}};
constexpr StampItem NumericDate[] = {
    {ikDay, {}}, {ikText, u"/"}, {ikMonth, {}}, {ikText, u"/"}, {ikYear, {}}};
constexpr StampItem DateWithMonthName[] = {{ikDay, {}}, {ikMonthName, {}}, {ikYear, {}}};
constexpr StampItem MonthNameAndYear[] = {{ikMonthName, {}}, {ikYear, {}}};

}  // namespace

// The position here is the index callers pass. A count raised without a new row would leave an
// empty span, and applying that would empty the template.
const std::array<std::span<const StampItem>, ReadyMadeTemplateCount> ReadyMadeTemplates = {
    DateWithMonthNameAndTime, NumericDateAndTime, NumericDate, DateWithMonthName, MonthNameAndYear};

void ApplyReadyMadeTemplate(StampTemplate& stampTemplate, int32_t index) {
    if (index < 0 || index >= ReadyMadeTemplateCount) {
        return;
    }
    const auto items = ReadyMadeTemplates[static_cast<size_t>(index)];
    stampTemplate.ItemCount = static_cast<int32_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        stampTemplate.ItemKinds[i] = items[i].Kind;
        // Other kinds leave the old text in the slot, which ComposeStampText does not read for
        // them.
        if (items[i].Kind == ikText) {
            stampTemplate.ItemTexts[i] = items[i].Text;
        }
    }
}

void AppendStampItem(StampTemplate& stampTemplate, StampItemKind kind, std::u16string_view text) {
    if (stampTemplate.ItemCount >= MaxStampItems) {
        return;
    }
    const auto index = static_cast<size_t>(stampTemplate.ItemCount);
    stampTemplate.ItemKinds[index] = kind;
    if (kind == ikText) {
        stampTemplate.ItemTexts[index] = text;
    }
    ++stampTemplate.ItemCount;
}

void RemoveLastStampItem(StampTemplate& stampTemplate) {
    if (stampTemplate.ItemCount > 0) {
        --stampTemplate.ItemCount;
    }
}

void ClearStampTemplate(StampTemplate& stampTemplate) {
    stampTemplate.ItemCount = 0;
}

StampTemplate ReadyMadeStampTemplate(int32_t index) {
    StampTemplate stampTemplate;
    ApplyReadyMadeTemplate(stampTemplate, index);
    return stampTemplate;
}

}  // namespace stampora
