#include "stamping/date/name_date.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "calendar/jalali_date.h"
#include "system/utf8_path.h"

namespace stampora {

namespace {

// The names as their writers lay them out, before the extension. Between braces, Y, M, D, h, m
// and s stand for a digit of the year, month, day, hour, minute and second, # for any other
// digit, and anything else for itself; outside them every character stands for itself, in any
// letter case. What follows the form (a counter, "_HDR", " (1)") must not begin with a digit.
constexpr std::array<std::string_view, 9> NameForms = {
    "IMG_{YYYYMMDD}_{hhmmss}",                        // Android cameras
    "{YYYYMMDD}_{hhmmss}",                            // Samsung
    "PXL_{YYYYMMDD}_{hhmmss###}",                     // Pixel, with milliseconds
    "IMG-{YYYYMMDD}-WA{####}",                        // WhatsApp on a phone: the day alone
    "WhatsApp Image {YYYY-MM-DD} at {hh.mm.ss}",      // WhatsApp on a computer
    "photo_{YYYY-MM-DD}_{hh-mm-ss}",                  // Telegram Desktop
    "signal-{YYYY-MM-DD}-{hhmmss}",                   // Signal
    "Screenshot_{YYYYMMDD}-{hhmmss}",                 // Android screenshots
    "Screenshot_{YYYY-MM-DD}-{hh-mm-ss}",             // Android screenshots, older
};

struct Fields {
    int32_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    bool HasTime = false;
};

int32_t* FieldOf(Fields& fields, char placeholder) {
    switch (placeholder) {
        case 'Y': return &fields.Year;
        case 'M': return &fields.Month;
        case 'D': return &fields.Day;
        case 'h': fields.HasTime = true; return &fields.Hour;
        case 'm': return &fields.Minute;
        case 's': return &fields.Second;
    }
    return nullptr;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<Fields> Match(std::string_view form, std::string_view name) {
    Fields fields;
    size_t at = 0;
    bool placeholders = false;
    for (const char want : form) {
        if (want == '{' || want == '}') {
            placeholders = want == '{';
            continue;
        }
        if (at == name.size()) {
            return std::nullopt;
        }
        const char got = name[at++];
        int32_t* field = placeholders ? FieldOf(fields, want) : nullptr;
        if (field != nullptr || (placeholders && want == '#')) {
            if (!IsDigit(got)) {
                return std::nullopt;
            }
            if (field != nullptr) {
                *field = *field * 10 + (got - '0');
            }
        } else if (std::tolower(static_cast<unsigned char>(want)) !=
                   std::tolower(static_cast<unsigned char>(got))) {
            return std::nullopt;
        }
    }
    if (at < name.size() && IsDigit(name[at])) {
        return std::nullopt;  // the digits run on: not the form's number
    }
    return fields;
}

int32_t GregorianMonthLength(int32_t year, int32_t month) {
    static constexpr std::array<int32_t, 12> Lengths = {31, 28, 31, 30, 31, 30,
                                                        31, 31, 30, 31, 30, 31};
    return month == 2 && IsGregorianLeapYear(year) ? 29 : Lengths[static_cast<size_t>(month - 1)];
}

std::optional<NameDate> Checked(const Fields& f, int32_t latestYear) {
    const bool jalali = f.Year >= 1300 && f.Year <= 1499;
    if (!jalali && (f.Year < 1990 || f.Year > latestYear)) {
        return std::nullopt;
    }
    if (f.Month < 1 || f.Month > 12 || f.Day < 1 || f.Hour > 23 || f.Minute > 59 ||
        f.Second > 59) {
        return std::nullopt;
    }
    const int32_t monthLength =
        jalali ? (f.Month <= 6 ? 31 : 30) : GregorianMonthLength(f.Year, f.Month);
    if (f.Day > monthLength) {
        return std::nullopt;
    }
    return NameDate{{f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second}, jalali, f.HasTime};
}

}  // namespace

std::optional<NameDate> DateFromFileName(const std::filesystem::path& photo, int32_t latestYear) {
    const std::string name = Utf8Path(photo.stem());
    for (const std::string_view form : NameForms) {
        if (const auto fields = Match(form, name)) {
            return Checked(*fields, latestYear);
        }
    }
    return std::nullopt;
}

}  // namespace stampora
