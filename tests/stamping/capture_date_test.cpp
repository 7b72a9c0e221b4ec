#include "stamping/date/capture_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "calendar/jalali_date.h"
#include "stamping/codec/decoded_photo.h"
#include "stamping/codec/jpeg_decoder.h"
#include "stamping/date/exif_fields.h"
#include "stamping/date/file_times.h"
#include "support/test_support.h"

namespace stampora {
namespace {

using testing::SharedPhoto;
using testing::SharedPhotosFolder;

StampSettings WithFallback(FallbackSource fallback) {
    StampSettings settings;
    settings.Fallback = fallback;
    return settings;
}

// Sets TZ for one test and puts the old value back.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST(ResolveCaptureDate, PrefersDateTimeOriginalThenDateTimeThenTheFallback) {
    const StampSettings typed = [] {
        StampSettings s = WithFallback(FallbackSource::TypedDate);
        s.TypedDate = {1393, 12, 31, 10, 5};
        return s;
    }();
    struct Case {
        ExifFields exif;
        StampDateTime expected;
        DateSource source;
    };
    const Case cases[] = {
        {{"2015:03:21 10:20:30", "2000:01:01 00:00:00"},
         {1394, 1, 1, 10, 20, 30},
         DateSource::DateTimeOriginal},
        {{"2015:03:20 23:59:59", std::nullopt},
         {1393, 12, 29, 23, 59, 59},
         DateSource::DateTimeOriginal},
        {{std::nullopt, "2015:03:21 10:20:30"}, {1394, 1, 1, 10, 20, 30}, DateSource::DateTime},
        // A month outside 1 to 12 counts as absent.
        {{"    :  :     :  :  ", "2015:03:21 10:20:30"},
         {1394, 1, 1, 10, 20, 30},
         DateSource::DateTime},
        {{"0000:00:00 00:00:00", "2014:13:01 00:00:00"},
         {1393, 12, 31, 10, 5, 0},
         DateSource::TypedDate},
        // A present text is used however its other fields read.
        {{"2015:03:21 99:77:-5", std::nullopt},
         {1394, 1, 1, 99, 77, -5},
         DateSource::DateTimeOriginal},
        {{std::nullopt, std::nullopt}, {1393, 12, 31, 10, 5, 0}, DateSource::TypedDate},
    };
    for (const auto& c : cases) {
        const auto date = ResolveCaptureDate(c.exif, {}, {}, typed);
        EXPECT_EQ(date.Value, c.expected) << c.exif.DateTimeOriginal.value_or("(none)");
        EXPECT_EQ(date.Source, c.source) << c.exif.DateTimeOriginal.value_or("(none)");
    }
}

TEST(ResolveCaptureDate, FileTimesTurnLocalWithTheRulesOfThatDate) {
    TimeZone zone("<+0330>-3:30");  // UTC+03:30, no daylight saving
    std::tm utc{};
    utc.tm_year = 2015 - 1900;
    utc.tm_mon = 2;
    utc.tm_mday = 20;
    utc.tm_hour = 21;
    const int64_t lastWrite = timegm(&utc);
    const FileTimes times{FileMoment{lastWrite}, FileMoment{lastWrite + 86400},
                          FileMoment{lastWrite - 86400}};

    struct Case {
        FallbackSource fallback;
        StampDateTime expected;
        DateSource source;
    };
    const Case cases[] = {
        {FallbackSource::LastWriteTime, {1394, 1, 1, 0, 30, 0}, DateSource::LastWriteTime},
        {FallbackSource::CreationTime, {1394, 1, 2, 0, 30, 0}, DateSource::CreationTime},
        {FallbackSource::LastAccessTime, {1393, 12, 29, 0, 30, 0}, DateSource::LastAccessTime},
    };
    for (const auto& c : cases) {
        const auto date = ResolveCaptureDate({}, times, {}, WithFallback(c.fallback));
        EXPECT_EQ(date.Value, c.expected) << DateSourceName(c.source);
        EXPECT_EQ(date.Source, c.source);
    }
}

TEST(ResolveCaptureDate, DaylightSavingOfTheFileDateApplies) {
    TimeZone zone("Europe/Berlin");
    // 2015-07-01 10:00 UTC is 12:00 in Berlin's summer, 2015-01-01 10:00 UTC is 11:00.
    const FileTimes summer{FileMoment{1435744800}, {}, {}};
    const FileTimes winter{FileMoment{1420106400}, {}, {}};
    EXPECT_EQ(ResolveCaptureDate({}, summer, {}, {}).Value.Hour, 12);
    EXPECT_EQ(ResolveCaptureDate({}, winter, {}, {}).Value.Hour, 11);
}

TEST(ResolveCaptureDate, AnUnreadableFileTimeGivesTheClock) {
    const auto date =
        ResolveCaptureDate({}, FileTimes{}, {}, WithFallback(FallbackSource::CreationTime));
    EXPECT_EQ(date.Source, DateSource::CurrentTime);
    const auto now = LocalNow();
    EXPECT_EQ(date.Value.Hour, now.Hour);
}

TEST(ResolveCaptureDate, TheExactCalendarCanBeChosen) {
    StampSettings exact;
    exact.Calendar = CalendarChoice::Exact;
    const ExifFields exif{"2029:03:20 08:00:00", std::nullopt};
    EXPECT_EQ(ResolveCaptureDate(exif, {}, {}, exact).Value, (StampDateTime{1408, 1, 1, 8, 0, 0}));
    EXPECT_EQ(ResolveCaptureDate(exif, {}, {}, {}).Value, (StampDateTime{1407, 12, 30, 8, 0, 0}));
}

StampSettings WithShift(int64_t minutes, CalendarChoice calendar) {
    StampSettings settings;
    settings.ClockShiftMinutes = minutes;
    settings.Calendar = calendar;
    settings.DateFromName = true;
    settings.Fallback = FallbackSource::TypedDate;
    settings.TypedDate = {1400, 1, 1, 0, 0, 0};
    return settings;
}

// A Jalali day at the time of day of a Gregorian moment.
StampDateTime At(const JalaliDate& day, const StampDateTime& moment) {
    return {day.Year, day.Month, day.Day, moment.Hour, moment.Minute, moment.Second};
}

std::string CalendarName(CalendarChoice calendar) {
    return calendar == CalendarChoice::Exact ? "exact" : "rule";
}

// The camera's time is moved in the Gregorian calendar and only then turned Jalali: in 2029 the
// two calendars start the year a day apart (the exact calendar on 20 March, the fixed rule on
// 21 March), so a shift onto 20 March lands on either side of Nowruz.
TEST(ResolveCaptureDate, TheClockShiftMovesTheCameraTimeBeforeItTurnsJalali) {
    struct Case {
        const char* dateTimeOriginal;
        int64_t shift;
        StampDateTime local;  // the shifted Gregorian moment
        JalaliDate rule;
        JalaliDate exact;
    };
    const Case cases[] = {
        // Across midnight, into the next month.
        {"2024:01:31 23:30:00", 60, {2024, 2, 1, 0, 30, 0}, {1402, 11, 12}, {1402, 11, 12}},
        // Past a leap day, and past the end of a common February.
        {"2024:02:29 22:00:00", 180, {2024, 3, 1, 1, 0, 0}, {1402, 12, 11}, {1402, 12, 11}},
        {"2023:02:28 23:00:00", 60, {2023, 3, 1, 0, 0, 0}, {1401, 12, 10}, {1401, 12, 10}},
        // Back into the year before, by half an hour and by a day and half an hour.
        {"2025:01:01 00:10:00", -30, {2024, 12, 31, 23, 40, 0}, {1403, 10, 11}, {1403, 10, 11}},
        {"2025:01:01 00:10:00", -1470, {2024, 12, 30, 23, 40, 0}, {1403, 10, 10}, {1403, 10, 10}},
        // Onto 20 March 2029: forward by hours, forward by two days, back by an hour.
        {"2029:03:19 23:00:00", 120, {2029, 3, 20, 1, 0, 0}, {1407, 12, 30}, {1408, 1, 1}},
        {"2029:03:18 12:00:00", 2880, {2029, 3, 20, 12, 0, 0}, {1407, 12, 30}, {1408, 1, 1}},
        {"2029:03:21 00:30:00", -60, {2029, 3, 20, 23, 30, 0}, {1407, 12, 30}, {1408, 1, 1}},
    };
    for (const auto& c : cases) {
        for (const auto calendar : {CalendarChoice::Rule, CalendarChoice::Exact}) {
            const ExifFields exif{c.dateTimeOriginal, std::nullopt};
            const auto date = ResolveCaptureDate(exif, {}, {}, WithShift(c.shift, calendar));
            const auto& day = calendar == CalendarChoice::Exact ? c.exact : c.rule;
            EXPECT_EQ(date.Value, At(day, c.local))
                << c.dateTimeOriginal << " " << c.shift << " " << CalendarName(calendar);
            EXPECT_EQ(date.Local, c.local) << c.dateTimeOriginal << " " << c.shift;
            EXPECT_EQ(date.Source, DateSource::DateTimeOriginal);
            EXPECT_TRUE(date.HasTime);
        }
    }
    // DateTime, the second choice, moves the same way.
    const ExifFields dateTimeOnly{std::nullopt, "2024:01:31 23:30:00"};
    EXPECT_EQ(ResolveCaptureDate(dateTimeOnly, {}, {}, WithShift(60, CalendarChoice::Rule)).Value,
              (StampDateTime{1402, 11, 12, 0, 30, 0}));
}

// A Jalali name is turned Gregorian in the chosen calendar, moved, and turned back.
TEST(ResolveCaptureDate, TheClockShiftMovesANameDateAsTheCameraTime) {
    const auto rule = CalendarChoice::Rule;
    const auto exact = CalendarChoice::Exact;
    struct Case {
        const char* name;
        int64_t shift;
        CalendarChoice calendar;
        JalaliDate expected;
        StampDateTime local;
    };
    const Case cases[] = {
        {"IMG_14021229_233000.jpg", 0, rule, {1402, 12, 29}, {2024, 3, 19, 23, 30, 0}},
        {"IMG_14021229_233000.jpg", 60, rule, {1403, 1, 1}, {2024, 3, 20, 0, 30, 0}},
        {"IMG_14021229_233000.jpg", 60, exact, {1403, 1, 1}, {2024, 3, 20, 0, 30, 0}},
        {"IMG_14030101_001500.jpg", -30, exact, {1402, 12, 29}, {2024, 3, 19, 23, 45, 0}},
        // 29 Esfand 1407 is 19 March 2029 in both; an hour later is a new year in one only.
        {"IMG_14071229_233000.jpg", 60, rule, {1407, 12, 30}, {2029, 3, 20, 0, 30, 0}},
        {"IMG_14071229_233000.jpg", 60, exact, {1408, 1, 1}, {2029, 3, 20, 0, 30, 0}},
        {"20240131_233000.jpg", 60, rule, {1402, 11, 12}, {2024, 2, 1, 0, 30, 0}},
    };
    for (const auto& c : cases) {
        const auto date = ResolveCaptureDate({}, {}, c.name, WithShift(c.shift, c.calendar));
        EXPECT_EQ(DateSourceName(date.Source), "FileName") << c.name;
        EXPECT_EQ(date.Value, At(c.expected, c.local))
            << c.name << " " << c.shift << " " << CalendarName(c.calendar);
        EXPECT_EQ(date.Local, c.local) << c.name << " " << c.shift;
        EXPECT_TRUE(date.HasTime) << c.name;
    }
}

// A name that gives only a day (WhatsApp's) has no hour to put right: it moves by the shift's
// whole days, towards zero, and keeps no time of day; its file times would say midnight.
TEST(ResolveCaptureDate, ANameDateWithoutATimeMovesByWholeDaysOnly) {
    struct Case {
        const char* name;
        int64_t shift;
        CalendarChoice calendar;
        JalaliDate expected;
        StampDateTime local;
    };
    const Case cases[] = {
        {"IMG-20240131-WA0007.jpg", 0, CalendarChoice::Rule, {1402, 11, 11}, {2024, 1, 31}},
        {"IMG-20240131-WA0007.jpg", 1439, CalendarChoice::Rule, {1402, 11, 11}, {2024, 1, 31}},
        {"IMG-20240131-WA0007.jpg", -60, CalendarChoice::Rule, {1402, 11, 11}, {2024, 1, 31}},
        {"IMG-20240131-WA0007.jpg", 1590, CalendarChoice::Rule, {1402, 11, 12}, {2024, 2, 1}},
        {"IMG-20240131-WA0007.jpg", -1560, CalendarChoice::Rule, {1402, 11, 10}, {2024, 1, 30}},
        {"IMG-14071229-WA0001.jpg", 1440, CalendarChoice::Exact, {1408, 1, 1}, {2029, 3, 20}},
    };
    for (const auto& c : cases) {
        const auto date = ResolveCaptureDate({}, {}, c.name, WithShift(c.shift, c.calendar));
        EXPECT_EQ(DateSourceName(date.Source), "FileName") << c.name;
        EXPECT_EQ(date.Value, At(c.expected, {})) << c.name << " " << c.shift;
        EXPECT_EQ(date.Local, c.local) << c.name << " " << c.shift;
        EXPECT_FALSE(date.HasTime) << c.name;
    }
}

// As 29 February of a common year is no date, 30 Esfand of a common year is none: whether a year
// has it depends on the calendar (1407 has it by the fixed rule, not by the exact calendar).
TEST(ResolveCaptureDate, AJalaliNameDateMustBeADayOfTheChosenCalendar) {
    struct Case {
        const char* name;
        CalendarChoice calendar;
        DateSource expectedSource;
    };
    const Case cases[] = {
        {"IMG_14031230_120000.jpg", CalendarChoice::Rule, DateSource::FileName},
        {"IMG_14031230_120000.jpg", CalendarChoice::Exact, DateSource::FileName},
        {"IMG_14021230_120000.jpg", CalendarChoice::Rule, DateSource::TypedDate},
        {"IMG_14021230_120000.jpg", CalendarChoice::Exact, DateSource::TypedDate},
        {"IMG_14071230_120000.jpg", CalendarChoice::Rule, DateSource::FileName},
        {"IMG_14071230_120000.jpg", CalendarChoice::Exact, DateSource::TypedDate},
        {"IMG_14080631_120000.jpg", CalendarChoice::Exact, DateSource::FileName},
        {"IMG_14080731_120000.jpg", CalendarChoice::Exact, DateSource::TypedDate},
    };
    for (const auto& c : cases) {
        for (const int64_t shift : {0, 60}) {
            const auto date = ResolveCaptureDate({}, {}, c.name, WithShift(shift, c.calendar));
            EXPECT_EQ(DateSourceName(date.Source), DateSourceName(c.expectedSource))
                << c.name << " " << CalendarName(c.calendar) << " shift " << shift << ": "
                << date.Value.Year << "/" << date.Value.Month << "/" << date.Value.Day;
        }
    }
}

// The shift puts a camera's clock right; a file time, the clock and a typed date are not the
// camera's, and a name date is not read unless asked for.
TEST(ResolveCaptureDate, TheClockShiftLeavesOtherSourcesAlone) {
    TimeZone zone("UTC");
    std::tm utc{};
    utc.tm_year = 2015 - 1900;
    utc.tm_mon = 2;
    utc.tm_mday = 20;
    utc.tm_hour = 21;
    const int64_t lastWrite = timegm(&utc);
    const FileTimes times{FileMoment{lastWrite}, FileMoment{lastWrite}, FileMoment{lastWrite}};
    const int64_t shift = 3 * 24 * 60 + 5 * 60;

    StampSettings settings = WithShift(shift, CalendarChoice::Rule);
    settings.TypedDate = {1402, 6, 31, 10, 5, 0};
    const auto typed = ResolveCaptureDate({}, times, "DSC_0001.jpg", settings);
    EXPECT_EQ(typed.Source, DateSource::TypedDate);
    EXPECT_EQ(typed.Value, (StampDateTime{1402, 6, 31, 10, 5, 0}));
    EXPECT_EQ(typed.Local, (StampDateTime{2023, 9, 22, 10, 5, 0}));
    EXPECT_TRUE(typed.HasTime);

    settings.DateFromName = false;
    const auto notAskedFor = ResolveCaptureDate({}, times, "IMG_20240131_233000.jpg", settings);
    EXPECT_EQ(notAskedFor.Source, DateSource::TypedDate);

    for (const auto fallback : {FallbackSource::LastWriteTime, FallbackSource::CreationTime,
                                FallbackSource::LastAccessTime}) {
        settings.Fallback = fallback;
        const auto date = ResolveCaptureDate({}, times, "DSC_0001.jpg", settings);
        EXPECT_EQ(date.Value, (StampDateTime{1393, 12, 29, 21, 0, 0}))
            << DateSourceName(date.Source);
        EXPECT_EQ(date.Local, (StampDateTime{2015, 3, 20, 21, 0, 0}));
    }

    settings.Fallback = FallbackSource::CurrentTime;
    const auto now = ResolveCaptureDate({}, times, "DSC_0001.jpg", settings);
    const auto clock = LocalNow();
    EXPECT_EQ(now.Source, DateSource::CurrentTime);
    EXPECT_EQ(now.Local.Day, clock.Day);
    EXPECT_EQ(now.Local.Hour, clock.Hour);
}

TEST(ReadFileTimes, ReadsTheThreeTimesOfARealFile) {
    testing::TempFolder folder;
    const auto path = folder / "photo.jpg";
    std::ofstream(path) << "x";
    const auto before = std::time(nullptr);
    const auto times = ReadFileTimes(path);
    ASSERT_TRUE(times.LastWrite && times.Creation && times.LastAccess);
    EXPECT_NEAR(static_cast<double>(times.LastWrite->Seconds), static_cast<double>(before), 5);
    EXPECT_FALSE(ReadFileTimes(folder / "missing.jpg").LastWrite.has_value());
}

// The dates in the MANIFEST of the shared photos, as exiftool read them.
std::map<std::string, ExifFields> ManifestDates() {
    const auto value = [](const std::string& field) {
        return field == "(absent)" ? std::nullopt : std::optional<std::string>(field);
    };
    std::map<std::string, ExifFields> dates;
    for (const auto& row : testing::ReadManifest()) {
        dates[row.at("file")] = {value(row.at("DateTimeOriginal")), value(row.at("DateTime"))};
    }
    return dates;
}

ExifFields DatesOfPhoto(const std::filesystem::path& path) {
    const auto bytes = testing::ReadBytes(path);
    DecodedPhoto photo;
    EXPECT_TRUE(DecodeJpeg(bytes, DecodeExtent::HeaderOnly, photo)) << path;
    for (const auto& segment : photo.Segments) {
        if (segment.Marker == 0xE1) {
            auto dates = ReadExifFields(segment.Data);
            if (dates.DateTimeOriginal || dates.DateTime) {
                return dates;
            }
        }
    }
    return {};
}

TEST(ReadExifFields, AgreesWithTheManifestOfEverySharedPhoto) {
    // exiftool reads through a damaged TIFF header; Exiv2 does not, and the photo's date then
    // comes from the fallback, as for any unreadable EXIF block.
    const std::map<std::string, ExifFields> readDifferently = {
        {"drewnoakes/c3018ebe53d0046eecb58858ca869a99.jpg", {}},
    };
    auto manifest = ManifestDates();
    ASSERT_GT(manifest.size(), 20u);
    for (const auto& [file, dates] : readDifferently) {
        manifest[file] = dates;
    }
    for (const auto& [file, expected] : manifest) {
        const auto dates = DatesOfPhoto(SharedPhoto(file));
        EXPECT_EQ(dates.DateTimeOriginal, expected.DateTimeOriginal) << file;
        EXPECT_EQ(dates.DateTime, expected.DateTime) << file;
    }
}

TEST(ReadExifFields, AnythingButAnExifBlockGivesNoDates) {
    const std::vector<uint8_t> notExif = {'h', 't', 't', 'p', ':', '/', '/'};
    const std::vector<uint8_t> damaged = {'E', 'x', 'i', 'f',  0,    0,    'I',
                                          'I', 42,  0,   0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_FALSE(ReadExifFields(notExif).DateTimeOriginal.has_value());
    EXPECT_FALSE(ReadExifFields(damaged).DateTime.has_value());
    EXPECT_FALSE(ReadExifFields({}).DateTime.has_value());
}

}  // namespace
}  // namespace stampora
