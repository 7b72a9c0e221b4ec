#pragma once

#include <QString>

#include "stamping/capture_date.h"
#include "stamping/result.h"

namespace stampora {

// The sentence a user of the windows reads, in Persian, about a failure or a warning. A path or
// the system's own words stand apart in it, left to right.
QString PersianText(const Error& error);
QString PersianText(const Warning& warning);

// Where a photo's date came from: its EXIF, its name, or which stand-in.
QString PersianDateSource(DateSource source);

}  // namespace stampora
