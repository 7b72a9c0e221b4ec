// Every photo of the shared collection through the real binary, by default and losslessly, held
// against its MANIFEST: the date each is stamped with, the warnings a damaged one gets, the
// metadata exiftool reads from it, and what follows its picture. Losslessly stamped photos are
// stamped again and then unstamped: each must come back as it was.

#include <QCalendar>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "stamping/codec/decoded_photo.h"
#include "stamping/codec/jpeg_decoder.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// A date as the MANIFEST gives it, in EXIF's form or in ISO 8601, as the six numbers it stands
// for; a blank or zero date is none.
std::optional<std::vector<int>> ManifestDate(const std::string& text) {
    std::vector<int> numbers(6);
    const int read =
        std::sscanf(text.c_str(), "%4d%*1[:-]%2d%*1[:-]%2d%*1[ T]%2d:%2d:%2d", &numbers[0],
                    &numbers[1], &numbers[2], &numbers[3], &numbers[4], &numbers[5]);
    if (read != 6 || numbers[0] == 0 || numbers[1] == 0 || numbers[2] == 0) {
        return std::nullopt;
    }
    return numbers;
}

// The Jalali date of a Gregorian one, by Qt's own calendar: a judge apart from the program's.
std::vector<int> InJalali(const std::vector<int>& gregorian) {
    const QCalendar jalali(QCalendar::System::Jalali);
    const auto parts = jalali.partsFromDate(QDate(gregorian[0], gregorian[1], gregorian[2]));
    return {parts.year, parts.month, parts.day, gregorian[3], gregorian[4], gregorian[5]};
}

// The one list of what may differ between a photo and its stamp, the same for every photo.
bool MayDiffer(const std::string& tag) {
    static const std::set<std::string> tags = {
        // A new file, in its own folder.
        "System:Directory", "System:FileSize", "System:FileModifyDate", "System:FileAccessDate",
        "System:FileInodeChangeDate", "System:FilePermissions",
        // The coding of the picture: a new encoding is baseline YCbCr 4:2:0, and a CMYK photo
        // becomes RGB (a lossless stamp keeps the coding of every other photo, checked below).
        "File:EncodingProcess", "File:YCbCrSubSampling", "File:ColorComponents"};
    const std::string group = tag.substr(0, tag.find(':'));
    return tags.contains(tag) ||
           // Adobe's APP14 segment describes the coding the picture came with.
           group == "Adobe" ||
           // A CMYK photo's profile no longer describes it once it is RGB (CMYK photos only).
           group == "ICC_Profile" || group == "ICC-header" ||
           // The MPF images stand in new places after the stamped picture.
           tag.ends_with(":MPImageStart") || tag.ends_with(":MPImageLength");
}

using Tags = std::map<std::string, std::string>;  // "Group:Tag" -> its values, one a line

// What exiftool reads from each photo under a folder, by its path relative to the folder.
std::map<std::string, Tags> ExifToolTags(const fs::path& folder) {
    const auto output =
        RunCommand("cd " + ShellQuote(folder.string()) + " && exiftool -a -G1 -s -r . 2>/dev/null")
            .Output;
    std::map<std::string, Tags> photos;
    Tags* current = nullptr;
    for (const auto& text : Lines(output)) {
        if (text.starts_with("======== ")) {
            current = &photos[fs::path(text.substr(9)).lexically_normal().string()];
            continue;
        }
        // "[Group]         Tag                             : value"
        const size_t group = text.find(']');
        const size_t colon = text.find(" : ");
        if (current == nullptr || !text.starts_with("[") || group == std::string::npos ||
            colon == std::string::npos || colon < group) {
            continue;
        }
        std::string tag = text.substr(group + 1, colon - group - 1);
        tag.erase(0, tag.find_first_not_of(' '));
        tag.erase(tag.find_last_not_of(' ') + 1);
        (*current)[text.substr(1, group - 1) + ":" + tag] += text.substr(colon + 3) + "\n";
    }
    return photos;
}

