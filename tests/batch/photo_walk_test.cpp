#include "batch/photo_walk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;

struct Walked {
    std::vector<fs::path> Photos;
    std::vector<PhotoPlace> Places;
    std::vector<Error> Problems;
};

Walked WalkAll(std::vector<fs::path> items) {
    Walked walked;
    PhotoWalk walk(std::move(items));
    while (auto step = walk.Next()) {
        if (step->Problem) {
            walked.Problems.push_back(*step->Problem);
        } else {
            walked.Photos.push_back(step->Photo);
            walked.Places.push_back(step->Place);
        }
    }
    return walked;
}

TEST(PhotoWalk, TakesTheTopLevelJpgFilesOfAFolderInAnyLetterCaseByName) {
    testing::TempFolder folder;
    for (const char* name :
         {"b.JPG", "a.jpg", "c.Jpg", "d.jpeg", "e.png", "f.jpg.txt", ".jpg", "g.jpg.Marked.jpg"}) {
        std::ofstream(folder / name) << "x";
    }
    fs::create_directory(folder / "sub.jpg");  // a folder whose name looks like a photo
    std::ofstream(folder / "sub.jpg" / "inner.jpg") << "x";
    fs::create_directory(folder / "nested");
    std::ofstream(folder / "nested" / "deep.jpg") << "x";
    fs::create_directory(folder / "hidden.jpg");  // marked read-only: still a folder, still skipped
    chmod((folder / "hidden.jpg").c_str(), 0555);

    const auto walked = WalkAll({folder.Path()});
    const std::vector<fs::path> expected = {folder / ".jpg", folder / "a.jpg", folder / "b.JPG",
                                            folder / "c.Jpg", folder / "g.jpg.Marked.jpg"};
    EXPECT_EQ(walked.Photos, expected);
    EXPECT_TRUE(walked.Problems.empty());
    const std::vector<PhotoPlace> places = {PhotoPlace::FirstInFolder, PhotoPlace::LaterInFolder,
                                            PhotoPlace::LaterInFolder, PhotoPlace::LaterInFolder,
                                            PhotoPlace::LaterInFolder};
    EXPECT_EQ(walked.Places, places);
}

TEST(PhotoWalk, KeepsListOrderTakesNamedFilesAndReportsMissingItems) {
    testing::TempFolder folder;
    fs::create_directory(folder / "one");
    std::ofstream(folder / "one" / "x.jpg") << "x";
    std::ofstream(folder / "single.jpeg") << "x";  // named by the user: taken as it is
    fs::create_directory(folder / "no-photos");
    fs::create_directory(folder / "only-a-sub-folder");
    fs::create_directory(folder / "only-a-sub-folder" / "inner");
    std::ofstream(folder / "only-a-sub-folder" / "inner" / "deep.jpg") << "x";

    const auto walked =
        WalkAll({folder / "single.jpeg", folder / "gone.jpg", folder / "no-photos",
                 folder / "only-a-sub-folder", folder / "one", folder / "empty-missing"});
    const std::vector<fs::path> expected = {folder / "single.jpeg", folder / "one" / "x.jpg"};
    EXPECT_EQ(walked.Photos, expected);
    EXPECT_EQ(walked.Places, (std::vector{PhotoPlace::FileItem, PhotoPlace::FirstInFolder}));
    ASSERT_EQ(walked.Problems.size(), 2u);
    EXPECT_EQ(walked.Problems[0].Kind, ErrorKind::NotFound);
    EXPECT_EQ(walked.Problems[0].Path, (folder / "gone.jpg").string());
}

TEST(PhotoWalk, JoinsAFolderEndingInASeparatorWithoutDoublingIt) {
    testing::TempFolder folder;
    std::ofstream(folder / "a.jpg") << "x";
    const auto walked = WalkAll({folder.Path().string() + "/"});
    ASSERT_EQ(walked.Photos.size(), 1u);
    EXPECT_EQ(walked.Photos[0].string(), (folder / "a.jpg").string());
}

TEST(PhotoWalk, TakesAPhotoReachedTwiceByOnePathOnceAndSkipsWhatIsNotAFileButABrokenLink) {
    testing::TempFolder folder;
    fs::create_directory(folder / "p");
    std::ofstream(folder / "p" / "a.jpg") << "x";
    ASSERT_EQ(mkfifo((folder / "p" / "pipe.jpg").c_str(), 0600), 0);
    fs::create_symlink(folder / "p", folder / "link");
    fs::create_symlink(folder / "nowhere", folder / "p" / "dangling.jpg");
    fs::create_directory(folder / "p" / "folder.jpg");
    fs::create_hard_link(folder / "p" / "a.jpg", folder / "hard.jpg");

    const auto walked = WalkAll({folder / "p", folder / "p" / "a.jpg", folder / "p" / "." / "a.jpg",
                                 folder / "link" / "a.jpg", folder / "hard.jpg"});
    // The hard link is another name: overwriting one leaves the other as it was.
    EXPECT_EQ(walked.Photos, (std::vector<fs::path>{folder / "p" / "a.jpg", folder / "hard.jpg"}));
    // A link to nothing looks like a photo in the folder, so the user hears about it.
    ASSERT_EQ(walked.Problems.size(), 1u);
    EXPECT_EQ(walked.Problems[0].Kind, ErrorKind::BrokenLink);
    EXPECT_EQ(walked.Problems[0].Path, (folder / "p" / "dangling.jpg").string());
}

TEST(PhotoWalk, APhotoReplacedByItsStampBeforeItIsListedAgainIsStillTheSamePhoto) {
    testing::TempFolder folder;
    std::ofstream(folder / "a.jpg") << "x";
    PhotoWalk walk({folder / "a.jpg", folder / "a.jpg"});
    ASSERT_TRUE(walk.Next().has_value());
    // An overwrite puts a new file in its place, as the atomic write does.
    std::ofstream(folder / "new") << "stamped";
    fs::rename(folder / "new", folder / "a.jpg");
    EXPECT_FALSE(walk.Next().has_value());
}

TEST(HasJpgExtension, MatchesDotJpgInAnyCaseOnly) {
    EXPECT_TRUE(HasJpgExtension("a.jpg"));
    EXPECT_TRUE(HasJpgExtension("A.JPG"));
    EXPECT_TRUE(HasJpgExtension("/x/.jpg"));
    EXPECT_FALSE(HasJpgExtension("a.jpeg"));
    EXPECT_FALSE(HasJpgExtension("jpg"));
    EXPECT_FALSE(HasJpgExtension("a.jpg/"));
}

}  // namespace
}  // namespace stampora
