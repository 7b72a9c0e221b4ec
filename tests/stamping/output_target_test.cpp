/*
 * Pins how an output path is worked out from a source path and the settings, by comparing path
 * values; no file is created here. The two DeriveNewPathTarget tests cover a photo given alone and
 * a photo given with a listed folder. NumberedName is checked for where the number lands, and
 * OutputPathFor for the choice between the three placements.
 */
#include "stamping/output/output_target.h"

#include <gtest/gtest.h>

namespace stampora {
namespace {

TEST(DeriveNewPathTarget, KeepsOnlyTheNameOfThePhotosFolder) {
    struct Case {
        const char* source;
        const char* folder;
        const char* output;
    };
    const Case cases[] = {
        {"/d/Photos/2014/IMG_1.jpg", "/out/2014", "/out/2014/IMG_1.jpg"},
        {"/IMG_1.jpg", "/out", "/out/IMG_1.jpg"},  // the root folder has no name
        {"/mnt/share/IMG_1.jpg", "/out/share", "/out/share/IMG_1.jpg"},
        {"/home/u/عکس‌ها/تصویر ۱.jpg", "/out/عکس‌ها",
         "/out/عکس‌ها/تصویر ۱.jpg"},
    };
    for (const auto& c : cases) {
        const auto target = DeriveNewPathTarget("/out", c.source);
        EXPECT_EQ(target.FolderToCreate, c.folder) << c.source;
        EXPECT_EQ(target.OutputPath, c.output) << c.source;
    }
}

TEST(DeriveNewPathTarget, KeepsTheTreeBelowAListedFolder) {
    struct Case {
        const char* source;
        const char* listed;
        const char* output;
    };
    const Case cases[] = {
        {"/d/Trip/2024/01/a.jpg", "/d/Trip", "/out/Trip/2024/01/a.jpg"},
        {"/d/Trip/a.jpg", "/d/Trip", "/out/Trip/a.jpg"},
        {"/d/Trip/DCIM/100CANON/IMG_1.JPG", "/d/Trip/", "/out/Trip/DCIM/100CANON/IMG_1.JPG"},
        {"/2024/a.jpg", "/", "/out/2024/a.jpg"},           // the root folder has no name
        {"/d/Other/a.jpg", "/d/Trip", "/out/Other/a.jpg"},  // not under it: the photo's folder
    };
    for (const auto& c : cases) {
        const auto target = DeriveNewPathTarget("/out", c.source, c.listed);
        EXPECT_EQ(target.OutputPath, c.output) << c.source;
        // The folder to create is the output's direct parent, so it takes in the levels below the
        // listed folder: /d/Trip/2024/01/a.jpg gives /out/Trip/2024/01, not just /out/Trip.
        EXPECT_EQ(target.FolderToCreate, std::filesystem::path(c.output).parent_path())
            << c.source;
    }
}

TEST(NumberedName, PutsTheNumberBeforeTheExtension) {
    EXPECT_EQ(NumberedName("/out/Camera/IMG_0001.jpg", 2), "/out/Camera/IMG_0001 (2).jpg");
    // Only the last suffix counts as the extension: a.b.JPEG splits into a.b and .JPEG, and its
    // case is kept.
    EXPECT_EQ(NumberedName("/out/a.b.JPEG", 3), "/out/a.b (3).JPEG");
    EXPECT_EQ(NumberedName("/out/noext", 2), "/out/noext (2)");
}

TEST(OutputPathFor, FollowsThePlacement) {
    StampSettings settings;
    settings.OutputFolder = "/out";
    const std::filesystem::path source = "/d/p/IMG_1.jpg";
    settings.Where = Placement::InNewPath;
    EXPECT_EQ(OutputPathFor(source, settings), "/out/p/IMG_1.jpg");
    settings.Where = Placement::OverWrite;
    EXPECT_EQ(OutputPathFor(source, settings), source);
    // The suffix goes after the whole name, extension included, and the output folder set above
    // plays no part.
    settings.Where = Placement::NearOrig;
    EXPECT_EQ(OutputPathFor(source, settings), "/d/p/IMG_1.jpg.Marked.jpg");
}

}  // namespace
}  // namespace stampora
