#include "calendar/stamp_text.h"

#include <algorithm>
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

void AppendNumber(std::u16string& out, int32_t value) {
    for (const char c : std::to_string(value)) {
        out.push_back(static_cast<char16_t>(c));
    }
}

void AppendItem(std::u16string& out, StampItemKind kind, const std::u16string& text,
                const StampDateTime& dateTime) {
    switch (kind) {
        case ikText: out += text; break;
        case ikSecond: AppendNumber(out, dateTime.Second); break;
        case ikMinute: AppendNumber(out, dateTime.Minute); break;
        case ikHour: AppendNumber(out, dateTime.Hour); break;
        case ikDay: AppendNumber(out, dateTime.Day); break;
        case ikMonth: AppendNumber(out, dateTime.Month); break;
        case ikYear: AppendNumber(out, dateTime.Year); break;
        case ikMonthName:
            if (dateTime.Month >= 1 && dateTime.Month <= 12) {
                out += JalaliMonthNames[static_cast<size_t>(dateTime.Month - 1)];
            }
            break;
    }
}

}  // namespace

std::u16string ComposeStampText(const StampTemplate& stampTemplate, const StampDateTime& dateTime) {
    std::u16string result;
    const int32_t count = std::min(stampTemplate.ItemCount, MaxStampItems);
    for (int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<size_t>(i);
        AppendItem(result, stampTemplate.ItemKinds[index], stampTemplate.ItemTexts[index],
                   dateTime);
        result.push_back(u' ');
    }
    return result;
}

}  // namespace stampora
