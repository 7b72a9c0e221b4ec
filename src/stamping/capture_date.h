#pragma once

#include <string_view>

#include "calendar/stamp_text.h"
#include "stamping/exif_fields.h"
#include "stamping/file_times.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// Where a photo's stamp date came from.
enum class DateSource {
    DateTimeOriginal,
    DateTime,
    LastWriteTime,
    CreationTime,
    LastAccessTime,
    CurrentTime,
    TypedDate
};

std::string_view DateSourceName(DateSource source);

struct CaptureDate {
    StampDateTime Value;
    DateSource Source = DateSource::DateTimeOriginal;
};

// DateTimeOriginal, else DateTime, else the chosen fallback. An EXIF text whose month is not
// 1 to 12 (the blank form, zeros, a damaged text) counts as absent. A file time that cannot
// be read gives the clock.
CaptureDate ResolveCaptureDate(const ExifFields& exif, const FileTimes& fileTimes,
                               const StampSettings& settings);

}  // namespace stampora
