// The preview through the real binary: its picture is the stamped photo's, scaled down and turned
// as a viewer shows it, for every style, both alignments and both edges; and every word of the
// command line is ours, Qt's own options included.

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::CopySharedPhoto;
using testing::HasLineStartingWith;
using testing::RunCli;
using testing::TempFolder;

// As a viewer shows it, scaled to the size given (libjpeg scales as it decodes).
QImage Shown(const fs::path& photo, QSize size) {
    // The reader applies the scaled size before the EXIF turn, so a photo stored on its side needs
    // the size transposed: to be shown as 600x800 it is decoded at 800x600 and then turned. The
    // Rotate90 bit is set in each of the four orientations that swap width and height, mirrored
    // ones included, so one test covers them.
    QImageReader reader(QString::fromStdString(photo.string()));
    reader.setAutoTransform(true);
    reader.setScaledSize(reader.transformation() & QImageIOHandler::TransformationRotate90
                             ? size.transposed()
                             : size);
    // A file that cannot be read gives a null image, which the conversion passes on as null;
    // callers have to check for it before they compare pixels.
    return reader.read().convertToFormat(QImage::Format_RGB888);
}

// Where a picture differs from the photo it was made from: the rows and columns with a few
// clearly changed pixels, so that a lone pixel the scaling left does not count.
QRect Changed(const QImage& picture, const QImage& photo) {
    // One counter per row and per column; a changed pixel adds one to both. The photo must be at
    // least as large as the picture, because it is read at the picture's coordinates.
    std::vector<int> rows(static_cast<size_t>(picture.height()));
    std::vector<int> columns(static_cast<size_t>(picture.width()));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = picture.pixel(x, y), b = photo.pixel(x, y);
            // The channel that differs most decides, so a change of hue counts even when the
            // brightness stays close. Red 200 against 150 differs by 50 and counts, while a
            // difference of exactly 48 does not.
            const int difference = std::max({std::abs(qRed(a) - qRed(b)),
                                             std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b))});
            if (difference > 48) {
                ++rows[static_cast<size_t>(y)];
                ++columns[static_cast<size_t>(x)];
            }
        }
    }
    // Gives the first and last index with a count of at least 3, ignoring what lies between: {0,
    // 5, 1, 4, 0} gives {1, 3}. When no count reaches 3 the result is {0, -1}, an empty span.
    auto span = [](const std::vector<int>& counts) -> std::pair<int, int> {
        const auto enough = [](int count) { return count >= 3; };
        const auto first = std::find_if(counts.begin(), counts.end(), enough);
        const auto last = std::find_if(counts.rbegin(), counts.rend(), enough);
        if (first == counts.end()) {
            return {0, -1};
        }
        // The reverse iterator counts from the end: in that example it stops one step in, so
        // rend() - last is 4, and taking one off gives index 3.
        return {static_cast<int>(first - counts.begin()),
                static_cast<int>(counts.rend() - last) - 1};
    };
    const auto [left, right] = span(columns);
    const auto [top, bottom] = span(rows);
    // This QRect constructor includes both corners, so the span {0, -1} becomes a rectangle for
    // which isEmpty() is true.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Averages each channel over the area, whose right and bottom edges are inclusive in QRect. The
// area must lie within the picture and must not be empty, since the sums are divided by its pixel
// count.
std::array<double, 3> MeanColour(const QImage& picture, const QRect& area) {
    std::array<double, 3> sum{};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
        }
    }
    const double count = static_cast<double>(area.width()) * area.height();
    return {sum[0] / count, sum[1] / count, sum[2] / count};
}

