#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace stampora {

enum StampItemKind : int32_t {
    ikText = 0,
    ikSecond = 1,
    ikMinute = 2,
    ikHour = 3,
    ikDay = 4,
    ikMonth = 5,
    ikMonthName = 6,
    ikYear = 7,
    ikWeekday = 8,       // the day of the week, by name
    ikYear2 = 9,         // the Jalali year in two digits: 1402 gives 02
    ikMonth2 = 10,       // the Jalali month in two digits
    ikDay2 = 11,         // the Jalali day in two digits
    ikGYear = 12,        // the Gregorian date the Jalali one was made from
    ikGMonth = 13,
    ikGDay = 14,
    ikGMonthName = 15,
    // The two-digit year after an apostrophe, as film cameras printed it: ’02. It starts with a
    // left-to-right mark, so that a line of it and plain numbers reads left to right.
    ikFilmYear = 16,
};

inline constexpr StampItemKind LastStampItemKind = ikFilmYear;

inline constexpr int32_t MaxStampItems = 32;

// Only the first ItemCount entries form the template; the rest keep whatever was last
// written there and are never read.
struct StampTemplate {
    int32_t ItemCount = 0;
    std::array<StampItemKind, MaxStampItems> ItemKinds{};
    std::array<std::u16string, MaxStampItems> ItemTexts{};
};

struct StampItem {
    StampItemKind Kind = ikText;
    std::u16string_view Text;  // read for ikText only
};

inline constexpr int32_t ReadyMadeTemplateCount = 5;
extern const std::array<std::span<const StampItem>, ReadyMadeTemplateCount> ReadyMadeTemplates;

// An index outside 0 to 4 changes nothing.
void ApplyReadyMadeTemplate(StampTemplate& stampTemplate, int32_t index);
// A full template (32 items) stays as it is.
void AppendStampItem(StampTemplate& stampTemplate, StampItemKind kind,
                     std::u16string_view text = {});
void RemoveLastStampItem(StampTemplate& stampTemplate);
void ClearStampTemplate(StampTemplate& stampTemplate);

StampTemplate ReadyMadeStampTemplate(int32_t index);

}  // namespace stampora
