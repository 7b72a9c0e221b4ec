#include "stamping/formats/photo_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace stampora {
namespace {

using testing::ReadBytes;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteFlatJpeg;

struct FormatCase {
    std::string Name;
    std::vector<uint8_t> Bytes;
    bool Claimed;                      // the picked format says it reads them
    std::optional<ErrorKind> Failure;  // the header's reading, nothing when it reads
};

std::vector<uint8_t> FlatJpeg(int width, int height) {
    TempFolder folder;
    WriteFlatJpeg(folder / "flat.jpg", width, height, SyntheticKind::Rgb);
    return ReadBytes(folder / "flat.jpg");
}

// The format is told by the bytes; bytes no format claims still get a reader, and its failure
// says what is wrong with them, as a JPEG's reading always has.
TEST(PhotoFormat, IsPickedByContentAndBytesOfNoFormatFailAsTheyAlwaysDid) {
    const std::string text = "not a photo at all";
    const std::vector<FormatCase> cases = {
        {"a JPEG", FlatJpeg(40, 30), true, std::nullopt},
        {"a JPEG cut after its start marker", {0xFF, 0xD8}, true, ErrorKind::NotJpeg},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), false, ErrorKind::NotJpeg},
        {"nothing", {}, false, ErrorKind::NotJpeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const PhotoFormat& format = FormatOf(c.Bytes);
        EXPECT_EQ(format.CanRead(c.Bytes), c.Claimed);
        DecodedPhoto photo;
        const auto read = format.ReadHeader(c.Bytes, photo);
        if (c.Failure) {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.Failure().Kind, *c.Failure);
        } else {
            ASSERT_TRUE(read);
            EXPECT_EQ(photo.Width, 40);
            EXPECT_EQ(photo.Height, 30);
        }
    }
}

}  // namespace
}  // namespace stampora
