/*
 * Pins the fixed-rule conversion with a table of dates around its turning points: the Jalali new
 * year, the change from 31-day to 30-day months, and the end of Esfand after common and leap
 * years. Separate tests cover months that give no date and the leap-year rule on which the day
 * counts rest.
 */
#include "calendar/jalali_date.h"

#include <gtest/gtest.h>

namespace stampora {
namespace {

struct ConversionCase {
    int32_t year, month, day;
    JalaliDate expected;
    const char* note;
};

TEST(GregorianToJalali, FollowsTheFixedRule) {
    // From day 80 on, d is dayOfYear - 79: 22 September 2015 is day 265, so d = 186 = 6 * 31, the
    // last day of month 6. Before day 80 the offset is added and counted from 1 Dey: 1 January
    // 2017 gives 1 + 11 = 12 Dey.
    const ConversionCase cases[] = {
        {2014, 1, 1, {1392, 10, 11}, "previous year common: offset 10"},
        {2015, 3, 20, {1393, 12, 29}, "dayOfYear 79, Esfand of 29 days"},
        {2015, 3, 21, {1394, 1, 1}, "dayOfYear 80"},
        {2015, 9, 22, {1394, 6, 31}, "d = 186"},
        {2015, 9, 23, {1394, 7, 1}, "d = 187"},
        {2015, 12, 31, {1394, 10, 10}, "common year"},
        {2016, 2, 29, {1394, 12, 10}, "leap-year table"},
        {2016, 3, 19, {1394, 12, 29}, "dayOfYear 79 in a leap year"},
        {2016, 3, 20, {1395, 1, 1}, "dayOfYear 80 in a leap year"},
        {2016, 9, 21, {1395, 6, 31}, ""},
        {2016, 9, 22, {1395, 7, 1}, ""},
        {2016, 12, 31, {1395, 10, 11}, "leap year, dayOfYear 366"},
        {2017, 1, 1, {1395, 10, 12}, "previous year leap: offset 11"},
        {2017, 3, 20, {1395, 12, 30}, "Esfand of 30 days"},
        {2017, 3, 21, {1396, 1, 1}, ""},
        {2100, 3, 20, {1478, 12, 29}, "2100 is a common year"},
        {2100, 3, 21, {1479, 1, 1}, ""},
        {2015, 3, 20, {1393, 12, 29}, "common year after a common year"},
        {2013, 3, 20, {1391, 12, 30}, "year after a leap year"},
        {2012, 3, 20, {1391, 1, 1}, "leap year"},
        {1900, 3, 20, {1278, 12, 29}, "1900 and 1899 are common: Esfand 29"},
        {1900, 3, 21, {1279, 1, 1}, ""},
        {2000, 3, 20, {1379, 1, 1}, "2000 is a leap year"},
        {2015, 4, 31, {1394, 2, 11}, "31 April converts like 1 May"},
        {2015, 5, 1, {1394, 2, 11}, ""},
        {2015, 5, 0, {1394, 2, 10}, "day 0 is the last day of the month before"},
        {-5, 6, 1, {-626, 3, 11}, "negative years pass through the arithmetic"},
    };
    for (const auto& c : cases) {
        const auto result = GregorianToJalali(c.year, c.month, c.day);
        // Stops the test here, since the next lines dereference the result.
        ASSERT_TRUE(result.has_value()) << c.note;
        EXPECT_EQ(*result, c.expected)
            << c.year << "-" << c.month << "-" << c.day << " (" << c.note << ") gave "
            << result->Year << "/" << result->Month << "/" << result->Day;
    }
}

TEST(GregorianToJalali, MonthOutsideTheTablesGivesNoDate) {
    // 0 and 13 lie just outside the valid months. Only the month is refused: a day outside its
    // month converts, as the table above shows.
    for (const int32_t month : {0, 13, -1, 99}) {
        EXPECT_FALSE(GregorianToJalali(2015, month, 1).has_value()) << "month " << month;
    }
}

TEST(IsGregorianLeapYear, CenturiesAreCommonUnlessDivisibleBy400) {
    EXPECT_FALSE(IsGregorianLeapYear(1900));
    EXPECT_FALSE(IsGregorianLeapYear(2100));
    EXPECT_TRUE(IsGregorianLeapYear(2000));
    EXPECT_TRUE(IsGregorianLeapYear(2016));
    EXPECT_FALSE(IsGregorianLeapYear(2015));
    // The sign plays no part: -4 is divisible by 4 and not by 100.
    EXPECT_TRUE(IsGregorianLeapYear(-4));
}

}  // namespace
}  // namespace stampora