// What follows the picture's end marker, as libjpeg reads the picture.
std::vector<uint8_t> AfterPicture(const fs::path& photo) {
    const auto bytes = ReadBytes(photo);
    DecodedPhoto decoded;
    if (!DecodeJpeg(bytes, DecodeExtent::FullImage, decoded) || !decoded.PictureEnd) {
        return {};
    }
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(*decoded.PictureEnd),
                                bytes.end());
}

struct Photo {
    ManifestRow Row;
    std::string File;  // relative, as in the MANIFEST
    bool Cmyk = false;
    bool Damaged = false;  // djpeg complains about its coded data
    bool HasMpf = false;
};

class CliEveryPhoto : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto& row : ReadManifest()) {
            Photo photo{row, row.at("file"), row.at("components") == "4",
                        row.at("djpeg_decode") != "OK", false};
            CopySharedPhoto(photo.File, In() / photo.File);
            list_ += (In() / photo.File).string() + "\n";
            photos_.push_back(std::move(photo));
        }
        std::ofstream(temp_ / "list.txt") << list_;
        sources_ = ExifToolTags(In());
        for (auto& photo : photos_) {
            photo.HasMpf = sources_.at(photo.File).contains("MPF0:MPFVersion");
        }
    }

    fs::path In() const { return temp_ / "in"; }

    // Stamps every photo into the output folder; gives each one's JSON object by its file.
    std::map<std::string, QJsonObject> StampAll(const std::vector<std::string>& mode,
                                                const fs::path& out) {
        auto arguments = mode;
        arguments.insert(arguments.end(),
                         {"--json", "--calendar", "exact", "--fallback", "1393/01/01-00:00",
                          "--output", out.string(), "--files-from", (temp_ / "list.txt").string()});
        const auto run = RunCli(arguments, temp_.Path());
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        std::map<std::string, QJsonObject> objects;
        for (const auto& line : Lines(run.Out)) {
            const auto object = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            const auto path = fs::path(object.value("path").toString().toStdString());
            objects[path.lexically_relative(In()).string()] = object;
        }
        return objects;
    }

    TempFolder temp_;
    std::vector<Photo> photos_;
    std::string list_;
    std::map<std::string, Tags> sources_;
};

