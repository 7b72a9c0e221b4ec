#include "stamping/atomic_file.h"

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

    ASSERT_FALSE(WriteFileAtomically(target, first).has_value());
    EXPECT_EQ(ReadBytes(target), first);

    chmod(target.c_str(), 0640);
    ASSERT_FALSE(WriteFileAtomically(target, second).has_value());
    EXPECT_EQ(ReadBytes(target), second);
    struct stat info {};
    stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"photo.jpg"});
}

TEST(WriteFileAtomically, AFailureNamesThePlaceAndLeavesNothingBehind) {
    TempFolder folder;
    WriteBytes(folder / "file", {1});
    const auto error = WriteFileAtomically(folder / "file" / "photo.jpg", std::vector<uint8_t>{1});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->Message.find("file"), std::string::npos) << error->Message;

    // A target that is a folder cannot be replaced by a photo.
    std::filesystem::create_directory(folder / "taken.jpg");
    ASSERT_TRUE(WriteFileAtomically(folder / "taken.jpg", std::vector<uint8_t>{1}).has_value());
    EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"file"});
}

TEST(WriteFileAtomically, ReplacesAFileWhoseNameIsNearTheSystemsLimit) {
    TempFolder folder;
    const auto target = folder / (std::string(250, 'a') + ".jpg");
    WriteBytes(target, {7});
    const auto error = WriteFileAtomically(target, std::vector<uint8_t>{1, 2});
    ASSERT_FALSE(error.has_value()) << error->Message;
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{1, 2}));
}

TEST(WriteFileAtomically, LeavesAReadOnlyFileAsItIs) {
    TempFolder folder;
    const auto target = folder / "keep.jpg";
    WriteBytes(target, {7});
    chmod(target.c_str(), 0444);
    const auto error = WriteFileAtomically(target, std::vector<uint8_t>{1, 2});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->Message.find("read-only"), std::string::npos) << error->Message;
    EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>{7});
    EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"keep.jpg"});
}

}  // namespace
}  // namespace stampora