TEST(CliPreview, IsTheStampedPhotoScaledDownForEveryStyleAlignmentAndEdge) {
    // Two of them turned by their EXIF orientation, stamped upright; the red car among them.
    const std::vector<std::string> photos = {
        "drewnoakes/Canon EOS 450D.jpg", "drewnoakes/Blackberry Z10.jpg",
        "drewnoakes/Samsung GT-I9000 (Galaxy S).jpg", "drewnoakes/Kodak DC240.jpg",
        "drewnoakes/Sony DSC-HX5V (2).jpg", "drewnoakes/Minolta DiMAGE X.jpg",
        "drewnoakes/FujiFilm FinePix2650.jpg", "drewnoakes/Pentax ist D.jpg"};
    TempFolder temp;
    for (size_t i = 0; i < photos.size(); ++i) {
        // The copies are named by their index, 0.jpg to 7.jpg, so that a file's stem leads back
        // both to its name in the list and to its bare preview, 0.png to 7.png.
        const fs::path photo = temp / (std::to_string(i) + ".jpg");
        CopySharedPhoto(photos[i], photo);
        // The preview of each photo with nothing drawn: what the stamp is told apart from.
        const fs::path bare = temp / (std::to_string(i) + ".png");
        ASSERT_EQ(RunCli({"--size-ratio", "0", "--preview", bare.string(), photo.string()},
                         temp.Path()).ExitCode, 0);
    }
    // Also picks the photo, as combination * 5 % 8. As 5 and 8 share no factor, eight combinations
    // in a row visit the photos as 0, 5, 2, 7, 4, 1, 6, 3, and the next eight repeat that order
    // with the other two styles.
    int combination = 0;
    for (const char* style : {"plain", "outline", "shadow", "box"}) {
        for (const char* align : {"left", "right"}) {
            for (const char* edge : {"top", "bottom"}) {
                // Shared by the stamping run and the preview run, so that the two can differ only
                // in how the picture is made.
                const std::vector<std::string> settings = {"--style", style, "--align", align,
                                                           "--position", edge, "--upright",
                                                           "--size-ratio", "3"};
                // A folder for each combination, because a photo comes up twice: the file read
                // back below is then surely from this run.
                const fs::path out = temp / ("out" + std::to_string(combination));
                std::vector<std::string> stamp = settings;
                // Each photo in two of the sixteen combinations.
                const std::vector<fs::path> chosen = {
                    temp / (std::to_string((combination * 5) % 8) + ".jpg")};
                stamp.insert(stamp.end(), {"--output", out.string(), chosen[0].string()});
                const auto stamped = RunCli(stamp, temp.Path());
                ASSERT_EQ(stamped.ExitCode, 0) << stamped.Err;
                for (const auto& photo : chosen) {
                    SCOPED_TRACE(std::string(style) + " " + align + " " + edge + " " +
                                 photos[static_cast<size_t>(std::stoi(photo.stem().string()))]);
                    std::vector<std::string> preview = settings;
                    const fs::path png = temp / "preview.png";
                    preview.insert(preview.end(), {"--preview", png.string(), photo.string()});
                    const auto previewed = RunCli(preview, temp.Path());
                    ASSERT_EQ(previewed.ExitCode, 0) << previewed.Err;
                    const QImage picture =
                        QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB888);
                    const fs::path barePng = temp / (photo.stem().string() + ".png");
                    const QImage bare = QImage(QString::fromStdString(barePng.string()))
                                            .convertToFormat(QImage::Format_RGB888);
                    // Changed() reads the bare preview at the picture's coordinates, so unequal
                    // sizes must end the test here.
                    ASSERT_EQ(picture.size(), bare.size());
                    // Source and output are decoded and scaled by the same helper, so what differs
                    // between them comes from the stamping and not from the scaling.
                    const QImage source = Shown(photo, picture.size());
                    // The run puts its result in a subfolder named after the photo's own folder,
                    // here the temporary one: photo 5.jpg in combination 1 ends up as
                    // out1/<temporary folder>/5.jpg.
                    const QImage output = Shown(out / temp.Path().filename() / photo.filename(),
                                                picture.size());
                    ASSERT_FALSE(output.isNull());
                    // The same shape as the photo as shown, within a pixel of rounding.
                    QImageReader reader(QString::fromStdString(photo.string()));
                    // The size is taken from the decoded image, because the reader's own size()
                    // gives the stored size, before the turn.
                    reader.setAutoTransform(true);
                    const QSize full = reader.read().size();
                    // For a photo shown as 4272x2848 a preview 1024 wide should be 1024 * 2848 /
                    // 4272 = 682.7 high, so 682 and 683 both pass.
                    EXPECT_NEAR(picture.width() * double(full.height()) / full.width(),
                                picture.height(), 1);
                    // The longer side is cut to 1024 but never enlarged: a 730x547 photo keeps its
                    // 730.
                    EXPECT_EQ(std::max(picture.width(), picture.height()),
                              std::min(1024, std::max(full.width(), full.height())));

                    // Each stamped picture is held against its own unstamped twin: preview with
                    // bare preview, output with source.
                    const QRect inPreview = Changed(picture, bare);
                    const QRect inOutput = Changed(output, source);
                    // Two empty rectangles would agree on every edge, and the mean colour below
                    // needs an area to divide by.
                    ASSERT_FALSE(inOutput.isEmpty());
                    // One percent of the longer side, rounded down: 10 pixels at 1024, 7 at 730.
                    const int tolerance = std::max(picture.width(), picture.height()) / 100;
                    EXPECT_NEAR(inPreview.left(), inOutput.left(), tolerance);
                    EXPECT_NEAR(inPreview.right(), inOutput.right(), tolerance);
                    EXPECT_NEAR(inPreview.top(), inOutput.top(), tolerance);
                    EXPECT_NEAR(inPreview.bottom(), inOutput.bottom(), tolerance);
                    // Both means are taken over the output's rectangle, so a small shift of the
                    // preview's own does not change which pixels are averaged.
                    const auto a = MeanColour(picture, inOutput), b = MeanColour(output, inOutput);
                    for (size_t c = 0; c < 3; ++c) {
                        EXPECT_NEAR(a[c], b[c], 8) << "channel " << c;
                    }
                }
                ++combination;
            }
        }
    }
}