TEST_F(CliEveryPhoto, EachIsStampedWithItsDateAndKeepsItsMetadataInBothModes) {
    ASSERT_GE(photos_.size(), 30u);
    // exiftool reads through this photo's damaged TIFF header; Exiv2 does not, and the photo,
    // like any whose EXIF cannot be read, takes the fallback date.
    const std::set<std::string> exifUnreadable = {
        "drewnoakes/c3018ebe53d0046eecb58858ca869a99.jpg"};
    std::set<std::string> encodedAgainLosslessly;

    for (const auto& mode : std::vector<std::vector<std::string>>{{}, {"--lossless"}}) {
        const bool lossless = !mode.empty();
        SCOPED_TRACE(lossless ? "lossless" : "default");
        const fs::path out = temp_ / (lossless ? "lossless" : "default");
        const auto objects = StampAll(mode, out);
        const auto stamped = ExifToolTags(out);
        ASSERT_EQ(objects.size(), photos_.size());

        for (const auto& photo : photos_) {
            SCOPED_TRACE(photo.File);
            const QJsonObject& object = objects.at(photo.File);
            ASSERT_FALSE(object.contains("error"))
                << object.value("error").toString().toStdString();

            // The date: DateTimeOriginal, else DateTime, else the fallback.
            auto original = ManifestDate(photo.Row.at("DateTimeOriginal"));
            auto modified = ManifestDate(photo.Row.at("DateTime"));
            if (exifUnreadable.contains(photo.File)) {
                original = modified = std::nullopt;
            }
            const std::string source = original   ? "DateTimeOriginal"
                                       : modified ? "DateTime"
                                                  : "typed";
            const std::vector<int> date = original   ? InJalali(*original)
                                          : modified ? InJalali(*modified)
                                                     : std::vector<int>{1393, 1, 1, 0, 0, 0};
            EXPECT_EQ(object.value("source").toString().toStdString(), source);
            std::vector<int> used;
            for (const auto& number : object.value("date").toArray()) {
                used.push_back(number.toInt());
            }
            EXPECT_EQ(used, date);

            // Warnings for a damaged photo, and for a CMYK one that cannot be stamped in place.
            std::string warnings;
            for (const auto& warning : object.value("warnings").toArray()) {
                warnings += warning.toString().toStdString() + "\n";
            }
            EXPECT_EQ(warnings.find("Corrupt JPEG data") != std::string::npos, photo.Damaged)
                << warnings;
            // A lossless stamp falls back on a new encoding only for a CMYK photo, or for a damaged
            // one whose coefficients no 8-bit JPEG can hold.
            const bool encodedAgain =
                warnings.find("stamped by encoding the whole photo again") != std::string::npos;
            EXPECT_TRUE(!encodedAgain || (lossless && (photo.Cmyk || photo.Damaged))) << warnings;
            EXPECT_EQ(warnings.find("it is a CMYK photo") != std::string::npos,
                      lossless && photo.Cmyk)
                << warnings;
            if (lossless && encodedAgain) {
                encodedAgainLosslessly.insert(photo.File);
            }

            // The metadata, but for the one list.
            const Tags& before = sources_.at(photo.File);
            const Tags& after = stamped.at(photo.File);
            std::set<std::string> names;
            for (const auto* tags : {&before, &after}) {
                for (const auto& [name, value] : *tags) {
                    names.insert(name);
                }
            }
            for (const auto& name : names) {
                const auto was = before.contains(name) ? before.at(name) : "(none)";
                const auto now = after.contains(name) ? after.at(name) : "(none)";
                if (was == now) {
                    continue;
                }
                EXPECT_TRUE(MayDiffer(name)) << name << ": " << was << " -> " << now;
                const bool coding = name.starts_with("File:") || name.starts_with("Adobe:");
                EXPECT_FALSE(lossless && !encodedAgain && coding) << name << " changed in place";
                EXPECT_FALSE(name.starts_with("ICC") && !photo.Cmyk) << name;
            }

            // What follows the picture: the MPF images (checked above), or every byte as it was.
            if (!photo.HasMpf) {
                EXPECT_EQ(AfterPicture(out / photo.File), AfterPicture(In() / photo.File));
            }
        }
    }

    // Stamped again and then unstamped, each photo stamped in place is its source again.
    const fs::path twice = temp_ / "lossless";
    const std::vector<std::string> folders = {"--placement",
                                              "overwrite",
                                              (twice / "drewnoakes").string(),
                                              (twice / "ianare").string(),
                                              (twice / "recurser").string(),
                                              (twice / "ianare" / "32-lens_data.jpeg").string()};
    auto run = RunCli(With({"--lossless", "--restamp", "--template", "2"}, folders), temp_.Path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    run = RunCli(With({"--unstamp"}, folders), temp_.Path());
    // A photo first stamped by encoding it again carries no record of that stamp: restamped, it
    // is stamped in place, and unstamped, that second stamp comes off.
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(HasLineStartingWith(
        run.Out, "Unstamped " + std::to_string(photos_.size()) + " photos, 0 failed."))
        << run.Out << run.Err;
    const auto roundTripped = ExifToolTags(twice);
    for (const auto& photo : photos_) {
        SCOPED_TRACE(photo.File);
        if (encodedAgainLosslessly.contains(photo.File)) {
            continue;
        }
        EXPECT_EQ(Pixels(twice / photo.File), Pixels(In() / photo.File));
        if (photo.HasMpf) {
            EXPECT_EQ(roundTripped.at(photo.File).at("MPImage2:MPImageLength"),
                      sources_.at(photo.File).at("MPImage2:MPImageLength"));
        } else {
            EXPECT_EQ(AfterPicture(twice / photo.File), AfterPicture(In() / photo.File));
        }
    }
}

}  // namespace
}  // namespace stampora
