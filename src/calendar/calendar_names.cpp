#include "calendar/calendar_names.h"

namespace stampora {

const std::array<std::u16string_view, 12> JalaliMonthNames = {
    u"\u0641\u0631\u0648\u0631\u062F\u06CC\u0646",        // Farvardin
    u"\u0627\u0631\u062F\u06CC\u0628\u0647\u0634\u062A",  // Ordibehesht
    u"\u062E\u0631\u062F\u0627\u062F",                    // Khordad
    u"\u062A\u06CC\u0631",                                // Tir
    u"\u0645\u0631\u062F\u0627\u062F",                    // Mordad
    u"\u0634\u0647\u0631\u06CC\u0648\u0631",              // Shahrivar
    u"\u0645\u0647\u0631",                                // Mehr
    u"\u0622\u0628\u0627\u0646",                          // Aban
    u"\u0622\u0630\u0631",                                // Azar
    u"\u062F\u06CC",                                      // Dey
    u"\u0628\u0647\u0645\u0646",                          // Bahman
    u"\u0627\u0633\u0641\u0646\u062F",                    // Esfand
};

const std::array<std::u16string_view, 12> DariMonthNames = {
    u"\u062D\u0645\u0644",              // Hamal
    u"\u062B\u0648\u0631",              // Sawr
    u"\u062C\u0648\u0632\u0627",        // Jawza
    u"\u0633\u0631\u0637\u0627\u0646",  // Saratan
    u"\u0627\u0633\u062F",              // Asad
    u"\u0633\u0646\u0628\u0644\u0647",  // Sonbola
    u"\u0645\u06CC\u0632\u0627\u0646",  // Mizan
    u"\u0639\u0642\u0631\u0628",        // Aqrab
    u"\u0642\u0648\u0633",              // Qaws
    u"\u062C\u062F\u06CC",              // Jadi
    u"\u062F\u0644\u0648",              // Dalw
    u"\u062D\u0648\u062A",              // Hut
};

// With the Pashto letters gaf with ring (U+06AB), sheen with dots (U+069A), reh with ring
// (U+0693), reh with dots (U+0696) and yeh with tail (U+06CD).
const std::array<std::u16string_view, 12> PashtoMonthNames = {
    u"\u0648\u0631\u06CC",                          // Wray
    u"\u063A\u0648\u06CC\u06CC",                    // Ghwayay
    u"\u063A\u0628\u0631\u06AB\u0648\u0644\u06CC",  // Ghbargolay
    u"\u0686\u0646\u06AB\u0627\u069A",              // Changakh
    u"\u0632\u0645\u0631\u06CC",                    // Zmaray
    u"\u0648\u0696\u06CC",                          // Wazhay
    u"\u062A\u0644\u0647",                          // Tala
    u"\u0644\u0693\u0645",                          // Laram
    u"\u0644\u06CC\u0646\u062F\u06CD",              // Lindai
    u"\u0645\u0631\u063A\u0648\u0645\u06CC",        // Marghumay
    u"\u0633\u0644\u0648\u0627\u063A\u0647",        // Salwagha
    u"\u06A9\u0628",                                // Kab
};

const std::array<std::u16string_view, 7> PersianWeekdayNames = {
    u"\u0634\u0646\u0628\u0647",                          // Shanbe
    u"\u06CC\u06A9\u0634\u0646\u0628\u0647",              // Yekshanbe
    u"\u062F\u0648\u0634\u0646\u0628\u0647",              // Doshanbe
    u"\u0633\u0647\u200C\u0634\u0646\u0628\u0647",        // Seshanbe, with a zero-width non-joiner
    u"\u0686\u0647\u0627\u0631\u0634\u0646\u0628\u0647",  // Chaharshanbe
    u"\u067E\u0646\u062C\u0634\u0646\u0628\u0647",        // Panjshanbe
    u"\u062C\u0645\u0639\u0647",                          // Jome
};

// As CLDR writes them, with Pashto's yeh (U+064A) before a letter, as its keyboards type it.
const std::array<std::u16string_view, 7> PashtoWeekdayNames = {
    u"\u0627\u0648\u0646\u06CD",              // Saturday
    u"\u064A\u0648\u0646\u06CD",              // Sunday
    u"\u062F\u0648\u0646\u06CD",              // Monday
    u"\u062F\u0631\u06D0\u0646\u06CD",        // Tuesday
    u"\u0685\u0644\u0631\u0646\u06CD",        // Wednesday
    u"\u067E\u064A\u0646\u0681\u0646\u06CD",  // Thursday
    u"\u062C\u0645\u0639\u0647",              // Friday
};

const std::array<std::u16string_view, 12> GregorianMonthNames = {
    u"\u0698\u0627\u0646\u0648\u06CC\u0647",        // January
    u"\u0641\u0648\u0631\u06CC\u0647",              // February
    u"\u0645\u0627\u0631\u0633",                    // March
    u"\u0622\u0648\u0631\u06CC\u0644",              // April
    u"\u0645\u0647",                                // May
    u"\u0698\u0648\u0626\u0646",                    // June
    u"\u0698\u0648\u0626\u06CC\u0647",              // July
    u"\u0627\u0648\u062A",                          // August
    u"\u0633\u067E\u062A\u0627\u0645\u0628\u0631",  // September
    u"\u0627\u06A9\u062A\u0628\u0631",              // October
    u"\u0646\u0648\u0627\u0645\u0628\u0631",        // November
    u"\u062F\u0633\u0627\u0645\u0628\u0631",        // December
};

const std::array<std::u16string_view, 12>& MonthNamesOf(MonthNameSet set) {
    switch (set) {
        case MonthNameSet::Iran: break;
        case MonthNameSet::Dari: return DariMonthNames;
        case MonthNameSet::Pashto: return PashtoMonthNames;
    }
    return JalaliMonthNames;
}

const std::array<std::u16string_view, 7>& WeekdayNamesOf(MonthNameSet set) {
    return set == MonthNameSet::Pashto ? PashtoWeekdayNames : PersianWeekdayNames;
}

}  // namespace stampora
