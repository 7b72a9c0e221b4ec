/*
 * Tests WriteFileAtomically on real files in a temporary folder, looking at the returned result,
 * at the target's bytes and, in several tests, at the folder's listing, where a forgotten
 * temporary file would show. The refusals covered are an impossible place, a read-only target and
 * a source that is no longer the file identified by IdentityOf. After a refusal, an existing photo
 * must still hold its old bytes.
 */
#include "stamping/output/atomic_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace stampora {
namespace {

using testing::ListFiles;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(WriteFileAtomically, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
    TempFolder folder;
    const auto target = folder / "photo.jpg";
    const std::vector<uint8_t> first = {1, 2, 3};
    const std::vector<uint8_t> second = {4, 5};

    ASSERT_TRUE(WriteFileAtomically(target, first));
    EXPECT_EQ(ReadBytes(target), first);

    // With the usual umask of 022 a new file would get 0644, so 0640 afterwards shows that the old
    // file's mode was carried over.
    chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(target, second));
    EXPECT_EQ(ReadBytes(target), second);
    struct stat info {};
    stat(target.c_str(), &info);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"photo.jpg"});
}

TEST(WriteFileAtomically, AFailureNamesThePlaceAndLeavesNothingBehind) {
    TempFolder folder;
    WriteBytes(folder / "file", {1});
    // A regular file stands where the path needs a folder, so the write fails whatever the user's
    // permissions are.
    const auto error = WriteFileAtomically(folder / "file" / "photo.jpg", std::vector<uint8_t>{1});
    ASSERT_FALSE(error);
    EXPECT_NE(EnglishText(error.Failure()).find("file"), std::string::npos)
        << EnglishText(error.Failure());

    // A target that is a folder cannot be replaced by a photo.
    std::filesystem::create_directory(folder / "taken.jpg");
    ASSERT_FALSE(WriteFileAtomically(folder / "taken.jpg", std::vector<uint8_t>{1}));
    // The folder taken.jpg still exists but is not expected in this listing, which names only the
    // regular file.
    EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"file"});
}

TEST(WriteFileAtomically, ReplacesAFileWhoseNameIsNearTheSystemsLimit) {
    TempFolder folder;
    // The name has 254 characters, and common file systems allow 255 bytes. A temporary name made
    // by adding a longer suffix to it would be refused.
    const auto target = folder / (std::string(250, 'a') + ".jpg");
    WriteBytes(target, {7});
    const auto error = WriteFileAtomically(target, std::vector<uint8_t>{1, 2});
    ASSERT_TRUE(error) << EnglishText(error.Failure());
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{1, 2}));
}

TEST(WriteFileAtomically, LeavesAReadOnlyFileAsItIs) {
    TempFolder folder;
    const auto target = folder / "keep.jpg";
    WriteBytes(target, {7});
    // The folder stays writable, and there a rename could replace even a read-only file. The
    // refusal therefore has to come from looking at the target's own mode.
    chmod(target.c_str(), 0444);
    const auto error = WriteFileAtomically(target, std::vector<uint8_t>{1, 2});
    ASSERT_FALSE(error);
    EXPECT_EQ(error.Failure().Kind, ErrorKind::ReadOnlyTarget);
    EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>{7});
    EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"keep.jpg"});
}

TEST(WriteFileAtomically, ReplacesTheSourceOnlyWhileItIsTheFileTheBytesWereMadeFrom) {
    TempFolder folder;
    const auto target = folder / "photo.jpg";
    WriteBytes(target, {7, 7});
    const auto read = IdentityOf(target);
    ASSERT_TRUE(read.has_value());

    // Another photo put in its place, as an editor saving it does; then the same file written.
    WriteBytes(folder / "other", {8});
    // The rename puts a different file under the same path, so comparing paths alone would miss
    // the change.
    std::filesystem::rename(folder / "other", target);
    auto error = WriteFileAtomically(target, std::vector<uint8_t>{1}, read);
    ASSERT_FALSE(error);
    EXPECT_EQ(error.Failure().Kind, ErrorKind::SourceChanged);
    EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>{8});

    // Taken anew, so that the next refusal is due to the following write and not to the earlier
    // rename.
    const auto replaced = IdentityOf(target);
    // The path stays the same while the length grows from one byte to three.
    WriteBytes(target, {9, 9, 9});
    EXPECT_FALSE(WriteFileAtomically(target, std::vector<uint8_t>{1}, replaced));
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{9, 9, 9}));
    EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"photo.jpg"});

    // With an identity taken just before the call the write goes through, which shows that the
    // refusals above came from the changes and not from passing an identity.
    EXPECT_TRUE(WriteFileAtomically(target, std::vector<uint8_t>{1}, IdentityOf(target)));
    EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>{1});
}

}  // namespace
}  // namespace stampora
