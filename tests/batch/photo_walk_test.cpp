#include "batch/photo_walk.h"
#include "stamping/formats/photo_kinds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "stamping/process_photo.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;

struct Walked {
    std::vector<fs::path> Photos;
    std::vector<PhotoPlace> Places;
    std::vector<Error> Problems;
    std::vector<fs::path> PassedOver;  // the beside placement's copies
    std::vector<std::pair<fs::path, PassOver>> Notes;  // anything else passed over, with why
    std::vector<fs::path> ListedFolders;
};

Walked WalkAll(std::vector<fs::path> items, WalkOptions options = {}) {
    Walked walked;
    PhotoWalk walk(std::move(items), std::move(options));
    while (auto step = walk.Next()) {
        if (step->Problem) {
            walked.Problems.push_back(*step->Problem);
        } else if (step->PassedOver == PassOver::MarkedCopy) {
            walked.PassedOver.push_back(step->Photo);
        } else if (step->PassedOver) {
            walked.Notes.emplace_back(step->Photo, *step->PassedOver);
        } else {
            walked.Photos.push_back(step->Photo);
            walked.Places.push_back(step->Place);
            walked.ListedFolders.push_back(step->ListedFolder);
        }
    }
    return walked;
}

void MakeFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(PhotoWalk, TakesTheTopLevelJpegFilesOfAFolderInAnyLetterCaseByNameAndPassesOverStampedCopies) {
    testing::TempFolder folder;
    for (const char* name : {"b.JPG", "a.jpg", "c.Jpg", "d.jpeg", "e.png", "f.jpg.txt", ".jpg",
                             "g.jpg.Marked.jpg", "h.JPE", "i.jpEg", "j.JPG.MARKED.JPG"}) {
        std::ofstream(folder / name) << "x";
    }
    fs::create_directory(folder / "sub.jpg");  // a folder whose name looks like a photo
    std::ofstream(folder / "sub.jpg" / "inner.jpg") << "x";
    fs::create_directory(folder / "nested");
    std::ofstream(folder / "nested" / "deep.jpg") << "x";
    fs::create_directory(folder / "hidden.jpg");  // marked read-only: still a folder, still skipped
    chmod((folder / "hidden.jpg").c_str(), 0555);

    const auto walked = WalkAll({folder.Path()});
    const std::vector<fs::path> expected = {folder / ".jpg",    folder / "a.jpg",  folder / "b.JPG",
                                            folder / "c.Jpg",   folder / "d.jpeg", folder / "h.JPE",
                                            folder / "i.jpEg"};
    EXPECT_EQ(walked.Photos, expected);
    EXPECT_EQ(walked.PassedOver,
              (std::vector<fs::path>{folder / "g.jpg.Marked.jpg", folder / "j.JPG.MARKED.JPG"}));
    EXPECT_TRUE(walked.Problems.empty());
    EXPECT_EQ(walked.Notes, (std::vector<std::pair<fs::path, PassOver>>{
                                {folder / "e.png", PassOver::OtherPicture}}));
    std::vector<PhotoPlace> places(expected.size(), PhotoPlace::LaterInFolder);
    places[0] = PhotoPlace::FirstInFolder;
    EXPECT_EQ(walked.Places, places);
}

