#include <gtest/gtest.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <string>
#include <vector>

#include "calendar/exact_calendar.h"
#include "calendar/stamp_text.h"

namespace stampora {
namespace {

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

StampTemplate EveryDateItem() {
    StampTemplate stampTemplate;
    for (const auto kind : {ikWeekday, ikDay2, ikMonth2, ikYear2, ikMonthName, ikGDay, ikGMonth,
                            ikGMonthName, ikGYear}) {
        AppendStampItem(stampTemplate, kind);
    }
    return stampTemplate;
}

// The date of a stamp made from a Gregorian day, at 08:05:09.
std::u16string StampOf(const GregorianDate& g, MonthNameSet names, bool persianDigits = false) {
    const auto jalali = GregorianToJalaliExact(g.Year, g.Month, g.Day).value();
    return ComposeStampText(EveryDateItem(), {jalali.Year, jalali.Month, jalali.Day, 8, 5, 9},
                            {.PersianDigits = persianDigits, .MonthNames = names}, g);
}

// Each set of names on the days around Nowruz and the year's end, a leap year's 30 Esfand among
// them: the weekday, the two-digit numbers and the Gregorian date the Jalali one was made from.
TEST(CalendarItems, EveryNameSetAcrossNowruzAndTheYearsEnd) {
    struct Case {
        GregorianDate gregorian;
        MonthNameSet names;
        std::u16string expected;
    };
    using enum MonthNameSet;
    const Case cases[] = {
        {{2024, 1, 31}, Iran, u"چهارشنبه 11 11 02 بهمن 31 1 ژانویه 2024 "},
        {{2024, 1, 31}, Dari, u"چهارشنبه 11 11 02 دلو 31 1 ژانویه 2024 "},
        {{2024, 1, 31}, Pashto, u"څلرنۍ 11 11 02 سلواغه 31 1 ژانویه 2024 "},
        {{2024, 3, 19}, Iran, u"سه‌شنبه 29 12 02 اسفند 19 3 مارس 2024 "},
        {{2024, 3, 19}, Dari, u"سه‌شنبه 29 12 02 حوت 19 3 مارس 2024 "},
        {{2024, 3, 19}, Pashto, u"درېنۍ 29 12 02 کب 19 3 مارس 2024 "},
        {{2024, 3, 20}, Iran, u"چهارشنبه 01 01 03 فروردین 20 3 مارس 2024 "},
        {{2024, 3, 20}, Dari, u"چهارشنبه 01 01 03 حمل 20 3 مارس 2024 "},
        {{2024, 3, 20}, Pashto, u"څلرنۍ 01 01 03 وری 20 3 مارس 2024 "},
        // 1403 is a leap year: 30 Esfand is a Thursday, and Nowruz 1404 a Friday.
        {{2025, 3, 20}, Iran, u"پنجشنبه 30 12 03 اسفند 20 3 مارس 2025 "},
        {{2025, 3, 20}, Pashto, u"پينځنۍ 30 12 03 کب 20 3 مارس 2025 "},
        {{2025, 3, 21}, Dari, u"جمعه 01 01 04 حمل 21 3 مارس 2025 "},
        {{2025, 3, 21}, Pashto, u"جمعه 01 01 04 وری 21 3 مارس 2025 "},
        // The century's turn: 1400 gives 00; the week starts on Saturday.
        {{2021, 3, 20}, Iran, u"شنبه 30 12 99 اسفند 20 3 مارس 2021 "},
        {{2021, 3, 20}, Pashto, u"اونۍ 30 12 99 کب 20 3 مارس 2021 "},
        {{2021, 3, 21}, Iran, u"یکشنبه 01 01 00 فروردین 21 3 مارس 2021 "},
        {{2021, 3, 21}, Pashto, u"يونۍ 01 01 00 وری 21 3 مارس 2021 "},
        {{2021, 3, 22}, Pashto, u"دونۍ 02 01 00 وری 22 3 مارس 2021 "},
        // The Gregorian year's end falls in Dey.
        {{2024, 12, 31}, Iran, u"سه‌شنبه 11 10 03 دی 31 12 دسامبر 2024 "},
        {{2025, 1, 1}, Dari, u"چهارشنبه 12 10 03 جدی 1 1 ژانویه 2025 "},
    };
    for (const auto& c : cases) {
        const auto text = StampOf(c.gregorian, c.names);
        EXPECT_EQ(text, c.expected) << c.gregorian.Year << "-" << c.gregorian.Month << "-"
                                    << c.gregorian.Day << ": " << Utf8(text);
    }
}

TEST(CalendarItems, PersianDigitsReachEveryNumberItem) {
    EXPECT_EQ(StampOf({2024, 1, 31}, MonthNameSet::Iran, true),
              u"چهارشنبه ۱۱ ۱۱ ۰۲ بهمن ۳۱ ۱ ژانویه ۲۰۲۴ ");
}

TEST(CalendarItems, TheGregorianDateIsTheOneTheJalaliDateWasMadeFrom) {
    const StampTemplate dual = [] {
        StampTemplate t;
        for (const auto kind : {ikDay, ikMonthName, ikYear, ikGDay, ikGMonthName, ikGYear}) {
            AppendStampItem(t, kind);
        }
        return t;
    }();
    const StampDateTime bahman11{1402, 11, 11, 0, 0, 0};
    // Without the Gregorian date given, the exact calendar's.
    EXPECT_EQ(ComposeStampText(dual, bahman11), u"11 بهمن 1402 31 ژانویه 2024 ");
    // A camera's 31 April is 1 May, as it was when it turned Jalali.
    EXPECT_EQ(ComposeStampText(dual, {1403, 2, 12, 0, 0, 0}, {}, GregorianDate{2024, 4, 31}),
              u"12 اردیبهشت 1403 1 مه 2024 ");
    // No Gregorian day (a month of 0): the Gregorian items and the weekday give only their space.
    StampTemplate weekday;
    AppendStampItem(weekday, ikWeekday);
    AppendStampItem(weekday, ikGMonthName);
    AppendStampItem(weekday, ikGYear);
    EXPECT_EQ(ComposeStampText(weekday, bahman11, {}, GregorianDate{2024, 0, 1}), u"   ");
    // Two-digit items pad, but a year below zero keeps its last two digits only.
    StampTemplate twoDigits;
    for (const auto kind : {ikYear2, ikMonth2, ikDay2}) {
        AppendStampItem(twoDigits, kind);
    }
    EXPECT_EQ(ComposeStampText(twoDigits, {1409, 3, 9, 0, 0, 0}), u"09 03 09 ");
    EXPECT_EQ(ComposeStampText(twoDigits, {1310, 12, 25, 0, 0, 0}), u"10 12 25 ");
}

// ICU's data (CLDR) as a second source: Pashto's weekdays, and the Gregorian months as Persian
// names them on their own (without the ezafe of "ژانویهٔ ۲۰۲۴"). ICU has no Afghan month names.
TEST(CalendarItems, WeekdayAndGregorianNamesAreCldrs) {
    const auto names = [](const char* locale, bool weekdays) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::DateFormatSymbols symbols(icu::Locale(locale), status);
        EXPECT_TRUE(U_SUCCESS(status)) << locale;
        int32_t count = 0;
        const icu::UnicodeString* list =
            weekdays ? symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT,
                                           icu::DateFormatSymbols::WIDE)
                     : symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE,
                                         icu::DateFormatSymbols::WIDE);
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < count; ++i) {
            out.emplace_back(list[i].getBuffer(), static_cast<size_t>(list[i].length()));
        }
        return out;
    };
    // ICU counts the week from an empty entry, then Sunday.
    const auto pashto = names("ps", true);
    ASSERT_EQ(pashto.size(), 8u);
    for (size_t day = 0; day < 7; ++day) {
        EXPECT_EQ(PashtoWeekdayNames[day], pashto[(day + 6) % 7 + 1]) << day;
        EXPECT_EQ(PersianWeekdayNames[day], names("fa", true)[(day + 6) % 7 + 1]) << day;
    }
    const auto gregorian = names("fa", false);
    ASSERT_EQ(gregorian.size(), 12u);
    for (size_t month = 0; month < 12; ++month) {
        EXPECT_EQ(GregorianMonthNames[month], gregorian[month]) << month;
    }
}

}  // namespace
}  // namespace stampora
