/*
 * Settles which date a photo is stamped with and gives it in both calendars, together with its
 * source. ResolveCaptureDate tries the sources in turn: EXIF and name dates come back empty when
 * unusable, which passes control to the next, while the fallback has no empty answer. Except for a
 * typed date or an unshifted Jalali name, a candidate goes through FromGregorian, where any clock
 * shift is applied before the conversion to Jalali. Each conversion uses the calendar chosen in
 * the settings.
 */
#include "stamping/date/capture_date.h"

#include <optional>

#include "calendar/clock_shift.h"
#include "calendar/exact_calendar.h"
#include "calendar/jalali_date.h"
#include "stamping/date/exif_date_time.h"
#include "stamping/date/file_times.h"
#include "stamping/date/name_date.h"

namespace stampora {

std::string_view DateSourceName(DateSource source) {
    switch (source) {
        case DateSource::DateTimeOriginal: return "DateTimeOriginal";
        case DateSource::DateTime: return "DateTime";
        case DateSource::FileName: return "FileName";
        case DateSource::LastWriteTime: return "modified";
        case DateSource::CreationTime: return "created";
        case DateSource::LastAccessTime: return "accessed";
        case DateSource::CurrentTime: return "now";
        case DateSource::TypedDate: return "typed";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "unknown";
}

// The switch has no default, so a compiler that checks enum switches can point out a DateSource
// added later and not handled here.
std::optional<Warning> StandInDateWarning(DateSource source) {
    const auto warning = [](WarningKind kind) { return Warning{.Kind = kind}; };
    switch (source) {
        case DateSource::DateTimeOriginal:
        case DateSource::DateTime:
        case DateSource::FileName: return std::nullopt;
        case DateSource::LastWriteTime: return warning(WarningKind::DateFromModifiedTime);
        case DateSource::CreationTime: return warning(WarningKind::DateFromCreationTime);
        case DateSource::LastAccessTime: return warning(WarningKind::DateFromAccessTime);
        case DateSource::CurrentTime: return warning(WarningKind::DateFromClock);
        case DateSource::TypedDate: return warning(WarningKind::DateFromTypedDate);
    }
    return std::nullopt;
}

namespace {

// Dividing a shift by this and multiplying back drops the part short of a whole day: 1500 minutes
// become 1440, and -90 become 0, because integer division rounds toward zero.
constexpr int64_t MinutesADay = 24 * 60;

std::optional<StampDateTime> ToJalali(const StampDateTime& g, CalendarChoice calendar) {
    const auto jalali = calendar == CalendarChoice::Exact
                            ? GregorianToJalaliExact(g.Year, g.Month, g.Day)
                            : GregorianToJalali(g.Year, g.Month, g.Day);
    if (!jalali) {
        return std::nullopt;
    }
    return StampDateTime{jalali->Year, jalali->Month, jalali->Day, g.Hour, g.Minute, g.Second};
}

std::optional<StampDateTime> ToGregorian(const StampDateTime& j, CalendarChoice calendar) {
    const auto gregorian = calendar == CalendarChoice::Exact
                               ? JalaliToGregorianExact(j.Year, j.Month, j.Day)
                               : JalaliToGregorian(j.Year, j.Month, j.Day);
    if (!gregorian) {
        return std::nullopt;
    }
    return StampDateTime{gregorian->Year, gregorian->Month, gregorian->Day,
                         j.Hour,          j.Minute,         j.Second};
}

// A Gregorian date and time, moved by the clock shift, as a capture date.
std::optional<CaptureDate> FromGregorian(const StampDateTime& g, DateSource source,
                                         const StampSettings& settings, int64_t shift = 0,
                                         bool hasTime = true) {
    // ParseExifDateTime gives month 0 for a blank or short text; turning it away here, before
    // shifting and converting, lets the next source be tried.
    if (g.Month < 1 || g.Month > 12) {
        return std::nullopt;
    }
    const StampDateTime local = shift == 0 ? g : ShiftGregorian(g, shift);
    const auto value = ToJalali(local, settings.Calendar);
    if (!value) {
        return std::nullopt;
    }
    return CaptureDate{*value, source, hasTime, local};
}

std::optional<CaptureDate> FromExifText(const std::optional<std::string>& text, DateSource source,
                                        const StampSettings& settings) {
    if (!text) {
        return std::nullopt;
    }
    return FromGregorian(ParseExifDateTime(*text), source, settings, settings.ClockShiftMinutes);
}

std::optional<CaptureDate> FromName(const std::filesystem::path& photo,
                                    const StampSettings& settings) {
    // Next year is still allowed: with the clock in 2024, a Gregorian name of 2025 passes and one
    // of 2026 does not.
    const int32_t latestYear = LocalNow().Year + 1;
    const auto named = DateFromFileName(photo, latestYear);
    if (!named) {
        return std::nullopt;
    }
    // A day without a time moves by whole days only: there is no hour to put right.
    const int64_t shift = named->HasTime
                              ? settings.ClockShiftMinutes
                              : settings.ClockShiftMinutes / MinutesADay * MinutesADay;
    if (!named->Jalali) {
        return FromGregorian(named->Value, DateSource::FileName, settings, shift,
                             named->HasTime);
    }
    // A day the chosen calendar does not have (30 Esfand of a common year) is no date, as 29
    // February of a common year is none.
    const auto gregorian = ToGregorian(named->Value, settings.Calendar);
    // The check in DateFromFileName lets day 30 through for month 12 of any Jalali year it
    // accepts, so the leap year is tested here: a day that does not come back the same from the
    // round trip is refused. The time of day passes through both conversions unchanged and cannot
    // cause a mismatch.
    if (!gregorian || ToJalali(*gregorian, settings.Calendar) != named->Value) {
        return std::nullopt;
    }
    // The shift works on Gregorian dates, so a shifted day has to be converted to Jalali again; an
    // unshifted one keeps the value read from the name.
    if (shift != 0) {
        return FromGregorian(*gregorian, DateSource::FileName, settings, shift, named->HasTime);
    }
    return CaptureDate{named->Value, DateSource::FileName, named->HasTime, *gregorian};
}

CaptureDate FromClock(const StampSettings& settings) {
    // The clock always gives a month of 1 to 12.
    return FromGregorian(LocalNow(), DateSource::CurrentTime, settings).value();
}

// When the moment is missing or cannot be turned into local time, the source becomes CurrentTime
// instead of `name`, so StandInDateWarning speaks of the clock and not of a file time that was
// never used.
CaptureDate FromFileTime(const std::optional<FileMoment>& moment, DateSource name,
                         const StampSettings& settings) {
    const auto local = moment ? ToLocalTime(moment->Seconds) : std::nullopt;
    if (!local) {
        return FromClock(settings);
    }
    return FromGregorian(*local, name, settings).value();
}

CaptureDate FromFallback(const FileTimes& fileTimes, const StampSettings& settings) {
    switch (settings.Fallback) {
        case FallbackSource::LastWriteTime:
            return FromFileTime(fileTimes.LastWrite, DateSource::LastWriteTime, settings);
        case FallbackSource::CreationTime:
            return FromFileTime(fileTimes.Creation, DateSource::CreationTime, settings);
        case FallbackSource::LastAccessTime:
            return FromFileTime(fileTimes.LastAccess, DateSource::LastAccessTime, settings);
        case FallbackSource::CurrentTime: return FromClock(settings);
        // Handled after the switch, so that the function also returns for a value outside the
        // enumerators.
        case FallbackSource::TypedDate: break;
    }
    const auto local = ToGregorian(settings.TypedDate, settings.Calendar);
    // The typed date is already Jalali and is stamped as entered; only Local depends on the
    // conversion.
    return {settings.TypedDate, DateSource::TypedDate, true, local.value_or(StampDateTime{})};
}

}  // namespace

CaptureDate ResolveCaptureDate(const ExifFields& exif, const FileTimes& fileTimes,
                               const std::filesystem::path& photo, const StampSettings& settings) {
    // Having the tag is not enough: a text with a bad month, or a date the chosen calendar cannot
    // convert, leaves the optional empty and DateTime is tried.
    if (auto original = FromExifText(exif.DateTimeOriginal, DateSource::DateTimeOriginal, settings)) {
        return *original;
    }
    if (auto dateTime = FromExifText(exif.DateTime, DateSource::DateTime, settings)) {
        return *dateTime;
    }
    if (settings.DateFromName) {
        if (auto named = FromName(photo, settings)) {
            return *named;
        }
    }
    return FromFallback(fileTimes, settings);
}

}  // namespace stampora
