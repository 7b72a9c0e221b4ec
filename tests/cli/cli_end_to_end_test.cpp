// Runs the real stampora-cli binary on copies of real photos in a temporary folder.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;

using testing::CliRun;
using testing::ContainsTemporary;
using testing::CopySharedPhoto;
using testing::DecodesCleanly;
using testing::HasLineStartingWith;
using testing::Lines;
using testing::ListFiles;
using testing::ReadBytes;
using testing::RunCli;
using testing::RunCommand;
using testing::SharedPhoto;
using testing::ShellQuote;
using testing::TempFolder;
using testing::WriteBytes;

const std::string Samsung = "drewnoakes/Samsung GT-I9000 (Galaxy S).jpg";  // 640x480
// Stamped output keeps DateTimeOriginal, so this value also tells the tests which source photo
// ended up under a given output name.
const std::string SamsungDateTimeOriginal = "2011:04:02 18:30:10";
const std::string Sony = "drewnoakes/Sony DSC-HX5V (2).jpg";  // 730x547

// Reads one tag back through exiftool, where -s3 prints the bare value without the tag name. The
// path is quoted because names such as "a (2).jpg" hold spaces and brackets; the tag goes into the
// shell command as it is, so pass a plain tag name. The exit code is not looked at.
std::string ExifTag(const fs::path& path, const std::string& tag) {
    auto value = RunCommand("exiftool -m -s3 -" + tag + " " + ShellQuote(path.string())).Output;
    // exiftool ends the value with a line break, which would make the comparisons with plain
    // strings fail.
    while (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    return value;
}

// Expects the text to hold exactly one JSON object; a second object after it is a parse error.
// Tests that stamp or plan a single photo rely on this and pass the whole output. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value, so after bad input the
// caller goes on with an empty object.
QJsonObject ParseJsonLine(const std::string& line) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    EXPECT_TRUE(document.isObject()) << line;
    return document.object();
}

// A missing key and a value that is not a string both give "". To tell an absent key from an empty
// one, ask the object with contains().
std::string Text(const QJsonObject& object, const char* key) {
    return object.value(key).toString().toStdString();
}

std::vector<int> Numbers(const QJsonValue& value) {
    std::vector<int> numbers;
    for (const auto& item : value.toArray()) {
        // Anything in the array that is not a whole number becomes -999, which matches no expected
        // date part, so a wrong type fails the comparison rather than passing as 0. A value that
        // is no array at all gives an empty list.
        numbers.push_back(item.toInt(-999));
    }
    return numbers;
}

