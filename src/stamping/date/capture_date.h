#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "calendar/stamp_text.h"
#include "stamping/date/exif_fields.h"
#include "stamping/date/file_times.h"
#include "stamping/result.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// Where a photo's stamp date came from.
enum class DateSource {
    DateTimeOriginal,
    DateTime,
    FileName,
    LastWriteTime,
    CreationTime,
    LastAccessTime,
    CurrentTime,
    TypedDate
};

std::string_view DateSourceName(DateSource source);

struct CaptureDate {
    StampDateTime Value;  // Jalali
    DateSource Source = DateSource::DateTimeOriginal;
    bool HasTime = true;  // a date from a name may come without a time of day
    // The same moment in the Gregorian calendar, in local time: what a photo's file times are set
    // to when they follow the stamp (midnight for a date without a time of day).
    StampDateTime Local;
};

// DateTimeOriginal, else DateTime, else (when asked for) the date in the photo's name, else the
// chosen fallback. An EXIF text whose month is not 1 to 12 (the blank form, zeros, a damaged
// text) counts as absent. A file time that cannot be read gives the clock. The clock shift moves
// dates from EXIF and from names before they turn Jalali; a date from a name that has no time of
// day moves by the shift's whole days only. A Jalali date in a name that the chosen calendar does
// not have (30 Esfand of a common year) counts as absent.
// The warning a date from a stand-in gives (a file time, the clock, the typed date): the photo
// is stamped with a date that may not be when it was taken. Nothing for EXIF and name dates.
std::optional<Warning> StandInDateWarning(DateSource source);

CaptureDate ResolveCaptureDate(const ExifFields& exif, const FileTimes& fileTimes,
                               const std::filesystem::path& photo, const StampSettings& settings);

}  // namespace stampora
