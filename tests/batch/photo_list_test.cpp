/*
 * Checks how a list of files and folders turns into the photos to stamp and the problems to
 * report. The ListPhotos tests build real files in a temporary folder, pass paths to ListPhotos
 * and compare whole vectors, so the order of the photos counts as much as their presence.
 * HasJpgExtension is checked on bare names, with no files behind them.
 */
#include "batch/photo_list.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;

TEST(ListPhotos, TakesTheTopLevelJpgFilesOfAFolderInAnyLetterCase) {
    testing::TempFolder folder;
    // b.JPG is written before a.jpg, so the expected order has to come from the names and not from
    // creation.
    for (const char* name :
         {"b.JPG", "a.jpg", "c.Jpg", "d.jpeg", "e.png", "f.jpg.txt", ".jpg", "g.jpg.Marked.jpg"}) {
        std::ofstream(folder / name) << "x";
    }
    fs::create_directory(folder / "sub.jpg");  // a folder whose name looks like a photo
    std::ofstream(folder / "sub.jpg" / "inner.jpg") << "x";
    fs::create_directory(folder / "nested");
    std::ofstream(folder / "nested" / "deep.jpg") << "x";

    const auto list = ListPhotos({folder.Path()});
    const std::vector<fs::path> expected = {folder / ".jpg", folder / "a.jpg", folder / "b.JPG",
                                            folder / "c.Jpg", folder / "g.jpg.Marked.jpg"};
    EXPECT_EQ(list.Photos, expected);
    EXPECT_TRUE(list.Problems.empty());
}

TEST(ListPhotos, KeepsListOrderTakesNamedFilesAndReportsMissingItems) {
    testing::TempFolder folder;
    fs::create_directory(folder / "one");
    std::ofstream(folder / "one" / "x.jpg") << "x";
    std::ofstream(folder / "single.jpeg") << "x";  // named by the user: taken as it is

    const auto list = ListPhotos(
        {folder / "single.jpeg", folder / "gone.jpg", folder / "one", folder / "empty-missing"});
    const std::vector<fs::path> expected = {folder / "single.jpeg", folder / "one" / "x.jpg"};
    EXPECT_EQ(list.Photos, expected);
    // Neither gone.jpg nor empty-missing is created; the problems keep list order, which puts
    // gone.jpg at index 0.
    ASSERT_EQ(list.Problems.size(), 2u);
    EXPECT_NE(list.Problems[0].find("gone.jpg"), std::string::npos);
}

TEST(ListPhotos, TakesAPhotoReachedTwiceOnceAndSkipsWhatIsNotAFile) {
    testing::TempFolder folder;
    fs::create_directory(folder / "p");
    std::ofstream(folder / "p" / "a.jpg") << "x";
    // The pipe has a photo's name but is not a regular file, so the name alone must not admit it.
    ASSERT_EQ(mkfifo((folder / "p" / "pipe.jpg").c_str(), 0600), 0);
    fs::create_symlink(folder / "p", folder / "link");

    // Four routes lead to one file, and the path met first is the one kept.
    const auto list = ListPhotos({folder / "p", folder / "p" / "a.jpg",
                                  folder / "p" / "." / "a.jpg", folder / "link" / "a.jpg"});
    EXPECT_EQ(list.Photos, std::vector<fs::path>{folder / "p" / "a.jpg"});
}

TEST(HasJpgExtension, MatchesDotJpgInAnyCaseOnly) {
    EXPECT_TRUE(HasJpgExtension("a.jpg"));
    EXPECT_TRUE(HasJpgExtension("A.JPG"));
    // std::filesystem gives a file named just ".jpg" an empty extension, so comparing extension()
    // alone would fail here.
    EXPECT_TRUE(HasJpgExtension("/x/.jpg"));
    EXPECT_FALSE(HasJpgExtension("a.jpeg"));
    EXPECT_FALSE(HasJpgExtension("jpg"));
    EXPECT_FALSE(HasJpgExtension("a.jpg/"));
}

}  // namespace
}  // namespace stampora
