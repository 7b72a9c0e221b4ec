/*
 * Chooses the date to stamp on a photo and records where it came from. ResolveCaptureDate tries
 * the two EXIF texts in turn and, when neither yields a date, leaves the choice to the settings'
 * fallback. Dates from EXIF, file times and the clock are Gregorian and all pass through
 * ToStampDateTime, which makes them Jalali; a typed date is returned as it stands.
 */
#include "stamping/capture_date.h"

#include <optional>

#include "calendar/exact_calendar.h"
#include "calendar/jalali_date.h"
#include "stamping/exif_date_time.h"
#include "stamping/file_times.h"

namespace stampora {

std::string_view DateSourceName(DateSource source) {
    switch (source) {
        case DateSource::DateTimeOriginal: return "DateTimeOriginal";
        case DateSource::DateTime: return "DateTime";
        case DateSource::LastWriteTime: return "modified";
        case DateSource::CreationTime: return "created";
        case DateSource::LastAccessTime: return "accessed";
        case DateSource::CurrentTime: return "now";
        case DateSource::TypedDate: return "typed";
    }
    return "unknown";
}

namespace {

// The same type holds the Gregorian date going in and the Jalali date coming out, so the compiler
// would not notice a date converted twice. The time of day is copied over unchanged.
std::optional<StampDateTime> ToStampDateTime(const StampDateTime& g, CalendarChoice calendar) {
    const auto jalali = calendar == CalendarChoice::Exact
                            ? GregorianToJalaliExact(g.Year, g.Month, g.Day)
                            : GregorianToJalali(g.Year, g.Month, g.Day);
    if (!jalali) {
        return std::nullopt;
    }
    return StampDateTime{jalali->Year, jalali->Month, jalali->Day, g.Hour, g.Minute, g.Second};
}

std::optional<CaptureDate> FromExifText(const std::optional<std::string>& text, DateSource source,
                                        CalendarChoice calendar) {
    if (!text) {
        return std::nullopt;
    }
    // The parser's result is not tested on its own: a text that holds no usable date is recognised
    // by the conversion giving nothing.
    const auto value = ToStampDateTime(ParseExifDateTime(*text), calendar);
    if (!value) {
        return std::nullopt;
    }
    return CaptureDate{*value, source};
}

CaptureDate FromClock(CalendarChoice calendar) {
    // The clock always gives a month of 1 to 12.
    return {ToStampDateTime(LocalNow(), calendar).value(), DateSource::CurrentTime};
}

CaptureDate FromFileTime(const std::optional<int64_t>& utcSeconds, DateSource name,
                         CalendarChoice calendar) {
    // Nothing here means either that the file time is missing or that it has no local form. Both
    // give the clock, labelled CurrentTime and not with the name passed in, so the source tells
    // what was really used.
    const auto local = utcSeconds ? ToLocalTime(*utcSeconds) : std::nullopt;
    if (!local) {
        return FromClock(calendar);
    }
    return {ToStampDateTime(*local, calendar).value(), name};
}

CaptureDate FromFallback(const FileTimes& fileTimes, const StampSettings& settings) {
    const auto calendar = settings.Calendar;
    switch (settings.Fallback) {
        case FallbackSource::LastWriteTime:
            return FromFileTime(fileTimes.LastWrite, DateSource::LastWriteTime, calendar);
        case FallbackSource::CreationTime:
            return FromFileTime(fileTimes.Creation, DateSource::CreationTime, calendar);
        case FallbackSource::LastAccessTime:
            return FromFileTime(fileTimes.LastAccess, DateSource::LastAccessTime, calendar);
        case FallbackSource::CurrentTime: return FromClock(calendar);
        case FallbackSource::TypedDate: break;
    }
    // No conversion and no use of the calendar choice: the typed date has to be in the stamp's own
    // calendar already.
    return {settings.TypedDate, DateSource::TypedDate};
}

}  // namespace

CaptureDate ResolveCaptureDate(const ExifFields& exif, const FileTimes& fileTimes,
                               const StampSettings& settings) {
    if (auto original =
            FromExifText(exif.DateTimeOriginal, DateSource::DateTimeOriginal, settings.Calendar)) {
        return *original;
    }
    if (auto dateTime = FromExifText(exif.DateTime, DateSource::DateTime, settings.Calendar)) {
        return *dateTime;
    }
    return FromFallback(fileTimes, settings);
}

}  // namespace stampora
