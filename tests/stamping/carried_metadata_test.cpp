#include "stamping/codec/data_after_picture.h"
#include "stamping/output/carried_metadata.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace stampora {
namespace {

using testing::ReadBytes;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteFlatJpeg;

void Append16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Append32(std::vector<uint8_t>& out, uint32_t value) {
    Append16(out, value & 0xFFFF);
    Append16(out, value >> 16);
}

std::vector<uint8_t> Segment(uint8_t marker, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> segment;
    segment.reserve(payload.size() + 4);
    for (const size_t byte :
         {size_t{0xFF}, size_t{marker}, (payload.size() + 2) >> 8, (payload.size() + 2) & 0xFF}) {
        segment.push_back(static_cast<uint8_t>(byte));
    }
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

// A little-endian MP index IFD with one MP entry tag for two images, whose 16-byte entries follow
// it; ifdOffset is where the IFD will lie, counted from the byte order mark.
std::vector<uint8_t> MpIndexIfd(uint32_t ifdOffset, uint32_t size, uint32_t offset) {
    std::vector<uint8_t> ifd;
    Append16(ifd, 1);
    Append16(ifd, 0xB002);
    Append16(ifd, 7);
    Append32(ifd, 32);
    Append32(ifd, ifdOffset + 18);
    Append32(ifd, 0);
    for (const uint32_t entryOffset : {0u, offset}) {
        Append32(ifd, 0);
        Append32(ifd, size);
        Append32(ifd, entryOffset);
        Append32(ifd, 0);
    }
    return ifd;
}

// A JPEG with an APP2 "MPF" segment right after SOI. With ifdInside the index is whole inside the
// segment; otherwise the segment holds only the header, and its IFD offset points into the COM
// segment that follows, as a damaged or hostile file's may.
std::vector<uint8_t> WithMpfIndex(const std::vector<uint8_t>& jpeg, bool ifdInside, uint32_t size,
                                  uint32_t offset) {
    std::vector<uint8_t> mpf = {'M', 'P', 'F', 0, 'I', 'I', 42, 0};
    const uint32_t ifdOffset = ifdInside ? 8 : 8 + 4;  // past this segment and the COM header
    Append32(mpf, ifdOffset);
    const auto ifd = MpIndexIfd(ifdOffset, size, offset);
    std::vector<uint8_t> file(jpeg.begin(), jpeg.begin() + 2);
    if (ifdInside) {
        mpf.insert(mpf.end(), ifd.begin(), ifd.end());
    }
    const auto app2 = Segment(0xE2, mpf);
    file.insert(file.end(), app2.begin(), app2.end());
    if (!ifdInside) {
        const auto comment = Segment(0xFE, ifd);
        file.insert(file.end(), comment.begin(), comment.end());
    }
    file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
    return file;
}

TEST(CarryMpfImages, ADamagedIndexNeverTouchesBytesOutsideItsSegment) {
    TempFolder folder;
    WriteFlatJpeg(folder / "flat.jpg", 64, 64, SyntheticKind::Rgb);
    const auto jpeg = ReadBytes(folder / "flat.jpg");
    struct Case {
        const char* note;
        bool ifdInside;
        uint32_t size, offset;
    };
    const Case cases[] = {
        {"index outside its segment", false, 100, 50},
        {"image beyond the file", true, 100, 1u << 30},
        {"image size beyond the file", true, 0xFFFFFFF0u, 50},
        {"image overlapping the index", true, 200, 4},
    };
    for (const auto& c : cases) {
        const auto source = WithMpfIndex(jpeg, c.ifdInside, c.size, c.offset);
        auto output = source;
        CarryMpfImages(source, output);
        // Only the index inside the segment (which starts after SOI) may change.
        const size_t segmentEnd = 2 + 2 + ((size_t{source[4]} << 8) | source[5]);
        ASSERT_GE(output.size(), source.size()) << c.note;
        EXPECT_TRUE(std::equal(source.begin() + static_cast<std::ptrdiff_t>(segmentEnd),
                               source.end(),
                               output.begin() + static_cast<std::ptrdiff_t>(segmentEnd)))
            << c.note;
    }
}

TEST(CarryMpfImages, AppendsEachImageRightAfterThePrimaryAndPointsTheIndexAtIt) {
    TempFolder folder;
    WriteFlatJpeg(folder / "flat.jpg", 64, 64, SyntheticKind::Rgb);
    const auto jpeg = ReadBytes(folder / "flat.jpg");
    // The second image: 40 bytes stored 10 bytes after the end of the primary.
    const size_t header = 2 + 8;  // SOI, marker, length, "MPF\0"
    const std::vector<uint8_t> preview(40, 0xAB);
    const size_t primaryEnd = WithMpfIndex(jpeg, true, 40, 0).size();
    auto source = WithMpfIndex(jpeg, true, 40, static_cast<uint32_t>(primaryEnd + 10 - header));
    source.resize(source.size() + 10, 0);
    source.insert(source.end(), preview.begin(), preview.end());

    auto output = std::vector<uint8_t>(source.begin(), source.end() - 50);  // the primary only
    const size_t primary = output.size();
    CarryMpfImages(source, output);
    ASSERT_EQ(output.size(), primary + 40);
    EXPECT_TRUE(std::equal(preview.begin(), preview.end(),
                           output.begin() + static_cast<std::ptrdiff_t>(primary)));
    const auto read32 = [&output](size_t at) {
        return uint32_t{output[at]} | uint32_t{output[at + 1]} << 8 |
               uint32_t{output[at + 2]} << 16 | uint32_t{output[at + 3]} << 24;
    };
    const size_t entries = header + 26;
    EXPECT_EQ(read32(entries + 4), primary);                // the primary's size
    EXPECT_EQ(read32(entries + 16 + 8), primary - header);  // the preview's new offset
}

}  // namespace
}  // namespace stampora
