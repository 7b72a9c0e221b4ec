/*
 * Turns a template and the six numbers of a date and time into the one UTF-16 line of a stamp.
 * ComposeStampText walks the items in order, asks ShowsTime which ones to drop when there is no
 * time of day, and hands the rest to AppendItem, which picks the field and leaves the digits to
 * AppendNumber. They all append to the same string, so the order of the template is the order of
 * the text.
 */
#include "calendar/stamp_text.h"

#include <algorithm>
#include <optional>
#include <string>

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

namespace {

// The ten Persian digits follow one another from here, so 7 becomes U+06F0 + 7 = U+06F7.
constexpr char16_t PersianZero = u'\u06F0';

void AppendNumber(std::u16string& out, int32_t value, const StampTextForm& form,
                  size_t width = 1) {
    std::string digits = std::to_string(value);
    // With width 2, 6 becomes "06". A negative value is not padded, as the zeros would land before
    // its minus sign.
    if (value >= 0 && digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    for (const char c : digits) {
        const bool digit = c >= '0' && c <= '9';
        out.push_back(form.PersianDigits && digit ? static_cast<char16_t>(PersianZero + (c - '0'))
                                                  : static_cast<char16_t>(c));
    }
}

void AppendItem(std::u16string& out, StampItemKind kind, const std::u16string& text,
                const StampDateTime& dateTime, const StampTextForm& form) {
    // Only minutes and seconds take this width: 9:05 gives "5" or "05" for the minute, but "9" for
    // the hour either way.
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
            // The names are indexed by Month - 1, so a month such as 0 or 13 must not reach the
            // lookup.
            if (dateTime.Month >= 1 && dateTime.Month <= 12) {
                out += JalaliMonthNames[static_cast<size_t>(dateTime.Month - 1)];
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
    // ShowsTime may start this at -1 or at count, past either end; the loop then does not run and
    // there is no field.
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
    const auto before = NearestField(stampTemplate, count, i - 1, -1);
    const auto after = NearestField(stampTemplate, count, i + 1, 1);
    // In minute, ":", hour the colon goes with the time. A text between year and minute has a date
    // field on one side and stays, as does a text at either end of the template.
    return before && after && IsTimeItem(*before) && IsTimeItem(*after);
}

}  // namespace

std::u16string ComposeStampText(const StampTemplate& stampTemplate, const StampDateTime& dateTime,
                                const StampTextForm& form) {
    std::u16string result;
    // The arrays hold MaxStampItems entries, so a larger count is cut to 32 before anything is
    // indexed.
    const int32_t count = std::min(stampTemplate.ItemCount, MaxStampItems);
    for (int32_t i = 0; i < count; ++i) {
        if (!form.WithTime && ShowsTime(stampTemplate, count, i)) {
            continue;
        }
        const auto index = static_cast<size_t>(i);
        AppendItem(result, stampTemplate.ItemKinds[index], stampTemplate.ItemTexts[index],
                   dateTime, form);
        result.push_back(u' ');
    }
    return result;
}

}  // namespace stampora