// With a band under the picture, the preview is the stamped photo as shown, band and all, upright
// and unturned alike.
TEST(CliPreview, ShowsTheStripAsTheRunAddsIt) {
    TempFolder temp;
    for (const char* name :
         {"drewnoakes/Canon EOS 450D.jpg", "drewnoakes/Samsung GT-I9000 (Galaxy S).jpg"}) {
        SCOPED_TRACE(name);
        const fs::path photo = temp / "photo.jpg";
        CopySharedPhoto(name, photo);
        // Yellow text on a black band: the colours are far apart, and the band's edge can be told
        // by its darkness.
        const std::vector<std::string> settings = {"--strip", "below", "--strip-color", "#000000",
                                                   "--color", "#FFFF00"};
        std::vector<std::string> stamp = settings;
        const fs::path out = temp / "out";
        stamp.insert(stamp.end(), {"--output", out.string(), photo.string()});
        ASSERT_EQ(RunCli(stamp, temp.Path()).ExitCode, 0);
        std::vector<std::string> preview = settings;
        const fs::path png = temp / "preview.png";
        preview.insert(preview.end(), {"--preview", png.string(), photo.string()});
        ASSERT_EQ(RunCli(preview, temp.Path()).ExitCode, 0);
        const QImage picture =
            QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB888);
        const QImage output = Shown(out / temp.Path().filename() / photo.filename(), picture.size());
        // Shown() scales to the size it is given, so this fails only when the output could not be
        // read.
        ASSERT_EQ(output.size(), picture.size());
        QImageReader reader(QString::fromStdString(photo.string()));
        reader.setAutoTransform(true);
        const QSize source = reader.read().size();
        // Compares height to width without fractions: the preview must be over 4% taller in
        // proportion than the photo as shown. For a 4272x2848 photo and a preview 1000 wide, the
        // plain height is 667 and at least 694 is needed.
        EXPECT_GT(picture.height() * source.width(), picture.width() * source.height() * 26 / 25)
            << "the band makes it taller";
        const auto a = MeanColour(picture, picture.rect()), b = MeanColour(output, output.rect());
        // The bottom three rows over the full width. Being near black there shows that the band
        // lies under the picture as viewed, also when the photo is stored turned.
        const auto band = MeanColour(picture, {0, picture.height() - 3, picture.width(), 3});
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(a[c], b[c], 4) << "channel " << c;
            EXPECT_LT(band[c], 20) << "channel " << c;
        }
    }
}

