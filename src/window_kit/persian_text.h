#pragma once

#include <QString>

#include <cstdint>

#include "stamping/date/capture_date.h"
#include "stamping/result.h"

namespace stampora {

// The sentence a user of the windows reads, in Persian, about a failure or a warning. A path stands
// apart in it, left to right; the system's own English words are left out (they are the error's
// and the warning's Detail, for a tooltip). For a failure shared by many photos, a file's path
// gives way to its folder's.
enum class PathInReason { File, Folder };
QString PersianText(const Error& error, PathInReason path = PathInReason::File);
QString PersianText(const Warning& warning);

// A count in Persian digits, as every window shows its numbers.
QString PersianNumber(int64_t value);

// Where a photo's date came from: its EXIF, its name, or which stand-in.
QString PersianDateSource(DateSource source);

}  // namespace stampora
