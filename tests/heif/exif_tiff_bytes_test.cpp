/*
 * Builds EXIF blocks by joining small byte pieces and checks where the TIFF bytes are found in
 * each. A table pairs each block with the expected start, or -1 where nothing may be found, and
 * one loop runs them all. The result is compared by address, so it must be a view into the block
 * itself.
 */
#include "stamping/formats/heif/exif_tiff_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stampora {
namespace {

using Bytes = std::vector<uint8_t>;

// The head is taken by value, so joining leaves the shared constants unchanged.
Bytes operator+(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A TIFF header and an empty first directory, in either byte order.
const Bytes BigEndianTiff = {'M', 'M', 0, 0x2A, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0};
// The 8 is the directory's offset from the TIFF start, right behind the header; two bytes of entry
// count and four of next offset make 14.
const Bytes LittleEndianTiff = {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Bytes ExifName = {'E', 'x', 'i', 'f', 0, 0};
// Big-endian whatever the order of the TIFF bytes behind it: Offset(6) gives 0, 0, 0, 6.
Bytes Offset(uint32_t offset) {
    return {static_cast<uint8_t>(offset >> 24), static_cast<uint8_t>(offset >> 16),
            static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)};
}
Bytes Zeros(size_t count) {
    return Bytes(count, 0);
}
// A JPEG APP1 marker and its length, which counts itself, "Exif\0\0" and the TIFF bytes.
const Bytes App1 = {0xFF, 0xE1, 0, static_cast<uint8_t>(2 + 6 + 14)};

struct Layout {
    std::string Name;
    Bytes Block;
    // Counted from the block's first byte, the four offset bytes included: Offset(6) and ExifName
    // put the header at 4 + 6 = 10.
    long TiffStart;  // -1: no TIFF structure
};

TEST(ExifTiffBytes, FindsTheTiffHeaderInEveryLayoutPhonesWrite) {
    const std::vector<Layout> layouts = {
        {"offset 0, as the standard writes", Offset(0) + BigEndianTiff, 4},
        {"offset 0, little-endian", Offset(0) + LittleEndianTiff, 4},
        {"Apple: offset 6 past Exif\\0\\0", Offset(6) + ExifName + BigEndianTiff, 10},
        {"offset 0 though Exif\\0\\0 follows", Offset(0) + ExifName + BigEndianTiff, 10},
        {"offset 6 though the header follows at once", Offset(6) + BigEndianTiff + Zeros(8), 4},
        {"offset beyond the block", Offset(0xFFFFFFFF) + LittleEndianTiff, 4},
        {"a far offset the search would not reach", Offset(100) + Zeros(100) + BigEndianTiff, 104},
        {"no offset: the TIFF bytes alone", BigEndianTiff, 0},
        {"Android: Exif\\0\\0 without the marker", ExifName + LittleEndianTiff, 6},
        {"Android: the APP1 marker and length", App1 + ExifName + BigEndianTiff, 10},
        {"offset, then the APP1 segment", Offset(0) + App1 + ExifName + LittleEndianTiff, 14},
        {"empty", {}, -1},
        {"shorter than an offset", {0, 0, 0}, -1},
        {"Exif\\0\\0 and nothing of TIFF", Offset(6) + ExifName + Zeros(20), -1},
        {"a header whose directory lies outside",
         Offset(0) + Bytes{'M', 'M', 0, 0x2A, 0, 0, 0x10, 0} + Zeros(6), -1},
        {"a header only past where any wrapping puts it", Offset(0) + Zeros(80) + BigEndianTiff,
         -1},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.Name);
        const auto tiff = ExifTiffBytes(layout.Block);
        if (layout.TiffStart < 0) {
            EXPECT_TRUE(tiff.empty());
            continue;
        }
        // Ends the whole test on an empty result, before its address is compared.
        ASSERT_FALSE(tiff.empty());
        EXPECT_EQ(tiff.data() - layout.Block.data(), layout.TiffStart);
        // The view runs to the block's end, trailing bytes included: with Zeros(8) behind the TIFF
        // bytes, 26 - 4 = 22.
        EXPECT_EQ(tiff.size(), layout.Block.size() - static_cast<size_t>(layout.TiffStart));
    }
}

}  // namespace
}  // namespace stampora
