// Runs the real stampora-cli on copies of shared photos: the date in a photo's name, the camera
// clock shift and the file times of the stamped photo.

#include <fcntl.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;

using testing::CopySharedPhoto;
using testing::Lines;
using testing::RunCli;
using testing::ShellQuote;
using testing::TempFolder;

// No date in its EXIF: its stamp's date comes from its name or the fallback.
const std::string Undated = "recurser/Landscape_1.jpg";
// DateTimeOriginal 2008:04:15 13:11:23, 27 Farvardin 1387.
const std::string Canon = "drewnoakes/Canon EOS 450D.jpg";

const std::string Bahman = "بهمن";
const std::string Esfand = "اسفند";
const std::string Farvardin = "فروردین";

QJsonObject ParseJsonLine(const std::string& line) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    return document.object();
}

std::string Text(const QJsonObject& object, const char* key) {
    return object.value(key).toString().toStdString();
}

std::vector<int> Numbers(const QJsonValue& value) {
    std::vector<int> numbers;
    for (const auto& item : value.toArray()) {
        numbers.push_back(item.toInt(-999));
    }
    return numbers;
}

// The JSON objects printed, by the file name of their path.
std::map<std::string, QJsonObject> ObjectsByFileName(const std::string& output) {
    std::map<std::string, QJsonObject> objects;
    for (const auto& line : Lines(output)) {
        const auto object = ParseJsonLine(line);
        objects[fs::path(Text(object, "path")).filename().string()] = object;
    }
    return objects;
}