TEST(CliPreview, WritesNothingForAPhotoItCannotReadAndStampsNothingEver) {
    TempFolder temp;
    CopySharedPhoto("drewnoakes/Canon EOS 450D.jpg", temp / "a.jpg");
    // The file exists but its three bytes are no JPEG, so the failure comes from reading it and
    // not from a missing path.
    testing::WriteBytes(temp / "bad.jpg", {'n', 'o', 't'});
    const auto bad = RunCli({"--preview", "p.png", "bad.jpg"}, temp.Path());
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_TRUE(HasLineStartingWith(bad.Err, "error: ")) << bad.Err;
    EXPECT_FALSE(fs::exists(temp / "p.png"));

    // The preview's file is never the photo, nor anything but a PNG.
    const auto before = testing::ReadBytes(temp / "a.jpg");
    // In order: the photo itself, the same photo spelled differently, another name with a JPEG's
    // extension, and a name with no extension.
    for (const char* target : {"a.jpg", "./a.jpg", "b.jpg", "p"}) {
        const auto refused = RunCli({"--preview", target, "a.jpg"}, temp.Path());
        EXPECT_NE(refused.ExitCode, 0) << target;
        EXPECT_EQ(testing::ReadBytes(temp / "a.jpg"), before) << target;
        EXPECT_FALSE(fs::exists(temp / "b.jpg")) << target;
    }

    // An output folder is named on purpose: with a preview asked for, it must not even be created.
    const auto good = RunCli({"--preview", "p.png", "--output", "out", "a.jpg"}, temp.Path());
    EXPECT_EQ(good.ExitCode, 0) << good.Err;
    EXPECT_TRUE(fs::exists(temp / "p.png"));
    EXPECT_FALSE(fs::exists(temp / "out"));
    EXPECT_NE(good.Out.find("DateTimeOriginal"), std::string::npos);
}

// Looking at a photo must not change the date a file-time fallback reads from it.
TEST(CliPreview, LeavesThePhotosAccessTimeAsItWas) {
    TempFolder temp;
    testing::WriteFlatJpeg(temp / "a.jpg", 320, 240, testing::SyntheticKind::Rgb);
    // Only the access time is set. It lies years back, so a file system that updates access times
    // on reading would visibly move it.
    ASSERT_EQ(testing::RunCommand("touch -a -d '2001-02-03 04:05' " +
                                  testing::ShellQuote((temp / "a.jpg").string())).ExitCode, 0);
    // Asking for the time through stat does not open the photo for reading, so the check does not
    // disturb what it measures.
    const auto accessed = [&] {
        return testing::RunCommand("stat -c %X " + testing::ShellQuote((temp / "a.jpg").string()))
            .Output;
    };
    const std::string before = accessed();
    // The second run would print a different date if the first had moved the access time.
    for (int i = 0; i < 2; ++i) {
        const auto previewed =
            RunCli({"--fallback", "accessed", "--preview", "p.png", "a.jpg"}, temp.Path());
        ASSERT_EQ(previewed.ExitCode, 0) << previewed.Err;
        // 3 February 2001 is 15 Bahman 1379 in the Jalali calendar, the date the preview reports.
        EXPECT_NE(previewed.Out.find("accessed 1379 11 15"), std::string::npos) << previewed.Out;
    }
    EXPECT_EQ(accessed(), before);
}

// Qt takes options such as -platform, -reverse, -display and -style out of the arguments it is
// given; none of ours may reach it.
TEST(CliPreview, EveryWordOfTheCommandLineIsOursOrAPath) {
    TempFolder temp;
    for (const char* name : {"-platform", "-reverse", "-style", "a.jpg"}) {
        CopySharedPhoto("drewnoakes/Sony DSC-HX5V (2).jpg", temp / name);
    }
    // After "--" each word is a path, even one spelled like an option. A count of three shows that
    // none was taken away on the way.
    const auto named = RunCli({"--dry-run", "--", "-platform", "-reverse", "-style"}, temp.Path());
    EXPECT_EQ(named.ExitCode, 0) << named.Err;
    EXPECT_NE(named.Out.find("Planned 3 photos"), std::string::npos) << named.Out;

    // Qt accepts its options with two dashes as well, so our own --style and its value could be
    // swallowed. The comma in the expected text pins the count to a single photo: "plain" was not
    // taken for a path.
    const auto styled = RunCli({"--dry-run", "--style", "plain", "a.jpg"}, temp.Path());
    EXPECT_EQ(styled.ExitCode, 0) << styled.Err;
    EXPECT_NE(styled.Out.find("Planned 1 photo,"), std::string::npos) << styled.Out;

    // Without "--" these words must be refused by our own parser, with exit code 2 and the option
    // named, rather than vanish into Qt.
    for (const char* option : {"-platform", "-display", "-reverse", "-style"}) {
        const auto taken = RunCli({option, "xcb", "a.jpg"}, temp.Path());
        EXPECT_EQ(taken.ExitCode, 2) << option;
        EXPECT_NE(taken.Err.find(std::string("unknown option ") + option), std::string::npos)
            << taken.Err;
    }
}

}  // namespace
}  // namespace stampora
