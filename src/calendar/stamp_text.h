#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/stamp_date_time.h"
#include "calendar/stamp_template.h"

namespace stampora {

// Indexed by month - 1, written with the Persian yeh (U+06CC).
extern const std::array<std::u16string_view, 12> JalaliMonthNames;

// Each item's text followed by one space, the last item included; numbers in plain
// ASCII decimal. A month name outside 1 to 12 contributes only its space.
std::u16string ComposeStampText(const StampTemplate& stampTemplate, const StampDateTime& dateTime);

}  // namespace stampora