int ThisYear() {
    const time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

bool IsGregorianLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The expected Jalali dates were worked out apart from the program, by the fixed rule:
// 1 Farvardin is day 80 of the Gregorian year, the first six months have 31 days and the rest 30.
TEST(CliDates, TheDateInANameIsTakenOnlyInTheFormsPhonesAndAppsWrite) {
    const std::vector<int> typed = {1400, 1, 1, 0, 0, 0};
    // 1 January of next year is the latest year a Gregorian name may give: 11 Dey, or 12 Dey
    // after a leap year.
    const int nextYear = ThisYear() + 1;
    const std::string nextYearName = "IMG_" + std::to_string(nextYear) + "0101_120000.jpg";
    const std::vector<int> nextYearDate = {
        nextYear - 622, 10, IsGregorianLeapYear(nextYear - 1) ? 12 : 11, 12, 0, 0};
    const std::string yearAfterName = "IMG_" + std::to_string(nextYear + 1) + "0101_120000.jpg";
    struct Case {
        std::string name;
        std::string source;
        std::vector<int> date;
        std::string text;  // checked where given
    };
    const Case cases[] = {
        // Android cameras, with the suffixes of bursts, HDR and copies, in any letter case.
        {"IMG_20240131_235959.jpg",
         "FileName",
         {1402, 11, 11, 23, 59, 59},
         "11 " + Bahman + " 1402    59 : 23 "},
        {"IMG_20240131_235959_123.jpg", "FileName", {1402, 11, 11, 23, 59, 59}},
        {"IMG_20230815_071502_HDR.jpg", "FileName", {1402, 5, 24, 7, 15, 2}},
        {"IMG_20240229_120000~2.jpg", "FileName", {1402, 12, 10, 12, 0, 0}},
        {"IMG_20240319_235959.jpeg", "FileName", {1402, 12, 29, 23, 59, 59}},
        {"img_20240320_000000.JPG", "FileName", {1403, 1, 1, 0, 0, 0}},
        // Samsung.
        {"20240131_235959.jpg", "FileName", {1402, 11, 11, 23, 59, 59}},
        {"20231231_235959(1).jpg", "FileName", {1402, 10, 10, 23, 59, 59}},
        {"20240101_000000_001.jpg", "FileName", {1402, 10, 11, 0, 0, 0}},
        // Pixel, with milliseconds, and its motion photos.
        {"PXL_20240131_235959123.jpg", "FileName", {1402, 11, 11, 23, 59, 59}},
        {"PXL_20240131_235959123.MP.jpg", "FileName", {1402, 11, 11, 23, 59, 59}},
        {"pxl_20240831_154114000.jpe", "FileName", {1403, 6, 10, 15, 41, 14}},
        // WhatsApp on a phone gives the day alone: no time in the date or the text.
        {"IMG-20240131-WA0007.jpg", "FileName", {1402, 11, 11}, "11 " + Bahman + " 1402    "},
        {"IMG-20240320-WA0012.jpeg", "FileName", {1403, 1, 1}},
        // WhatsApp on a computer.
        {"WhatsApp Image 2024-01-31 at 23.59.59.jpeg", "FileName", {1402, 11, 11, 23, 59, 59}},
        {"WhatsApp Image 2024-08-31 at 15.41.14 (1).jpeg", "FileName", {1403, 6, 10, 15, 41, 14}},
        {"WHATSAPP IMAGE 2024-08-31 AT 15.41.14.JPG", "FileName", {1403, 6, 10, 15, 41, 14}},
        // Telegram Desktop, Signal, screenshots.
        {"photo_2024-01-31_23-59-59.jpg", "FileName", {1402, 11, 11, 23, 59, 59}},
        {"photo_2023-03-21_08-30-00 (2).jpg", "FileName", {1402, 1, 1, 8, 30, 0}},
        {"signal-2024-01-31-235959.jpg", "FileName", {1402, 11, 11, 23, 59, 59}},
        {"signal-2023-03-20-120000_002.jpeg", "FileName", {1401, 12, 29, 12, 0, 0}},
        {"Screenshot_20240131-235959.jpg", "FileName", {1402, 11, 11, 23, 59, 59}},
        {"screenshot_20240831-154114.JPE", "FileName", {1403, 6, 10, 15, 41, 14}},
        {"Screenshot_2024-01-31-23-59-59.jpg", "FileName", {1402, 11, 11, 23, 59, 59}},
        // A year from 1300 to 1499 is a Jalali date, taken as it is.
        {"IMG_14021229_233000.jpg",
         "FileName",
         {1402, 12, 29, 23, 30, 0},
         "29 " + Esfand + " 1402    30 : 23 "},
        {"14030101_000000.jpg", "FileName", {1403, 1, 1, 0, 0, 0}},
        {"IMG-14020631-WA0001.jpg", "FileName", {1402, 6, 31}},
        {"IMG_14031230_120000.jpg", "FileName", {1403, 12, 30, 12, 0, 0}},  // 1403 is a leap year
        // The Gregorian years a name may give, from 1990 to next year.
        {"IMG_19900101_000000.jpg", "FileName", {1368, 10, 11, 0, 0, 0}},
        {"IMG_20000229_120000.jpg", "FileName", {1378, 12, 10, 12, 0, 0}},
        {nextYearName, "FileName", nextYearDate},
        // Days and times that do not exist.
        {"IMG_20241301_120000.jpg", "typed", typed, "1 " + Farvardin + " 1400    0 : 0 "},
        {"IMG_20240132_120000.jpg", "typed", typed},
        {"IMG_20240431_120000.jpg", "typed", typed},
        {"IMG_20230229_120000.jpg", "typed", typed},
        {"IMG_20240131_240000.jpg", "typed", typed},
        {"IMG_20240131_236000.jpg", "typed", typed},
        {"IMG_20240131_235960.jpg", "typed", typed},
        {"IMG_14021301_120000.jpg", "typed", typed},
        {"IMG_14020731_120000.jpg", "typed", typed},
        {"IMG_14021230_120000.jpg", "typed", typed},  // 1402 is a common year
        // Years no camera wrote.
        {"IMG_19891231_235959.jpg", "typed", typed},
        {yearAfterName, "typed", typed},
        // Digits that run on, or a date inside a longer number: not the form's.
        {"IMG_20240131_2359591.jpg", "typed", typed},
        {"120240131_235959.jpg", "typed", typed},
        {"IMG-20240131-WA00071.jpg", "typed", typed},
        // Names of other forms.
        {"IMG_20240131.jpg", "typed", typed},
        {"DSC_0001.jpg", "typed", typed},
    };
    TempFolder temp;
    const fs::path folder = temp / "named";
    for (const auto& c : cases) {
        CopySharedPhoto(Undated, folder / c.name);
    }
    const std::vector<std::string> arguments = {"--dry-run", "--json", "--fallback",
                                                "1400/01/01-00:00", folder.string()};
    auto withNames = arguments;
    withNames.insert(withNames.begin(), "--date-from-name");
    const auto run = RunCli(withNames, temp.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const auto objects = ObjectsByFileName(run.Out);
    EXPECT_EQ(objects.size(), std::size(cases));
    for (const auto& c : cases) {
        ASSERT_TRUE(objects.contains(c.name)) << c.name << " missing from:\n" << run.Out;
        const QJsonObject& object = objects.at(c.name);
        EXPECT_EQ(Text(object, "source"), c.source) << c.name;
        EXPECT_EQ(Numbers(object.value("date")), c.date) << c.name;
        if (!c.text.empty()) {
            EXPECT_EQ(Text(object, "text"), c.text) << c.name;
        }
    }

    // Without --date-from-name, no name is read.
    const auto withoutNames = RunCli(arguments, temp.Path());
    ASSERT_EQ(withoutNames.ExitCode, 0) << withoutNames.Err;
    for (const auto& [name, object] : ObjectsByFileName(withoutNames.Out)) {
        EXPECT_EQ(Text(object, "source"), "typed") << name;
    }
}

// --shift puts a camera's clock right: the EXIF date and a name's date move, a name's day alone
// by whole days, and the typed date stays.
TEST(CliDates, TheShiftMovesTheCameraDatesAndNotTheTypedOne) {
    TempFolder temp;
    const fs::path folder = temp / "shifted";
    CopySharedPhoto(Canon, folder / "canon.jpg");
    CopySharedPhoto(Undated, folder / "IMG_20240131_233000.jpg");
    CopySharedPhoto(Undated, folder / "IMG-20240131-WA0007.jpg");
    CopySharedPhoto(Undated, folder / "DSC_0001.jpg");
    struct Case {
        std::string shift;
        std::map<std::string, std::vector<int>> expected;
    };
    const Case cases[] = {
        {"-1d00:30",
         {{"canon.jpg", {1387, 1, 26, 12, 41, 23}},
          {"IMG_20240131_233000.jpg", {1402, 11, 10, 23, 0, 0}},
          {"IMG-20240131-WA0007.jpg", {1402, 11, 10}},
          {"DSC_0001.jpg", {1400, 1, 1, 0, 0, 0}}}},
        {"+01:00",
         {{"canon.jpg", {1387, 1, 27, 14, 11, 23}},
          {"IMG_20240131_233000.jpg", {1402, 11, 12, 0, 30, 0}},
          {"IMG-20240131-WA0007.jpg", {1402, 11, 11}},
          {"DSC_0001.jpg", {1400, 1, 1, 0, 0, 0}}}},
    };
    for (const auto& c : cases) {
        const auto run = RunCli({"--dry-run", "--json", "--date-from-name", "--fallback",
                                 "1400/01/01-00:00", "--shift", c.shift, folder.string()},
                                temp.Path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const auto objects = ObjectsByFileName(run.Out);
        for (const auto& [name, date] : c.expected) {
            ASSERT_TRUE(objects.contains(name)) << name << " missing from:\n" << run.Out;
            EXPECT_EQ(Numbers(objects.at(name).value("date")), date) << name << " " << c.shift;
        }
        if (c.shift == "+01:00") {
            EXPECT_EQ(Text(objects.at("canon.jpg"), "text"),
                      "27 " + Farvardin + " 1387    11 : 14 ");
        }
    }
}

// The weekday and the Gregorian items come from the shifted date, Persian digits reach every
// number, and the JSON's date stays the Jalali numbers in ASCII.
TEST(CliDates, TheGregorianItemsAndWeekdayFollowTheShift) {
    TempFolder temp;
    const fs::path folder = temp / "dual";
    CopySharedPhoto(Canon, folder / "canon.jpg");
    CopySharedPhoto(Undated, folder / "IMG_20240131_233000.jpg");
    const auto run = RunCli(
        {"--dry-run", "--json", "--date-from-name", "--shift", "+01:00", "--month-names",
         "pashto", "--digits", "persian", "--item", "weekday", "--item", "day", "--item",
         "monthname", "--item", "year", "--item", "text=—", "--item", "gday", "--item",
         "gmonthname", "--item", "gyear", folder.string()},
        temp.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const auto objects = ObjectsByFileName(run.Out);
    ASSERT_EQ(objects.size(), 2u) << run.Out;
    // 23:30 on Wednesday 31 January 2024, an hour on: Thursday 1 February, 12 Bahman 1402.
    const auto& named = objects.at("IMG_20240131_233000.jpg");
    EXPECT_EQ(Text(named, "text"), "پينځنۍ ۱۲ سلواغه ۱۴۰۲ — ۱ فوریه ۲۰۲۴ ");
    EXPECT_EQ(Numbers(named.value("date")), (std::vector<int>{1402, 11, 12, 0, 30, 0}));
    // Tuesday 15 April 2008, 14:11:23.
    const auto& canon = objects.at("canon.jpg");
    EXPECT_EQ(Text(canon, "text"), "درېنۍ ۲۷ وری ۱۳۸۷ — ۱۵ آوریل ۲۰۰۸ ");
    EXPECT_EQ(Numbers(canon.value("date")), (std::vector<int>{1387, 1, 27, 14, 11, 23}));
}

// Fixed old times, with nanoseconds, that no run could give.
const timespec OldAccess{.tv_sec = 1000000000, .tv_nsec = 123456789};
const timespec OldModified{.tv_sec = 1100000000, .tv_nsec = 987654321};

void SetOldTimes(const fs::path& file) {
    const timespec times[2] = {OldAccess, OldModified};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << std::strerror(errno);
}

struct Times {
    timespec Access{};
    timespec Modified{};
};

Times TimesOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0) << file << ": " << std::strerror(errno);
    return {info.st_atim, info.st_mtim};
}

// Seconds and nanoseconds, so that a comparison shows both.
std::string Describe(const timespec& t) {
    return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
}

// Seconds since the epoch of a date and time in UTC.
time_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return timegm(&fields);
}

// new: the moment of the run; keep: the source's, to the nanosecond, read before the run read
// the photo; capture: the moment the stamp shows, in the run's local time. In every placement.
TEST(CliDates, FileTimesAreNewKeptOrTheCaptureDateInEveryPlacement) {
    const time_t captured = Utc(2008, 4, 15, 13, 11, 23);  // Canon's DateTimeOriginal, in UTC
    for (const std::string placement : {"new-folder", "beside", "overwrite"}) {
        for (const std::string choice : {"new", "keep", "capture"}) {
            SCOPED_TRACE(placement + ", --file-times " + choice);
            TempFolder temp;
            const fs::path photo = temp / "album" / "canon.jpg";
            const fs::path out = temp / "out";
            CopySharedPhoto(Canon, photo);
            SetOldTimes(photo);
            const fs::path target = placement == "new-folder" ? out / "album" / "canon.jpg"
                                    : placement == "beside"
                                        ? temp / "album" / "canon.jpg.Marked.jpg"
                                        : photo;
            const time_t before = std::time(nullptr);
            const auto run = RunCli({"--placement", placement, "--file-times", choice, "--output",
                                     out.string(), photo.string()},
                                    temp.Path(), "env TZ=UTC");
            const time_t after = std::time(nullptr);
            ASSERT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_EQ(run.Err, "");  // no warning that the times were not set
            const Times times = TimesOf(target);
            if (choice == "new") {
                for (const timespec& t : {times.Access, times.Modified}) {
                    EXPECT_GE(t.tv_sec, before - 1) << Describe(t);
                    EXPECT_LE(t.tv_sec, after + 1) << Describe(t);
                }
            } else if (choice == "keep") {
                EXPECT_EQ(Describe(times.Access), Describe(OldAccess));
                EXPECT_EQ(Describe(times.Modified), Describe(OldModified));
            } else {
                const timespec expected{.tv_sec = captured, .tv_nsec = 0};
                EXPECT_EQ(Describe(times.Access), Describe(expected));
                EXPECT_EQ(Describe(times.Modified), Describe(expected));
            }
        }
    }
}

// The capture time is the date and time the stamp shows: after the shift, at midnight for a day
// alone, the typed date for a photo without one, all in the run's time zone.
TEST(CliDates, CaptureFileTimesFollowTheStampsDateInLocalTime) {
    const std::string tehran = "<+0330>-3:30";  // UTC+03:30 without summer time
    struct Case {
        std::string photo;
        std::string name;
        std::vector<std::string> options;
        std::string zone;
        time_t expected;
    };
    const Case cases[] = {
        {Canon, "canon.jpg", {}, "UTC", Utc(2008, 4, 15, 13, 11, 23)},
        {Canon, "canon.jpg", {}, tehran, Utc(2008, 4, 15, 9, 41, 23)},
        {Canon, "canon.jpg", {"--shift", "+1d02:30"}, "UTC", Utc(2008, 4, 16, 15, 41, 23)},
        {Undated,
         "IMG-20240131-WA0007.jpg",
         {"--date-from-name"},
         "UTC",
         Utc(2024, 1, 31, 0, 0, 0)},
        // 29 Esfand 1402 is 19 March 2024.
        {Undated,
         "IMG_14021229_233000.jpg",
         {"--date-from-name"},
         tehran,
         Utc(2024, 3, 19, 20, 0, 0)},
        // 1 Farvardin 1400 is 21 March 2021.
        {Undated,
         "DSC_0001.jpg",
         {"--fallback", "1400/01/01-00:00"},
         "UTC",
         Utc(2021, 3, 21, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + ::testing::PrintToString(c.options) + " TZ=" + c.zone);
        TempFolder temp;
        const fs::path photo = temp / "album" / c.name;
        CopySharedPhoto(c.photo, photo);
        SetOldTimes(photo);
        auto arguments = c.options;
        arguments.insert(arguments.end(), {"--file-times", "capture", "--output",
                                           (temp / "out").string(), photo.string()});
        const auto run = RunCli(arguments, temp.Path(), "env " + ShellQuote("TZ=" + c.zone));
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const Times times = TimesOf(temp / "out" / "album" / c.name);
        const timespec expected{.tv_sec = c.expected, .tv_nsec = 0};
        EXPECT_EQ(Describe(times.Access), Describe(expected));
        EXPECT_EQ(Describe(times.Modified), Describe(expected));
    }
}

// In a zone with summer time, the capture time is read with the rules of its own date: an hour
// more ahead of UTC in July than in January.
TEST(CliDates, CaptureFileTimesKeepSummerTime) {
    struct Case {
        std::string photo;
        std::vector<std::string> options;
        time_t expected;
    };
    const Case cases[] = {
        // Canon's 15 April 2008 moved to 15 July: 13:11:23 in Berlin is 11:11:23 in UTC.
        {Canon, {"--shift", "+91d00:00"}, Utc(2008, 7, 15, 11, 11, 23)},
        // 25 Tir 1403 is 15 July 2024; 25 Dey 1402 is 15 January 2024.
        {Undated, {"--fallback", "1403/04/25-14:30"}, Utc(2024, 7, 15, 12, 30, 0)},
        {Undated, {"--fallback", "1402/10/25-14:30"}, Utc(2024, 1, 15, 13, 30, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        TempFolder temp;
        const fs::path photo = temp / "album" / "photo.jpg";
        CopySharedPhoto(c.photo, photo);
        auto arguments = c.options;
        arguments.insert(arguments.end(), {"--file-times", "capture", "--output",
                                           (temp / "out").string(), photo.string()});
        const auto run = RunCli(arguments, temp.Path(), "env TZ=Europe/Berlin");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const Times times = TimesOf(temp / "out" / "album" / "photo.jpg");
        const timespec expected{.tv_sec = c.expected, .tv_nsec = 0};
        EXPECT_EQ(Describe(times.Access), Describe(expected));
        EXPECT_EQ(Describe(times.Modified), Describe(expected));
    }
}

// A photo taken off its stamp has no date of its own read: capture keeps the stamped photo's
// times.
TEST(CliDates, AnUnstampedPhotoKeepsItsTimesForCapture) {
    TempFolder temp;
    const fs::path photo = temp / "album" / "canon.jpg";
    CopySharedPhoto(Canon, photo);
    const auto stamped =
        RunCli({"--lossless", "--placement", "overwrite", photo.string()}, temp.Path());
    ASSERT_EQ(stamped.ExitCode, 0) << stamped.Err;
    SetOldTimes(photo);
    const auto run = RunCli({"--unstamp", "--file-times", "capture", "--output",
                             (temp / "out").string(), photo.string()},
                            temp.Path(), "env TZ=UTC");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const Times times = TimesOf(temp / "out" / "album" / "canon.jpg");
    EXPECT_EQ(Describe(times.Access), Describe(OldAccess));
    EXPECT_EQ(Describe(times.Modified), Describe(OldModified));
}

}  // namespace
}  // namespace stampora