// The JSON objects printed, by the file name of their path.
std::map<std::string, QJsonObject> ObjectsByFileName(const std::string& output) {
    std::map<std::string, QJsonObject> objects;
    for (const auto& line : Lines(output)) {
        const auto object = ParseJsonLine(line);
        // A later object with the same file name replaces the earlier one, and the map sorts by
        // name. Use this only where file names differ, and read the lines directly where the
        // printed order matters.
        objects[fs::path(Text(object, "path")).filename().string()] = object;
    }
    return objects;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own temporary
// folder and none sees the files of another.
class CliEndToEnd : public ::testing::Test {
  protected:
    CliRun Run(const std::vector<std::string>& arguments, const fs::path& workingFolder) {
        return RunCli(arguments, workingFolder);
    }
    // Without a working folder of its own, a run works in the temporary folder, so relative paths
    // stay inside it.
    CliRun Run(const std::vector<std::string>& arguments) { return Run(arguments, temp_.Path()); }

    TempFolder temp_;
};

TEST_F(CliEndToEnd, DryRunJsonGivesEachPhotosDateSourceTextAndTargetAndWritesNothing) {
    const fs::path folder = temp_ / "dry";
    const fs::path out = temp_ / "out";
    struct Case {
        std::string photo;
        std::string expectedSource;
        // Year, month, day, hour, minute and second in the Persian calendar, in the order of the
        // JSON "date" array.
        std::vector<int> expectedDate;
    };
    const Case cases[] = {
        {"drewnoakes/Canon EOS 450D.jpg", "DateTimeOriginal", {1387, 1, 27, 13, 11, 23}},
        // DateTimeOriginal wins over a DateTime that says another day.
        {"drewnoakes/Nikon D70.jpg", "DateTimeOriginal", {1383, 9, 1, 21, 29, 12}},
        {"drewnoakes/Android Depth Map.jpg", "DateTime", {1393, 1, 28, 14, 34, 5}},
        // A blank DateTimeOriginal ("    :  :     :  :  ") counts as absent.
        {"drewnoakes/FujiFilm SP-2500.jpg", "DateTime", {1382, 6, 19, 20, 59, 18}},
        {"recurser/Landscape_1.jpg", "typed", {1400, 2, 3, 4, 5, 0}},
        // Dates of all zeros count as absent too.
        {"drewnoakes/Nikon E885.jpg", "typed", {1400, 2, 3, 4, 5, 0}},
    };
    // The copies lose their shared subfolder and land side by side in one folder, so the file
    // names in the table must differ from one another.
    for (const auto& c : cases) {
        CopySharedPhoto(c.photo, folder / fs::path(c.photo).filename());
    }
    // Names and bytes are both taken before the run: the list shows added or removed files, and
    // the bytes show a photo changed in place.
    const auto filesBefore = ListFiles(temp_.Path());
    const auto canonBefore = ReadBytes(folder / "Canon EOS 450D.jpg");

    // The fallback gives no seconds, so 1400/02/03-04:05 is expected back as {1400, 2, 3, 4, 5, 0}
    // with the source "typed", and just for the photos that carry no usable date.
    const auto run = Run({"--dry-run", "--json", "--jobs", "4", "--fallback", "1400/02/03-04:05",
                          "--output", out.string(), folder.string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;

    // One line a photo, in the folder's name order whatever order the workers finish in.
    std::vector<std::string> printedNames;
    for (const auto& line : Lines(run.Out)) {
        // Collected in a vector straight from the lines, since the map of ObjectsByFileName would
        // sort the names and hide a wrong order.
        printedNames.push_back(fs::path(Text(ParseJsonLine(line), "path")).filename().string());
    }
    std::vector<std::string> sortedNames;
    for (const auto& c : cases) {
        sortedNames.push_back(fs::path(c.photo).filename().string());
    }
    std::sort(sortedNames.begin(), sortedNames.end());
    EXPECT_EQ(printedNames, sortedNames);
    const auto objects = ObjectsByFileName(run.Out);
    for (const auto& c : cases) {
        const std::string name = fs::path(c.photo).filename().string();
        // ASSERT stops the test here; with EXPECT the at() below would throw for a missing name.
        ASSERT_TRUE(objects.contains(name)) << name << " missing from:\n" << run.Out;
        const QJsonObject& object = objects.at(name);
        // Compares the files on disk, not the spelling of the paths, so another spelling of the
        // same path passes.
        EXPECT_TRUE(fs::equivalent(Text(object, "path"), folder / name)) << Text(object, "path");
        EXPECT_EQ(Text(object, "source"), c.expectedSource) << name;
        EXPECT_EQ(Numbers(object.value("date")), c.expectedDate) << name;
        EXPECT_FALSE(Text(object, "text").empty()) << name;
        // The target keeps the name of the source folder below the output folder: dry/X.jpg goes
        // to out/dry/X.jpg.
        EXPECT_EQ(Text(object, "target"), (out / "dry" / name).string()) << name;
        EXPECT_FALSE(object.contains("error")) << name << ": " << Text(object, "error");
    }
    const QJsonObject& canon = objects.at("Canon EOS 450D.jpg");
    std::set<std::string> keys;
    for (const auto& key : canon.keys()) {
        keys.insert(key.toStdString());
    }
    // The whole set of keys is compared, so adding or renaming a key of the JSON output fails here
    // and has to be a deliberate change.
    EXPECT_EQ(keys, (std::set<std::string>{"path", "source", "date", "text", "target", "method"}));
    EXPECT_EQ(Text(canon, "method"), "reencode");
    // The minute stands before the hour in the string: the date above has 13:11, and the text ends
    // in "11 : 13 ". The run of spaces and the trailing space are part of the expected text.
    EXPECT_EQ(Text(canon, "text"), "27 فروردین 1387    11 : 13 ");

    EXPECT_EQ(ListFiles(temp_.Path()), filesBefore);
    // ListFiles names files but not folders, so an empty output folder would slip past the check
    // above; this one catches it.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ReadBytes(folder / "Canon EOS 450D.jpg"), canonBefore);
}

TEST_F(CliEndToEnd, CalendarOptionChoosesTheRuleOrTheExactCalendar) {
    // 20 March 2029 is the first day of 1408; the fixed rule puts it a day earlier.
    const fs::path photo = temp_ / "future.jpg";
    CopySharedPhoto(Samsung, photo);
    // With -overwrite_original exiftool leaves no backup copy beside the photo. This is an ASSERT
    // because the dates below mean nothing if the tag was not written.
    ASSERT_EQ(
        RunCommand("exiftool -q -m -overwrite_original '-DateTimeOriginal=2029:03:20 10:00:00' " +
                   ShellQuote(photo.string()))
            .ExitCode,
        0);
    struct Case {
        std::vector<std::string> calendarArguments;
        std::vector<int> expectedDate;
    };
    // Month 12 has a day 30 only in a leap year, so the rule counts 1407 as one, while the exact
    // calendar is already at 1408/1/1. The case without arguments pins the rule as the default.
    const Case cases[] = {
        {{}, {1407, 12, 30, 10, 0, 0}},
        {{"--calendar", "rule"}, {1407, 12, 30, 10, 0, 0}},
        {{"--calendar", "exact"}, {1408, 1, 1, 10, 0, 0}},
    };
    for (const auto& c : cases) {
        auto arguments = c.calendarArguments;
        arguments.insert(arguments.end(), {"--dry-run", "--json", photo.string()});
        const auto run = Run(arguments);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        // A single photo was given, so the whole output is one JSON object.
        const auto object = ParseJsonLine(run.Out);
        EXPECT_EQ(Text(object, "source"), "DateTimeOriginal");
        EXPECT_EQ(Numbers(object.value("date")), c.expectedDate)
            << (c.calendarArguments.empty() ? "default" : c.calendarArguments[1]);
    }
}

TEST_F(CliEndToEnd, JsonStaysValidForNamesWithQuotesBackslashesAndControlCharacters) {
    const fs::path folder = temp_ / "odd names";
    // The line break matters most: printed unescaped it would split one object over two lines, and
    // neither half would parse. The names here are compared after parsing, so they must survive
    // escaping and come back unchanged.
    const std::set<std::string> names = {"say \"cheese\".jpg", "back\\slash.jpg", "tab\there.jpg",
                                         "line\nbreak.jpg", "bell\x07.jpg"};
    for (const auto& name : names) {
        CopySharedPhoto(Samsung, folder / name);
    }
    const auto run = Run({"--dry-run", "--json", folder.string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    std::set<std::string> printedNames;
    for (const auto& [name, object] : ObjectsByFileName(run.Out)) {
        printedNames.insert(name);
        EXPECT_EQ(fs::path(Text(object, "target")).filename().string(), name);
    }
    // Comparing whole sets catches both a lost name and an altered one, which a count of lines
    // would not.
    EXPECT_EQ(printedNames, names) << run.Out;
}

// Two folders of the same name would send their photos to the same place in the output folder:
// the later photo in the list gets the next free name, with a warning naming both, whatever the
// order in which the jobs finish. A file there from before the run is replaced.
TEST_F(CliEndToEnd, PhotosThatWouldShareATargetNeverReplaceEachOther) {
    // Both folders end in "photos", so either a.jpg would go to out/photos/a.jpg.
    const fs::path first = temp_ / "first" / "photos";
    const fs::path second = temp_ / "second" / "photos";
    const fs::path out = temp_ / "out";
    CopySharedPhoto(Samsung, first / "a.jpg");
    CopySharedPhoto(Sony, second / "a.jpg");
    CopySharedPhoto(Sony, out / "photos" / "a.jpg");  // from before the run
    struct Case {
        std::vector<std::string> paths;
        std::string keepsTheName;  // DateTimeOriginal of the photo stamped to a.jpg
        std::string renamed;       // and of the one stamped to a (2).jpg
    };
    // The same two folders in both orders: the name must follow the order of the arguments, not
    // the folder or the photo. The second case also finds both outputs of the first already there
    // and has to replace them.
    const Case cases[] = {
        {{first.string(), second.string()}, SamsungDateTimeOriginal, "2010:05:15 17:12:05"},
        {{second.string(), first.string()}, "2010:05:15 17:12:05", SamsungDateTimeOriginal},
    };
    for (const auto& c : cases) {
        auto arguments = c.paths;
        // Eight jobs for two photos let both be worked on at once, so the outcome cannot lean on
        // one finishing before the other starts.
        arguments.insert(arguments.begin(), {"--jobs", "8", "--output", out.string()});
        const auto run = Run(arguments);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(HasLineStartingWith(run.Out, "Stamped 2 photos, 0 failed.")) << run.Out;
        // The names alone would not show a swap; the date inside the file tells which photo was
        // written there.
        EXPECT_EQ(ExifTag(out / "photos" / "a.jpg", "DateTimeOriginal"), c.keepsTheName)
            << c.paths.front() << " first";
        EXPECT_EQ(ExifTag(out / "photos" / "a (2).jpg", "DateTimeOriginal"), c.renamed)
            << c.paths.front() << " first";
        const fs::path later = fs::path(c.paths.back()) / "a.jpg";
        EXPECT_TRUE(HasLineStartingWith(
            run.Err, "warning: " + later.string() + ": written as " +
                         (out / "photos" / "a (2).jpg").string() + ", since " +
                         (fs::path(c.paths.front()) / "a.jpg").string() +
                         " of the same run goes to the name it would have had"))
            << run.Err;
    }
    // Still two files after both runs: outputs of an earlier run do not count as taken, otherwise
    // an "a (3).jpg" would appear. The space sorts before the dot, so "a (2).jpg" comes first.
    EXPECT_EQ(ListFiles(out), (std::vector<std::string>{"photos/a (2).jpg", "photos/a.jpg"}));
}

// A photographer's tree, three levels deep, with the output folder inside it: every photo under
// it is planned with the tree kept below OUTPUT/Trip, and a run stamps them there; a second run
// does not stamp the first one's output.
TEST_F(CliEndToEnd, RecursiveRunsTakeEveryPhotoOfATreeAndKeepItsShapeButNeverTheirOwnOutput) {
    const fs::path trip = temp_ / "Trip";
    const fs::path out = trip / "Stamped";
    // Source path below Trip, mapped to the target path below the output folder. The two IMG_0001
    // files differ in folder and extension and must stay apart.
    const std::map<std::string, std::string> expected = {
        {"2024/01/IMG_0001.JPEG", "Trip/2024/01/IMG_0001.JPEG"},
        {"2024/01/b.jpe", "Trip/2024/01/b.jpe"},
        {"2024/WhatsApp Image 2024-08-31 at 15.41.14.jpeg",
         "Trip/2024/WhatsApp Image 2024-08-31 at 15.41.14.jpeg"},
        {"DCIM/100CANON/IMG_0001.jpg", "Trip/DCIM/100CANON/IMG_0001.jpg"},
        {"top.jpg", "Trip/top.jpg"},
    };
    for (const auto& [photo, target] : expected) {
        CopySharedPhoto(Samsung, trip / photo);
    }
    CopySharedPhoto(Samsung, trip / "2024/01/b.jpe.Marked.jpg");  // a stamped copy: passed over
    // Created up front because is_empty() below throws for a path that does not exist.
    fs::create_directories(out);

    const auto plan = Run({"--recursive", "--dry-run", "--json", "--output", out.string(),
                           trip.string()});
    ASSERT_EQ(plan.ExitCode, 0) << plan.Err;
    std::map<std::string, std::string> planned;
    for (const auto& line : Lines(plan.Out)) {
        const auto object = ParseJsonLine(line);
        // The targets are not on disk yet in a dry run; fs::relative copes with that, as it
        // resolves only the part of a path that exists.
        planned[fs::relative(Text(object, "path"), trip).string()] =
            fs::relative(Text(object, "target"), out).string();
    }
    EXPECT_EQ(planned, expected);
    // With --json the summary goes to the error stream, which leaves the standard output to the
    // JSON lines parsed above. Without --json, as in the next run, it is on the standard output.
    EXPECT_TRUE(HasLineStartingWith(plan.Err, "Planned 5 photos, 0 failed.")) << plan.Err;
    EXPECT_TRUE(HasLineStartingWith(plan.Err, "Passed over 1 stamped copy")) << plan.Err;
    EXPECT_TRUE(fs::is_empty(out));

    // Without --recursive, the top level only, as ever.
    const auto topLevel = Run({"--dry-run", "--output", out.string(), trip.string()});
    // Just top.jpg lies directly in Trip; the other four photos are in subfolders.
    EXPECT_TRUE(HasLineStartingWith(topLevel.Out, "Planned 1 photo, 0 failed.")) << topLevel.Out;

    // In the second round the output folder inside Trip already holds five stamped photos under
    // ordinary names. Taking them as input would raise the count above 5 and add files under
    // Trip/Stamped.
    for (int round = 0; round < 2; ++round) {
        const auto run = Run({"--recursive", "--output", out.string(), trip.string()});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(HasLineStartingWith(run.Out, "Stamped 5 photos, 0 failed.")) << run.Out;
        std::vector<std::string> targets;
        for (const auto& [photo, target] : expected) {
            targets.push_back(target);
        }
        std::sort(targets.begin(), targets.end());
        EXPECT_EQ(ListFiles(out), targets) << "round " << round;
    }
}

// The beside placement writes X.jpg.Marked.jpg beside X.jpg; a second run over the same folder
// stamps the photos again but not their stamped copies, and says how many it passed over.
TEST_F(CliEndToEnd, ASecondBesideRunPassesOverTheStampedCopiesOfTheFirst) {
    const fs::path album = temp_ / "album";
    CopySharedPhoto(Samsung, album / "a.jpg");
    CopySharedPhoto(Sony, album / "b.JPG");
    for (int round = 0; round < 2; ++round) {
        const auto run = Run({"--placement", "beside", album.string()});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(HasLineStartingWith(run.Out, "Stamped 2 photos, 0 failed.")) << run.Out;
        // Compares two truth values, so the line must be absent in the first round as well as
        // present in the second.
        EXPECT_EQ(HasLineStartingWith(run.Out, "Passed over 2 stamped copies"), round == 1)
            << run.Out;
    }
    EXPECT_EQ(ListFiles(album), (std::vector<std::string>{"a.jpg", "a.jpg.Marked.jpg", "b.JPG",
                                                          "b.JPG.Marked.jpg"}));
}

// A copy of a real photo whose frame header says the picture is 0 pixels wide.
std::vector<uint8_t> WithZeroWidth(std::vector<uint8_t> jpeg) {
    // Skips the two bytes of the start-of-image marker; from here on each segment begins with 0xFF
    // and its marker byte.
    size_t at = 2;
    // The margin of 9 keeps the furthest byte touched, at + 8, inside the data.
    while (at + 9 < jpeg.size() && jpeg[at] == 0xFF) {
        const int marker = jpeg[at + 1];
        // The frame headers of baseline, extended sequential and progressive JPEGs.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // After the marker come two bytes of length, one of precision and two of height, so
            // the width is at offsets 7 and 8. The height stays as it was.
            jpeg[at + 7] = 0;
            jpeg[at + 8] = 0;
            return jpeg;
        }
        // The big-endian length counts its own two bytes but not the marker, hence the extra 2:
        // length bytes 00 10 mean 16, and the next segment starts 18 bytes further on.
        at += 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    // Marks the test as failed but does not stop it, so the bytes are still returned, unchanged.
    ADD_FAILURE() << "no frame header found";
    return jpeg;
}

// One failing file must not hold up the others: the run goes through the whole list, stamps what
// it can, and shows the failures in the exit code and in one error line for each.
TEST_F(CliEndToEnd, BadFilesFailWithTheirNamesWhileTheGoodOnesAreStamped) {
    const fs::path folder = temp_ / "mixed";
    const fs::path out = temp_ / "out";
    CopySharedPhoto(Samsung, folder / "good one.jpg");
    CopySharedPhoto(Sony, folder / "good two.JPG");
    const auto samsung = ReadBytes(SharedPhoto(Samsung));
    WriteBytes(folder / "empty.jpg", {});
    // The first 300 bytes of a real photo: it starts like a JPEG but breaks off early. The source
    // must be at least that long.
    WriteBytes(folder / "cut header.jpg", {samsung.begin(), samsung.begin() + 300});
    WriteBytes(folder / "zero width.jpg", WithZeroWidth(samsung));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // run starts.
    std::ofstream(folder / "notes.jpg") << "these are words, not pixels\n";
    QImage png(16, 16, QImage::Format_RGB32);
    png.fill(QColor(200, 30, 30));
    // Naming the format makes Qt write PNG data in spite of the .jpg name, so this file is a sound
    // picture with the wrong extension.
    ASSERT_TRUE(png.save(QString::fromStdString((folder / "picture.jpg").string()), "PNG"));
    const std::vector<std::string> bad = {"cut header.jpg", "empty.jpg", "notes.jpg", "picture.jpg",
                                          "zero width.jpg"};
    const fs::path missing = temp_ / "missing.jpg";

    const auto run = Run({"--output", out.string(), folder.string(), missing.string()});
    // One failure is enough for exit code 1, even though two photos were stamped.
    EXPECT_EQ(run.ExitCode, 1);
    for (const auto& name : bad) {
        EXPECT_TRUE(HasLineStartingWith(run.Err, "error: " + (folder / name).string() + ": "))
            << name << " not reported in:\n"
            << run.Err;
    }
    EXPECT_TRUE(HasLineStartingWith(run.Err, "error: " + missing.string() + ": ")) << run.Err;
    // Six failures: the five bad files in the folder and the missing path given by itself.
    EXPECT_NE(run.Out.find("Stamped 2 photos, 6 failed."), std::string::npos) << run.Out;

    EXPECT_EQ(ListFiles(out),
              (std::vector<std::string>{"mixed/good one.jpg", "mixed/good two.JPG"}));
    EXPECT_TRUE(DecodesCleanly(out / "mixed" / "good one.jpg"));
    EXPECT_TRUE(DecodesCleanly(out / "mixed" / "good two.JPG"));
    // The failed photos must not leave half-written temporary files behind, neither in the output
    // folder nor beside the sources.
    EXPECT_FALSE(ContainsTemporary(temp_.Path()))
        << ::testing::PrintToString(ListFiles(temp_.Path()));

    // The JSON form carries the same failures, one object each.
    const auto planned = Run({"--dry-run", "--json", "--output", out.string(), folder.string()});
    // A dry run finds the same bad files and exits the same way, so a plan can be relied on to
    // show them before anything is written.
    EXPECT_EQ(planned.ExitCode, 1);
    const auto objects = ObjectsByFileName(planned.Out);
    // Five bad files and two good ones make 7; the missing path is not passed to this run.
    EXPECT_EQ(objects.size(), bad.size() + 2) << planned.Out;
    for (const auto& name : bad) {
        ASSERT_TRUE(objects.contains(name)) << name;
        EXPECT_FALSE(Text(objects.at(name), "error").empty()) << name;
        EXPECT_FALSE(objects.at(name).contains("target")) << name;
    }
    EXPECT_FALSE(objects.at("good one.jpg").contains("error"));
}

TEST_F(CliEndToEnd, APhotoWhoseDataEndsEarlyIsStampedWithAWarning) {
    const fs::path folder = temp_ / "damaged";
    const fs::path out = temp_ / "out";
    const auto whole = ReadBytes(SharedPhoto("drewnoakes/Casio EX-Z3.jpg"));  // 2048x1536
    fs::create_directories(folder);
    // The first six tenths of the file: the headers are whole, but the picture data stops partway.
    // The product is taken before the division, so whole-number division does not round 6 / 10
    // down to 0.
    WriteBytes(folder / "cut short.jpg", {whole.begin(), whole.begin() + whole.size() * 6 / 10});

    const auto run = Run({"--output", out.string(), folder.string()});
    // Damage that still leaves a picture to stamp is a warning, so the exit code stays 0, unlike
    // the unreadable files in the test above.
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(
        HasLineStartingWith(run.Err, "warning: " + (folder / "cut short.jpg").string() + ": "))
        << run.Err;
    const fs::path stamped = out / "damaged" / "cut short.jpg";
    // The result has to be a complete JPEG at the full size of the source, not one that ends early
    // like its input.
    EXPECT_TRUE(DecodesCleanly(stamped));
    EXPECT_EQ(ExifTag(stamped, "ImageSize"), "2048x1536");
    EXPECT_EQ(ExifTag(stamped, "DateTimeOriginal"), "2003:10:25 15:29:18");
}

TEST_F(CliEndToEnd, AFileNamedTempJpgInTheWorkingFolderIsLeftAlone) {
    const fs::path working = temp_ / "working";
    const fs::path out = temp_ / "out";
    CopySharedPhoto(Sony, working / "Temp.jpg");
    CopySharedPhoto(Samsung, working / "photos" / "holiday.jpg");
    const auto tempBytes = ReadBytes(working / "Temp.jpg");

    // The runs share one photo, so overwrite comes last; earlier, it would hand an already stamped
    // photo to the placements after it.
    const std::vector<std::string> placements = {"new-folder", "beside", "overwrite"};
    for (const auto& placement : placements) {
        // "photos" is relative, so the run depends on the working folder, which is also where
        // Temp.jpg lies.
        const auto run =
            Run({"--placement", placement, "--output", out.string(), "photos"}, working);
        EXPECT_EQ(run.ExitCode, 0) << placement << ": " << run.Err;
        EXPECT_EQ(ReadBytes(working / "Temp.jpg"), tempBytes) << placement;
    }
    EXPECT_EQ(ListFiles(working), (std::vector<std::string>{"Temp.jpg", "photos/holiday.jpg",
                                                            "photos/holiday.jpg.Marked.jpg"}));
    // The output folder is passed to all three runs, yet the beside and overwrite runs must add no
    // further names to it.
    EXPECT_EQ(ListFiles(out), std::vector<std::string>{"photos/holiday.jpg"});
}

TEST_F(CliEndToEnd, EachPlacementWritesWhereItSaysWithPlainAndPersianNames) {
    const auto original = ReadBytes(SharedPhoto(Samsung));
    struct Names {
        std::string folder;
        std::string file;
    };
    const Names names[] = {{"photos", "holiday.jpg"}, {"عکس‌ها", "تصویر ۱.jpg"}};
    struct Case {
        std::string placement;
        // Relative to the case's folder, which holds FOLDER/FILE and the output folder "out".
        std::function<std::string(const Names&)> target;
        bool sourceChanges;
    };
    const Case cases[] = {
        {"new-folder", [](const Names& n) { return "out/" + n.folder + "/" + n.file; }, false},
        {"overwrite", [](const Names& n) { return n.folder + "/" + n.file; }, true},
        {"beside", [](const Names& n) { return n.folder + "/" + n.file + ".Marked.jpg"; }, false},
    };
    int index = 0;
    for (const auto& n : names) {
        for (const auto& c : cases) {
            const std::string label = c.placement + " " + n.folder + "/" + n.file;
            // A folder for each combination, 0 to 5 for two names and three placements, so that no
            // case finds the files of another.
            const fs::path root = temp_ / std::to_string(index++);
            const fs::path source = root / n.folder / n.file;
            CopySharedPhoto(Samsung, source);

            const auto run = Run({"--json", "--placement", c.placement, "--output",
                                  (root / "out").string(), (root / n.folder).string()});
            ASSERT_EQ(run.ExitCode, 0) << label << ": " << run.Err;

            const fs::path target = root / c.target(n);
            const auto object = ParseJsonLine(run.Out);
            EXPECT_EQ(fs::path(Text(object, "target")), target) << label;
            const std::string sourceFile = n.folder + "/" + n.file;
            // For overwrite the target is the source, and the set folds the two into one expected
            // file; the other placements expect two.
            const std::set<std::string> expectedFiles = {sourceFile, c.target(n)};
            const auto files = ListFiles(root);
            EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expectedFiles) << label;

            EXPECT_TRUE(DecodesCleanly(target)) << label;
            // A plain copy to the right place would pass the checks on size and date, so the bytes
            // must also differ from the original.
            EXPECT_NE(ReadBytes(target), original) << label << ": not stamped";
            EXPECT_EQ(ExifTag(target, "DateTimeOriginal"), SamsungDateTimeOriginal) << label;
            EXPECT_EQ(ExifTag(target, "ImageSize"), "640x480") << label;
            // Both sides are truth values: the source must change for overwrite and stay byte for
            // byte the same for the others.
            EXPECT_EQ(ReadBytes(source) != original, c.sourceChanges) << label;
        }
    }
}

TEST_F(CliEndToEnd, NewFolderRefusesAnOutputFolderThatLeadsBackToTheSource) {
    const fs::path folder = temp_ / "photos";
    CopySharedPhoto(Samsung, folder / "a.jpg");
    const auto original = ReadBytes(folder / "a.jpg");
    // OUTPUT/<folder name>/<name> is the photo itself for both spellings of the output folder.
    for (const fs::path& out : {temp_.Path(), folder / ".."}) {
        const auto run = Run({"--output", out.string(), folder.string()});
        EXPECT_EQ(run.ExitCode, 1) << out;
        EXPECT_TRUE(HasLineStartingWith(run.Err, "error: " + (folder / "a.jpg").string() + ": "))
            << run.Err;
        EXPECT_EQ(ReadBytes(folder / "a.jpg"), original) << out;
        EXPECT_EQ(ListFiles(temp_.Path()), std::vector<std::string>{"photos/a.jpg"});
    }
}

// Exit code 2 stands for arguments that cannot be used, apart from 1 for photos that failed.
// Nothing is stamped, even when a good folder is among the arguments.
TEST_F(CliEndToEnd, ABadOptionExitsWithTwoAndWritesNothing) {
    const fs::path folder = temp_ / "photos";
    const fs::path out = temp_ / "out";
    CopySharedPhoto(Samsung, folder / "holiday.jpg");
    struct Case {
        std::vector<std::string> arguments;
        std::string expectedError;
    };
    const Case cases[] = {
        {{"--bogus", folder.string()}, "stampora-cli: unknown option --bogus"},
        {{"--color", "orange", folder.string()}, "stampora-cli: bad value \"orange\" for --color"},
        {{folder.string(), "--placement"}, "stampora-cli: --placement needs a value"},
        {{"--template", "2", "--item", "day", folder.string()}, "cannot be used together"},
        {{}, "stampora-cli: no photo or folder given"},
    };
    for (const auto& c : cases) {
        auto arguments = c.arguments;
        // Goes in front because one case ends in a bare --placement; added at the end, --output
        // would follow it and could be taken for its value.
        arguments.insert(arguments.begin(), {"--output", out.string()});
        const auto run = Run(arguments);
        EXPECT_EQ(run.ExitCode, 2) << c.expectedError;
        // Searched for anywhere in the output, as one expected text is only the middle of a
        // message.
        EXPECT_NE(run.Err.find(c.expectedError), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "") << c.expectedError;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ListFiles(temp_.Path()), std::vector<std::string>{"photos/holiday.jpg"});

    const auto help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the usage line.
    EXPECT_EQ(help.Out.rfind("Usage: stampora-cli", 0), 0u) << help.Out;
}

}  // namespace
}  // namespace stampora
