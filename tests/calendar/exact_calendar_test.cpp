/*
 * Two ICU calendars are moved through the same instants, one day at a time from 1900 to 2100: the
 * Gregorian one supplies the input for GregorianToJalaliExact, and the Persian one the date it
 * must equal. A second test pins a day on which the exact conversion and the fixed rule of
 * GregorianToJalali part.
 */
#include "calendar/exact_calendar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <memory>

namespace stampora {
namespace {

constexpr double MillisecondsPerDay = 86400000.0;

// ICU's Persian calendar, in UTC so that each instant falls on one calendar day.
std::unique_ptr<icu::Calendar> CreateCalendar(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    // createInstance takes ownership of the zone it is given, while getGMT returns a shared one,
    // hence the clone.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale(locale), status));
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return calendar;
}

TEST(GregorianToJalaliExact, EqualsIcuPersianCalendarOnEveryDayFrom1900To2100) {
    auto persian = CreateCalendar("fa_IR@calendar=persian");
    auto gregorian = CreateCalendar("en_US@calendar=gregorian");
    UErrorCode status = U_ZERO_ERROR;
    // Starting at noon keeps each step of 24 hours well away from midnight.
    gregorian->set(1900, UCAL_JANUARY, 1, 12, 0, 0);
    double instant = gregorian->getTime(status);
    int mismatches = 0;
    int days = 0;
    for (;; instant += MillisecondsPerDay, ++days) {
        gregorian->setTime(instant, status);
        persian->setTime(instant, status);
        const int32_t year = gregorian->get(UCAL_YEAR, status);
        if (year > 2100) {
            break;
        }
        const int32_t month = gregorian->get(UCAL_MONTH, status) + 1;
        const int32_t day = gregorian->get(UCAL_DATE, status);
        const JalaliDate expected{persian->get(UCAL_EXTENDED_YEAR, status),
                                  persian->get(UCAL_MONTH, status) + 1,
                                  persian->get(UCAL_DATE, status)};
        // ICU calls do nothing once status holds a failure, so this one check covers all the calls
        // above.
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        const auto exact = GregorianToJalaliExact(year, month, day);
        ASSERT_TRUE(exact.has_value());
        // Only a mismatch raises the count, and only the first five are printed.
        if (*exact != expected && ++mismatches <= 5) {
            ADD_FAILURE() << year << "-" << month << "-" << day << ": ICU " << expected.Year << "/"
                          << expected.Month << "/" << expected.Day << ", exact " << exact->Year
                          << "/" << exact->Month << "/" << exact->Day;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // 201 years of 365 days are 73365, and 49 leap days make 73414.
    EXPECT_EQ(days, 73414);  // every day of 1900 to 2100
}

TEST(GregorianToJalaliExact, NewYearOf1408FallsOn20March2029) {
    EXPECT_EQ(GregorianToJalaliExact(2029, 3, 20), (JalaliDate{1408, 1, 1}));
    // 20 March 2029 is day 79, one short of the fixed rule's new year on day 80.
    EXPECT_EQ(GregorianToJalali(2029, 3, 20), (JalaliDate{1407, 12, 30}));
    EXPECT_FALSE(GregorianToJalaliExact(2029, 13, 1).has_value());
}

}  // namespace
}  // namespace stampora
