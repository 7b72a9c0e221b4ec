#pragma once

#include <array>
#include <string_view>

namespace stampora {

// Whose names the Jalali months go by. Afghanistan counts the same years and months as Iran,
// but names the months after the zodiac, in Dari and in Pashto.
enum class MonthNameSet { Iran, Dari, Pashto };

// Indexed by month - 1; Iran's are written with the Persian yeh (U+06CC).
extern const std::array<std::u16string_view, 12> JalaliMonthNames;
extern const std::array<std::u16string_view, 12> DariMonthNames;
extern const std::array<std::u16string_view, 12> PashtoMonthNames;

const std::array<std::u16string_view, 12>& MonthNamesOf(MonthNameSet set);

// Indexed from Saturday, the first day of the Persian week. Dari writes the days as Persian does;
// Pashto has its own names.
extern const std::array<std::u16string_view, 7> PersianWeekdayNames;
extern const std::array<std::u16string_view, 7> PashtoWeekdayNames;

const std::array<std::u16string_view, 7>& WeekdayNamesOf(MonthNameSet set);

// The Gregorian months as Persian writes them, January first.
extern const std::array<std::u16string_view, 12> GregorianMonthNames;

}  // namespace stampora
