/*
 * Runs ReadHeifHeader and DecodeHeif on small HEIC files and checks sizes, colours, metadata and
 * errors. Most tests make their file with MakeHeic in a temporary folder, and some then edit its
 * boxes to add a crop or a colour profile or to claim another size; the grid test reads a stored
 * file. Decoded lends DecodeHeif its memory and counts the requests, so a test can show that a
 * refusal came before any room was asked for. The header and the pixels are checked apart, because
 * a damaged file may still have a readable header.
 */
#include "stamping/formats/heif/heif_photo.h"

#include <gtest/gtest.h>
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "heif/heif_boxes.h"
#include "heif/heif_fixtures.h"
#include "support/test_support.h"

namespace stampora {
namespace {

using testing::HeicRecipe;
using testing::MakeHeic;

// The decoded pixels, in memory the test owns, as a worker's reused buffer would hold them.
struct Decoded {
    std::vector<uint8_t> Memory;
    int RoomAsked = 0;
    // The callback keeps a pointer to this object, so the object must stay where it is and outlive
    // both the decoding and every look at the pixels. Another request may move the memory and
    // leave earlier pointers dangling.
    PixelRoom Room() {
        return [this](size_t bytes) {
            ++RoomAsked;
            Memory.resize(bytes);
            return Memory.data();
        };
    }
};

struct Rgb {
    int R, G, B;
};

// Rows lie Stride bytes apart and a pixel takes three bytes, red first. With a stride of 192,
// pixel (16, 12) starts at byte 12 * 192 + 16 * 3 = 2352. Nothing checks the range, so callers
// assert the size first.
Rgb PixelAt(const HeifPixels& pixels, int x, int y) {
    const uint8_t* p = pixels.Data + static_cast<size_t>(y) * pixels.Stride + x * 3;
    return {p[0], p[1], p[2]};
}

// The bounds are wide because lossy coding shifts the colours a little; exactly 180 or 80 already
// fails.
bool IsRed(Rgb c) {
    return c.R > 180 && c.G < 80 && c.B < 80;
}
bool IsBlue(Rgb c) {
    return c.B > 180 && c.R < 80 && c.G < 80;
}

// The upright picture: red in the middle of the top-left quadrant, blue in the others.
void ExpectUpright(const HeifPixels& pixels) {
    // A failed ASSERT leaves only this helper, not the test that called it, but that is enough to
    // keep PixelAt from reading outside a picture of the wrong size.
    ASSERT_EQ(pixels.Width, testing::UprightWidth);
    ASSERT_EQ(pixels.Height, testing::UprightHeight);
    // Rows may be padded: 64 pixels need at least 192 bytes, which is already a multiple of 4,
    // while a width of 63 would need 189 and so a stride of at least 192.
    EXPECT_GE(pixels.Stride, static_cast<size_t>(pixels.Width) * 3);
    EXPECT_EQ(pixels.Stride % 4, 0u);
    // These are the centres of the four 32 x 24 quadrants. The red corner alone cannot tell a
    // picture flipped about its diagonal from an upright one, as both have red at the top left;
    // the size check above does, since that flip swaps the sides.
    EXPECT_TRUE(IsRed(PixelAt(pixels, 16, 12)));
    EXPECT_TRUE(IsBlue(PixelAt(pixels, 48, 12)));
    EXPECT_TRUE(IsBlue(PixelAt(pixels, 16, 36)));
    EXPECT_TRUE(IsBlue(PixelAt(pixels, 48, 36)));
}

// The capture date as the JPEG road reads it: the TIFF bytes through Exiv2.
std::string CaptureDate(const std::vector<uint8_t>& tiff) {
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, tiff.data(), tiff.size());
    const auto date = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    // A missing tag gives an empty string, so the caller's comparison fails with a readable
    // message.
    return date == exif.end() ? "" : date->toString();
}

void ExpectNotHeif(const Error& error) {
    EXPECT_EQ(error.Kind, ErrorKind::NotHeif);
    const std::string text = EnglishText(error);
    const std::string named = "not a readable HEIF photo: ";
    EXPECT_EQ(text.substr(0, named.size()), named);
    EXPECT_GT(text.size(), named.size()) << "libheif's words are missing";
}

TEST(HeifPhoto, EachOrientationStandsUprightWithTheTurnedSize) {
    testing::TempFolder folder;
    // Orientations 5 to 8 store the picture with its sides swapped, 48 x 64, so the header must
    // give the size after the transformations, not the stored one.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const auto file = MakeHeic(folder.Path(), HeicRecipe{.Orientation = orientation});
        const auto header = ReadHeifHeader(file);
        ASSERT_TRUE(header) << EnglishText(header.Failure());
        EXPECT_EQ(header->Width, testing::UprightWidth);
        EXPECT_EQ(header->Height, testing::UprightHeight);
        Decoded decoded;
        const auto pixels = DecodeHeif(file, decoded.Room());
        ASSERT_TRUE(pixels) << EnglishText(pixels.Failure());
        EXPECT_EQ(decoded.RoomAsked, 1);
        EXPECT_EQ(pixels->Data, decoded.Memory.data());
        ExpectUpright(*pixels);
    }
}

