#include "stamping/output_target.h"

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

TEST(OutputPathFor, FollowsThePlacement) {
    StampSettings settings;
    settings.OutputFolder = "/out";
    const std::filesystem::path source = "/d/p/IMG_1.jpg";
    settings.Where = Placement::InNewPath;
    EXPECT_EQ(OutputPathFor(source, settings), "/out/p/IMG_1.jpg");
    settings.Where = Placement::OverWrite;
    EXPECT_EQ(OutputPathFor(source, settings), source);
    settings.Where = Placement::NearOrig;
    EXPECT_EQ(OutputPathFor(source, settings), "/d/p/IMG_1.jpg.Marked.jpg");
}

}  // namespace
}  // namespace stampora
