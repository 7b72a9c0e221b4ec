/*
 * Picks six numbers out of an EXIF date-time text by position alone, leaving it to the caller to
 * judge whether they make a date.
 */
#include "stamping/date/exif_date_time.h"

namespace stampora {

namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atol on the characters [first, first + length) of the text, as far as they exist.
int32_t ReadField(std::string_view text, size_t first, size_t length) {
    // substr throws when the start lies past the end, so a short text must be caught first.
    if (first >= text.size()) {
        return 0;
    }
    const std::string_view field = text.substr(first, length);
    size_t i = 0;
    while (i < field.size() && IsCSpace(field[i])) {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    // The longest field has four characters, so the value stays within 9999 and cannot overflow.
    int32_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

StampDateTime ParseExifDateTime(std::string_view text) {
    return {ReadField(text, 0, 4),  ReadField(text, 5, 2),  ReadField(text, 8, 2),
            ReadField(text, 11, 2), ReadField(text, 14, 2), ReadField(text, 17, 2)};
}

}  // namespace stampora