TEST(HeifPhoto, CropIsApplied) {
    testing::TempFolder folder;
    // The red top-left quadrant alone: its centre lies 16 px left of the picture's, 12 px up.
    const auto file = testing::AddPrimaryProperties(MakeHeic(folder.Path(), HeicRecipe{}),
                                                    {testing::CropProperty(32, 24, -16, -12)});
    const auto header = ReadHeifHeader(file);
    ASSERT_TRUE(header) << EnglishText(header.Failure());
    EXPECT_EQ(header->Width, 32);
    EXPECT_EQ(header->Height, 24);
    Decoded decoded;
    const auto pixels = DecodeHeif(file, decoded.Room());
    ASSERT_TRUE(pixels) << EnglishText(pixels.Failure());
    ASSERT_EQ(pixels->Width, 32);
    ASSERT_EQ(pixels->Height, 24);
    // The points stay 4 pixels inside the crop, away from edges where coding may blend red with
    // blue. A crop 5 pixels too far right would put x = 27 at 32 in the full picture, which is
    // blue.
    for (const auto& [x, y] : {std::pair{4, 4}, {27, 4}, {4, 19}, {27, 19}}) {
        EXPECT_TRUE(IsRed(PixelAt(*pixels, x, y))) << x << "," << y;
    }
}

TEST(HeifPhoto, TenBitPhotoDecodesToEightBits) {
    testing::TempFolder folder;
    const auto file = MakeHeic(folder.Path(), HeicRecipe{.Exif = false, .TenBit = true});
    const auto header = ReadHeifHeader(file);
    ASSERT_TRUE(header) << EnglishText(header.Failure());
    // The header tells the depth the file stores, even though DecodeHeif hands out eight bits a
    // channel.
    EXPECT_EQ(header->BitDepth, 10);
    Decoded decoded;
    const auto pixels = DecodeHeif(file, decoded.Room());
    ASSERT_TRUE(pixels) << EnglishText(pixels.Failure());
    ExpectUpright(*pixels);
    // Full red and blue stay near full: the ten bits are scaled, not cut to their low eight.
    EXPECT_GT(PixelAt(*pixels, 16, 12).R, 240);
    EXPECT_GT(PixelAt(*pixels, 48, 36).B, 240);
}

TEST(HeifPhoto, CarriesTheJpegsExifXmpAndColourProfile) {
    testing::TempFolder folder;
    const auto profile = testing::SharedIccProfile(folder.Path());
    const auto file =
        MakeHeic(folder.Path(), HeicRecipe{.Orientation = 6, .Xmp = true, .Icc = profile});
    const auto header = ReadHeifHeader(file);
    ASSERT_TRUE(header) << EnglishText(header.Failure());
    EXPECT_EQ(CaptureDate(header->Exif), testing::FixtureCaptureDate);
    const std::string xmp(header->Xmp.begin(), header->Xmp.end());
    EXPECT_NE(xmp.find("Fixture"), std::string::npos) << xmp;
    EXPECT_EQ(header->Icc, testing::ReadBytes(profile));
    EXPECT_EQ(header->BitDepth, 8);
    EXPECT_FALSE(header->HasAlpha);
    EXPECT_FALSE(header->IsHdr);
}

TEST(HeifPhoto, ExifAtTheEndOfTheFileIsRead) {
    testing::TempFolder folder;
    const auto file = MakeHeic(folder.Path(), HeicRecipe{});
    const auto header = ReadHeifHeader(file);
    ASSERT_TRUE(header) << EnglishText(header.Failure());
    // heif-enc puts the EXIF item after the picture's data: its TIFF bytes end the file.
    ASSERT_FALSE(header->Exif.empty());
    // Both are compared from their last byte backwards, over the length of the EXIF block. An
    // empty block would match any file, hence the assertion before it.
    EXPECT_TRUE(std::equal(header->Exif.rbegin(), header->Exif.rend(), file.rbegin()));
    EXPECT_EQ(CaptureDate(header->Exif), testing::FixtureCaptureDate);
}

TEST(HeifPhoto, WithoutMetadataTheBlocksAreEmpty) {
    testing::TempFolder folder;
    const auto file = MakeHeic(folder.Path(), HeicRecipe{.Exif = false});
    const auto header = ReadHeifHeader(file);
    ASSERT_TRUE(header) << EnglishText(header.Failure());
    EXPECT_TRUE(header->Exif.empty());
    EXPECT_TRUE(header->Xmp.empty());
    EXPECT_TRUE(header->Icc.empty());
    Decoded decoded;
    const auto pixels = DecodeHeif(file, decoded.Room());
    ASSERT_TRUE(pixels) << EnglishText(pixels.Failure());
    ExpectUpright(*pixels);
}

