#include "stamping/capture_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "stamping/codec/decoded_photo.h"
#include "stamping/exif_fields.h"
#include "stamping/file_times.h"
#include "stamping/codec/jpeg_decoder.h"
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
    const FileTimes times{lastWrite, lastWrite + 86400, lastWrite - 86400};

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
    const FileTimes summer{1435744800, {}, {}};
    const FileTimes winter{1420106400, {}, {}};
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

TEST(ReadFileTimes, ReadsTheThreeTimesOfARealFile) {
    testing::TempFolder folder;
    const auto path = folder / "photo.jpg";
    std::ofstream(path) << "x";
    const auto before = std::time(nullptr);
    const auto times = ReadFileTimes(path);
    ASSERT_TRUE(times.LastWrite && times.Creation && times.LastAccess);
    EXPECT_NEAR(static_cast<double>(*times.LastWrite), static_cast<double>(before), 5);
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