// A memory card and an archive as photographers keep them, walked with sub-folders: depth first,
// each folder where its name stands; a link back up and the output folder lead nowhere.
TEST(PhotoWalk, WithSubFoldersTakesEveryPhotoUnderAListedFolderOnceAndNeverTheOutputFolder) {
    testing::TempFolder temp;
    const fs::path root = temp / "Trip";
    for (const char* name : {"2024/01/b.jpg", "2024/01/a.JPEG", "2024/02/c.jpe", "2024/cover.jpg",
                             "DCIM/100CANON/IMG_0001.JPG", "album.jpg/inner.jpg", "top.jpg",
                             "2024/02/c.jpe.Marked.jpg", "Stampora/Trip/top.jpg"}) {
        MakeFile(root / name);
    }
    MakeFile(temp / "elsewhere" / "e.jpg");
    fs::create_directory_symlink(temp / "elsewhere", root / "linked");
    fs::create_directory_symlink(root, root / "2024" / "loop");  // back up to the listed folder
    fs::create_directory(root / "empty");

    const auto walked =
        WalkAll({root}, {.IncludeSubFolders = true, .OutputFolder = root / "Stampora"});
    const std::vector<fs::path> expected = {
        root / "2024/01/a.JPEG", root / "2024/01/b.jpg",          root / "2024/02/c.jpe",
        root / "2024/cover.jpg", root / "DCIM/100CANON/IMG_0001.JPG", root / "album.jpg/inner.jpg",
        root / "linked/e.jpg",   root / "top.jpg"};
    EXPECT_EQ(walked.Photos, expected);
    EXPECT_EQ(walked.PassedOver, (std::vector<fs::path>{root / "2024/02/c.jpe.Marked.jpg"}));
    EXPECT_TRUE(walked.Problems.empty());
    EXPECT_EQ(walked.ListedFolders, std::vector<fs::path>(expected.size(), root));

    // Without sub-folders, only the top level; a folder named like a photo is not one.
    EXPECT_EQ(WalkAll({root}).Photos, (std::vector<fs::path>{root / "top.jpg"}));
    // Listed with a trailing separator, the listed folder is named without it.
    const auto slashed = WalkAll({root.string() + "/"}, {.IncludeSubFolders = true});
    ASSERT_FALSE(slashed.ListedFolders.empty());
    EXPECT_EQ(slashed.ListedFolders.front(), root);
    // The output folder is walked when it is itself listed.
    EXPECT_EQ(WalkAll({root / "Stampora"}, {.IncludeSubFolders = true, .OutputFolder = root / "Stampora"})
                  .Photos,
              (std::vector<fs::path>{root / "Stampora/Trip/top.jpg"}));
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
    // The folder whose photos are all in a sub-folder gets a hint; the empty one gets none.
    EXPECT_EQ(walked.Notes, (std::vector<std::pair<fs::path, PassOver>>{
                                {folder / "only-a-sub-folder", PassOver::SubFoldersLeft}}));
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

// Pictures the program does not take are passed over with a word, by kind, wherever a walk meets
// them; a file named otherwise (a text, a video) is not a picture and is not mentioned.
TEST(PhotoWalk, PassesOverPicturesOfOtherKindsInNameOrderAtEveryLevel) {
    testing::TempFolder folder;
    for (const char* name : {"a.jpg", "b.png", "c.WEBP", "d.CR2", "e.txt", "f.mp4", "g.webp",
                             "sub/h.gif", "sub/i.jpg", "sub/j.DNG", "l.HEIC", "sub/m.hif"}) {
        MakeFile(folder / name);
    }
    fs::create_directory(folder / "k.tiff");  // a folder, not a picture
    using Notes = std::vector<std::pair<fs::path, PassOver>>;
    const auto top = WalkAll({folder.Path()});
    EXPECT_EQ(top.Photos, (std::vector<fs::path>{folder / "a.jpg", folder / "l.HEIC"}));
    EXPECT_EQ(top.Notes, (Notes{{folder / "b.png", PassOver::OtherPicture},
                                {folder / "c.WEBP", PassOver::OtherPicture},
                                {folder / "d.CR2", PassOver::OtherPicture},
                                {folder / "g.webp", PassOver::OtherPicture}}));
    const auto tree = WalkAll({folder.Path()}, {.IncludeSubFolders = true});
    EXPECT_EQ(tree.Photos, (std::vector<fs::path>{folder / "a.jpg", folder / "l.HEIC",
                                                  folder / "sub/i.jpg", folder / "sub/m.hif"}));
    EXPECT_EQ(tree.Notes.size(), 6u);
    EXPECT_EQ(tree.Notes[4], (std::pair{folder / "sub/h.gif", PassOver::OtherPicture}));
}

// A listed folder walked without its sub-folders that has some, and no photo of its own: the run
// says where the photos may be. Pictures of other kinds at its top are no photos.
TEST(PhotoWalk, HintsAtSubFoldersOnlyForAListedFolderWithoutPhotosOfItsOwn) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        bool subFolders;
        bool hint;
    };
    const Case cases[] = {
        {"only sub-folders", {"2024/a.jpg"}, false, true},
        {"only sub-folders and a screenshot", {"shot.png", "2024/a.jpg"}, false, true},
        {"walked with sub-folders", {"2024/a.jpg"}, true, false},
        {"a photo at the top", {"top.jpg", "2024/a.jpg"}, false, false},
        {"no sub-folder", {"shot.png"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        for (const char* file : c.files) {
            MakeFile(folder / "Trip" / file);
        }
        const auto walked = WalkAll({folder / "Trip"}, {.IncludeSubFolders = c.subFolders});
        const bool hinted = std::count(walked.Notes.begin(), walked.Notes.end(),
                                       std::pair{folder / "Trip", PassOver::SubFoldersLeft}) == 1;
        EXPECT_EQ(hinted, c.hint);
    }
}

// A file named by itself is judged by its first bytes unless its name says JPEG: a JPEG with an
// odd name is a photo; anything else is a problem that names its kind where its name tells it.
TEST(PhotoWalk, AFileNamedByItselfIsAPhotoWhenItStartsAsAJpeg) {
    testing::TempFolder folder;
    testing::WriteFlatJpeg(folder / "IMG_0001.jpg.download", 16, 16, testing::SyntheticKind::Rgb);
    testing::WriteFlatJpeg(folder / "scan.PNG", 16, 16, testing::SyntheticKind::Rgb);  // misnamed
    std::ofstream(folder / "named.JPG") << "x";  // its name says JPEG: the reading judges it
    std::ofstream(folder / "shot.png") << "\x89PNG\r\n\x1a\n";
    std::ofstream(folder / "IMG_0002.WEBP") << "RIFF....WEBPVP8 ";
    std::ofstream(folder / "notes.txt") << "a photo list";
    std::ofstream(folder / "empty");
    struct Case {
        const char* name;
        bool photo;
        const char* kind;  // the problem's detail
    };
    const Case cases[] = {
        {"IMG_0001.jpg.download", true, ""}, {"scan.PNG", true, ""},
        {"named.JPG", true, ""},             {"shot.png", false, "PNG"},
        {"IMG_0002.WEBP", false, "WEBP"},    {"notes.txt", false, ""},
        {"empty", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto walked = WalkAll({folder / c.name});
        EXPECT_EQ(walked.Photos.size(), c.photo ? 1u : 0u);
        ASSERT_EQ(walked.Problems.size(), c.photo ? 0u : 1u);
        if (!c.photo) {
            EXPECT_EQ(walked.Problems[0].Kind, ErrorKind::NotAPhoto);
            EXPECT_EQ(walked.Problems[0].Path, (folder / c.name).string());
            EXPECT_EQ(walked.Problems[0].Detail, c.kind);
        }
    }
}

// A photo that carries our lossless stamp is stamped already: a folder walk passes over it, but
// not when it is to be stamped again, and never when it is named by itself.
TEST(PhotoWalk, PassesOverPhotosCarryingAStampRecordInFoldersOnly) {
    testing::TempFolder folder;
    testing::FolderOfPhotos(folder / "album", 2);
    StampSettings settings;
    settings.Where = Placement::OverWrite;
    settings.Lossless = true;
    ASSERT_TRUE(ProcessPhoto(folder / "album/2.jpg", settings).Succeeded());
    using Notes = std::vector<std::pair<fs::path, PassOver>>;

    const auto walked = WalkAll({folder / "album"});
    EXPECT_EQ(walked.Photos, (std::vector<fs::path>{folder / "album/1.jpg"}));
    EXPECT_EQ(walked.Notes, (Notes{{folder / "album/2.jpg", PassOver::CarriesRecord}}));
    const auto again = WalkAll({folder / "album"}, {.PassOverStamped = false});
    EXPECT_EQ(again.Photos.size(), 2u);
    EXPECT_TRUE(again.Notes.empty());
    EXPECT_EQ(WalkAll({folder / "album/2.jpg"}).Photos.size(), 1u);
    settings.Restamp = true;
    EXPECT_FALSE(WalkOptionsFor(settings).PassOverStamped);
}

// What the walk reads of a photo (a header's record, a file item's first bytes) leaves its access
// time as it was: the run reads it afterwards, for a fallback date or to keep the file times.
TEST(PhotoWalk, LooksIntoPhotosWithoutMovingTheirAccessTimes) {
    testing::TempFolder folder;
    testing::FolderOfPhotos(folder / "album", 1);
    testing::WriteFlatJpeg(folder / "odd name", 16, 16, testing::SyntheticKind::Rgb);
    const timespec old[2] = {{1012345678, 0}, {981173106, 0}};  // accessed in 2002
    for (const fs::path& photo : {folder / "album/1.jpg", folder / "odd name"}) {
        ASSERT_EQ(utimensat(AT_FDCWD, photo.c_str(), old, 0), 0);
    }
    EXPECT_EQ(WalkAll({folder / "album", folder / "odd name"}).Photos.size(), 2u);
    for (const fs::path& photo : {folder / "album/1.jpg", folder / "odd name"}) {
        struct stat info {};
        ASSERT_EQ(stat(photo.c_str(), &info), 0);
        EXPECT_EQ(info.st_atim.tv_sec, old[0].tv_sec) << photo;
    }
}

TEST(PhotoKinds, NamesOfJpegAndHeifPhotosInAnyCaseOnly) {
    for (const char* name : {"a.jpg", "A.JPG", "/x/.jpg", "a.jpeg", "b.JPEG", "c.jpe", "C.JpE",
                             "WhatsApp Image 2024-08-31 at 15.41.14.jpeg", "IMG_0001.HEIC",
                             "b.heif", "C0001.HIF", "d.Avif"}) {
        EXPECT_TRUE(HasPhotoName(name)) << name;
    }
    for (const char* name : {"jpg", "a.jpg/", "a.jpgx", "a.png", "ajpeg", "a.jpe.txt", "a.jfif",
                             "heic", "a.heic.txt", "a.heics"}) {
        EXPECT_FALSE(HasPhotoName(name)) << name;
    }
}

}  // namespace
}  // namespace stampora