TEST(HeifPhoto, HdrIsATransferOfPqOrHlg) {
    testing::TempFolder folder;
    const auto file = MakeHeic(folder.Path(), HeicRecipe{.Exif = false});
    const struct {
        uint16_t Transfer;
        bool Hdr;
    } cases[] = {{16, true},  {18, true}, {1, false}, {13, false},
                 {14, false}, {73, false}};  // a value H.273 does not define: an error from libheif
    for (const auto& c : cases) {
        SCOPED_TRACE("transfer " + std::to_string(c.Transfer));
        // AddPrimaryProperties takes the file by value, so each case starts from the unedited file
        // and carries one added profile. An undefined transfer must still leave the header
        // readable, merely not HDR.
        const auto header = ReadHeifHeader(
            testing::AddPrimaryProperties(file, {testing::NclxProperty(c.Transfer)}));
        ASSERT_TRUE(header) << EnglishText(header.Failure());
        EXPECT_EQ(header->IsHdr, c.Hdr);
    }
}

TEST(HeifPhoto, DamagedOrForeignFilesFailNamingTheFormat) {
    testing::TempFolder folder;
    // Without an EXIF item behind it, the picture's data ends the file, so cutting the last 20
    // bytes damages the picture and not the metadata.
    const auto file = MakeHeic(folder.Path(), HeicRecipe{.Exif = false});
    testing::WriteFlatJpeg(folder / "flat.jpg", 16, 16, testing::SyntheticKind::Rgb);
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged = {
        {"empty", {}},
        {"a few bytes of text", text},
        {"a JPEG", testing::ReadBytes(folder / "flat.jpg")},
        {"cut inside the file type box", {file.begin(), file.begin() + 12}},
        {"cut inside the metadata box", {file.begin(), file.begin() + 200}},
        {"cut inside the picture's data", {file.begin(), file.end() - 20}},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        Decoded decoded;
        const auto pixels = DecodeHeif(bytes, decoded.Room());
        ASSERT_FALSE(pixels);
        ExpectNotHeif(pixels.Failure());
        EXPECT_EQ(decoded.RoomAsked, 0);
        const auto header = ReadHeifHeader(bytes);
        // The header may still be read when the cut lies behind the metadata box, so success is
        // accepted here; only a failure has to name the format.
        if (!header) {
            ExpectNotHeif(header.Failure());
        }
    }
}

TEST(HeifPhoto, TooManyPixelsAreRefusedBeforeDecoding) {
    testing::TempFolder folder;
    const auto file = MakeHeic(folder.Path(), HeicRecipe{.Exif = false});
    // Only the claimed size changes, to 20000 x 15000 = 300,000,000 pixels; the coded picture
    // stays small. The other cases set the limit to 3071 and 3072 around the real 64 * 48 = 3072,
    // which shows that the limit itself is allowed.
    const auto huge = testing::ClaimSize(file, 20000, 15000);
    const struct {
        std::string Name;
        std::vector<uint8_t> File;
        HeifLimits Limits;
        bool Refused;
    } cases[] = {
        {"300 megapixels claimed", huge, {}, true},
        {"one pixel over a limit", file, {.MaxPixels = 64 * 48 - 1}, true},
        {"exactly at a limit", file, {.MaxPixels = 64 * 48}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto header = ReadHeifHeader(c.File, c.Limits);
        Decoded decoded;
        const auto pixels = DecodeHeif(c.File, decoded.Room(), c.Limits);
        EXPECT_EQ(!header, c.Refused);
        EXPECT_EQ(!pixels, c.Refused);
        if (c.Refused) {
            EXPECT_EQ(decoded.RoomAsked, 0);
            for (const Error* error : {&header.Failure(), &pixels.Failure()}) {
                EXPECT_EQ(error->Kind, ErrorKind::TooManyPixels);
                // The error must carry the size that was refused. The case that keeps the default
                // limit is the one with the claimed size; a new case with that limit and another
                // size would need its own expected number here.
                EXPECT_EQ(error->Width * error->Height,
                          c.Limits.MaxPixels == MaxHeifPixels ? 300'000'000u : 64u * 48u);
            }
        }
    }
}

// A grid's own box may claim far more than the size the file gives its image: 538 bytes (found by
// the fuzzer) whose grid claims 18296 x 26982 pixels made libheif fill gigabytes before the size
// could be seen. Refused before anything is decoded, as a damaged HEIF.
TEST(HeifPhoto, AGridLargerThanItsImageIsRefusedBeforeItIsFilled) {
    const auto file = testing::ReadBytes(std::filesystem::path(STAMPORA_TEST_DATA) /
                                         "grid-larger-than-its-image.heic");
    Decoded decoded;
    const auto pixels = DecodeHeif(file, decoded.Room());
    ASSERT_FALSE(pixels);
    // The grid's claim is about 494 million pixels, yet the kind is NotHeif and not TooManyPixels:
    // the file is refused as damaged, not as too large.
    EXPECT_EQ(pixels.Failure().Kind, ErrorKind::NotHeif);
    // Finding the grid's own size in the detail shows that the grid was the reason, and not some
    // other damage in the file.
    EXPECT_NE(pixels.Failure().Detail.find("18296x26982"), std::string::npos)
        << pixels.Failure().Detail;
    EXPECT_EQ(decoded.RoomAsked, 0);
}

}  // namespace
}  // namespace stampora
