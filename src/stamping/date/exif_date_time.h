#pragma once

#include <string_view>

#include "calendar/stamp_date_time.h"

namespace stampora {

// Reads "YYYY:MM:DD HH:MM:SS" at fixed positions. Each field is read like C's atol on its own
// characters; separators are not checked, a field past the end of a short text gives 0.
StampDateTime ParseExifDateTime(std::string_view text);

}  // namespace stampora
