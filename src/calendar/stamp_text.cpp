/*
 * Turns a stamp template and a Jalali date and time into the line of text to be stamped.
 * ComposeStampText settles the Gregorian date once, has DayOf check and normalise it, then walks
 * the items in order. AppendItem writes the Jalali and time fields itself and hands the Gregorian
 * ones and the weekday to AppendGregorianItem. When the time is not wanted, ShowsTime decides
 * beforehand which items drop out.
 */
#include "calendar/stamp_text.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "calendar/exact_calendar.h"

namespace stampora {

namespace {

// The Persian digits run in order from here to U+06F9, so adding a digit's value gives its
// character.
constexpr char16_t PersianZero = u'\u06F0';

void AppendNumber(std::u16string& out, int32_t value, const StampTextForm& form, size_t width = 1) {
    std::string digits = std::to_string(value);
    // The width is a minimum: 5 at width 2 gives 05, while 1402 stays whole. Negative numbers are
    // not padded, as zeros would land before the minus sign.
    if (value >= 0 && digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    for (const char c : digits) {
        // A minus sign is no digit and goes through unchanged even with Persian digits.
        const bool digit = c >= '0' && c <= '9';
        out.push_back(form.PersianDigits && digit ? static_cast<char16_t>(PersianZero + (c - '0'))
                                                  : static_cast<char16_t>(c));
    }
}

// A month's name from a table of twelve; nothing for a month outside 1 to 12.
void AppendMonthName(std::u16string& out, const std::array<std::u16string_view, 12>& names,
                     int32_t month) {
    if (month >= 1 && month <= 12) {
        out += names[static_cast<size_t>(month - 1)];
    }
}

// A Gregorian date as a stamp shows it, with its day of the week counted from Saturday.
struct GregorianDay {
    bool Known = false;  // a month outside 1 to 12 or a day outside 1 to 31 is no day
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    size_t FromSaturday = 0;
};

// A day past the month's end (31 April) counts on into the next month.
GregorianDay DayOf(const GregorianDate& date) {
    using namespace std::chrono;
    const year_month first{year{date.Year}, month{static_cast<unsigned>(date.Month)}};
    if (!first.ok() || date.Day < 1 || date.Day > 31) {
        return {};
    }
    const sys_days count = sys_days{first / 1} + days{date.Day - 1};
    const year_month_day normal{count};
    // Every field is taken from the normalised date, so the number, month name and weekday agree.
    // Saturday is 6 in c_encoding, and (6 + 1) % 7 gives 0, its index in the weekday names.
    return GregorianDay{true, static_cast<int32_t>(normal.year()),
                        static_cast<int32_t>(static_cast<unsigned>(normal.month())),
                        static_cast<int32_t>(static_cast<unsigned>(normal.day())),
                        // std::chrono counts from Sunday.
                        (weekday{count}.c_encoding() + 1) % 7};
}

// Jalali refers to the caller's date, so a Dates must not outlive it.
struct Dates {
    const StampDateTime& Jalali;
    GregorianDay Gregorian;
};

// Call only with a Known day: a default GregorianDay would be written as a Saturday in year 0.
void AppendGregorianItem(std::u16string& out, StampItemKind kind, const GregorianDay& g,
                         const StampTextForm& form) {
    switch (kind) {
        case ikWeekday: out += WeekdayNamesOf(form.MonthNames)[g.FromSaturday]; break;
        case ikGYear: AppendNumber(out, g.Year, form); break;
        case ikGMonth: AppendNumber(out, g.Month, form); break;
        case ikGDay: AppendNumber(out, g.Day, form); break;
        case ikGMonthName: AppendMonthName(out, GregorianMonthNames, g.Month); break;
        default: break;
    }
}

void AppendItem(std::u16string& out, StampItemKind kind, const std::u16string& text,
                const Dates& dates, const StampTextForm& form) {
    const StampDateTime& dateTime = dates.Jalali;
    // Applies to minutes and seconds only; the hour is never padded, so five past nine gives 9 and
    // 05.
    const size_t timeWidth = form.TwoDigitTime ? 2 : 1;
    switch (kind) {
        case ikText: out += text; break;
        case ikSecond: AppendNumber(out, dateTime.Second, form, timeWidth); break;
        case ikMinute: AppendNumber(out, dateTime.Minute, form, timeWidth); break;
        case ikHour: AppendNumber(out, dateTime.Hour, form); break;
        case ikDay: AppendNumber(out, dateTime.Day, form); break;
        case ikMonth: AppendNumber(out, dateTime.Month, form); break;
        case ikYear: AppendNumber(out, dateTime.Year, form); break;
        case ikMonthName:
            AppendMonthName(out, MonthNamesOf(form.MonthNames), dateTime.Month);
            break;
        // The remainder keeps the sign of the year, so 100 is added and the remainder taken again:
        // 1402 gives 02, and -3 gives 97.
        case ikYear2: AppendNumber(out, (dateTime.Year % 100 + 100) % 100, form, 2); break;
        case ikMonth2: AppendNumber(out, dateTime.Month, form, 2); break;
        case ikDay2: AppendNumber(out, dateTime.Day, form, 2); break;
        case ikFilmYear:
            out += u"\u200E\u2019";
            AppendNumber(out, (dateTime.Year % 100 + 100) % 100, form, 2);
            break;
        case ikWeekday:
        case ikGYear:
        case ikGMonth:
        case ikGDay:
        case ikGMonthName:
            if (dates.Gregorian.Known) {
                AppendGregorianItem(out, kind, dates.Gregorian, form);
            }
            break;
    }
}

bool IsTimeItem(StampItemKind kind) {
    return kind == ikHour || kind == ikMinute || kind == ikSecond;
}

// The kind of the nearest item that is not text, from index i on in the given direction.
std::optional<StampItemKind> NearestField(const StampTemplate& stampTemplate, int32_t count,
                                          int32_t i, int32_t step) {
    // A start at -1 or at count, as for a text at either end of the template, finds nothing.
    for (; i >= 0 && i < count; i += step) {
        const StampItemKind kind = stampTemplate.ItemKinds[static_cast<size_t>(i)];
        if (kind != ikText) {
            return kind;
        }
    }
    return std::nullopt;
}

// Whether the item shows the time of day: a time field, or a text between two of them.
bool ShowsTime(const StampTemplate& stampTemplate, int32_t count, int32_t i) {
    const StampItemKind kind = stampTemplate.ItemKinds[static_cast<size_t>(i)];
    if (kind != ikText) {
        return IsTimeItem(kind);
    }
    // Neighbouring texts are looked past, so several texts between hour and minute all count as
    // time. A text between day and hour, or at either end of the template, does not.
    const auto before = NearestField(stampTemplate, count, i - 1, -1);
    const auto after = NearestField(stampTemplate, count, i + 1, 1);
    return before && after && IsTimeItem(*before) && IsTimeItem(*after);
}

}  // namespace

std::u16string ComposeStampText(const StampTemplate& stampTemplate, const StampDateTime& dateTime,
                                const StampTextForm& form, std::optional<GregorianDate> gregorian) {
    if (!gregorian) {
        // A Jalali month outside 1 to 12 gives no date; the Gregorian items and the weekday then
        // write nothing, while the Jalali numbers are still written as they stand.
        gregorian = JalaliToGregorianExact(dateTime.Year, dateTime.Month, dateTime.Day);
    }
    const Dates dates{dateTime, gregorian ? DayOf(*gregorian) : GregorianDay{}};
    std::u16string result;
    // Keeps the indexes within the 32 entries; a count of zero or less gives an empty text.
    const int32_t count = std::min(stampTemplate.ItemCount, MaxStampItems);
    for (int32_t i = 0; i < count; ++i) {
        if (!form.WithTime && ShowsTime(stampTemplate, count, i)) {
            continue;
        }
        const auto index = static_cast<size_t>(i);
        AppendItem(result, stampTemplate.ItemKinds[index], stampTemplate.ItemTexts[index], dates,
                   form);
        // The space follows even an item that wrote nothing, and the last one too: hour 9, a colon
        // and minute 5 give "9 : 5 ". Items left out with the time add no space.
        result.push_back(u' ');
    }
    return result;
}

}  // namespace stampora
