// Lossless stamps on real photos: what changes is only what lies under the stamp, and the stamp
// can be taken off again to give the source's coefficients back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>

#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/codec/jpeg_markers.h"
#include "stamping/codec/jpeg_decoder.h"
#include "stamping/process_photo.h"
#include "stamping/lossless/stamp_record.h"
#include "stamping/jpeg_inspection.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::AllBlocks;
using testing::CodingOf;
using testing::IsMpfIndex;
using testing::IsOurRecord;
using testing::Metadata;
using testing::ReadBytes;
using testing::SegmentsWithPayloads;
using testing::RunCommand;
using testing::SharedPhoto;
using testing::ShellQuote;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteFlatJpeg;

// Counts of differing blocks, not of coefficients or pixels. A block adds one to a single counter,
// however many of its 64 coefficients changed. Tests that want two pictures equal throughout add
// both counters, so the rectangle they pass does not affect the verdict.
struct BlockDifferences {
    int Inside = 0;
    int Outside = 0;
};

// Blocks that differ, inside and outside a rectangle of iMCUs.
BlockDifferences CompareBlocks(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                               const StampRecord& rectangle, const JpegLayout& layout) {
    // AllBlocks has already zeroed the blocks that only pad a partial iMCU, so a difference there
    // is not counted. The loops take their bounds from the first picture and use them to index the
    // second, so both must have the same size, components and sampling, and the layout must be
    // theirs.
    const BlockRegion first = AllBlocks(a);
    const BlockRegion second = AllBlocks(b);
    BlockDifferences differences;
    for (size_t c = 0; c < first.Planes.size(); ++c) {
        const auto& one = first.Planes[c];
        const auto& two = second.Planes[c];
        const JpegComponent& component = layout.Components[c];
        for (int row = 0; row < one.Rows; ++row) {
            for (int column = 0; column < one.Columns; ++column) {
                // Blocks lie row by row, 64 coefficients each: in a plane 10 blocks wide, row 2,
                // column 3 is block 23 and starts at coefficient 1472.
                const size_t at = static_cast<size_t>(row * one.Columns + column) * 64;
                if (std::equal(&one.Coefficients[at], &one.Coefficients[at] + 64,
                               &two.Coefficients[at])) {
                    continue;
                }
                // The sampling factors say how many blocks of a component one iMCU holds, so the
                // division brings components to the same grid. In a 4:2:0 photo luma column 5
                // (sampling 2) and chroma column 2 (sampling 1) both fall in iMCU column 2. The
                // rectangle is half-open: McuX 2 with McuColumns 3 takes in columns 2, 3 and 4.
                const int mcuX = column / component.HorizontalSampling;
                const int mcuY = row / component.VerticalSampling;
                const bool inside =
                    mcuX >= rectangle.McuX && mcuX < rectangle.McuX + rectangle.McuColumns &&
                    mcuY >= rectangle.McuY && mcuY < rectangle.McuY + rectangle.McuRows;
                ++(inside ? differences.Inside : differences.Outside);
            }
        }
    }
    return differences;
}

StampRecord RecordOf(const std::vector<uint8_t>& file) {
    // FindRecord takes JpegSegment values, so the pairs from SegmentsWithPayloads are repacked
    // first, in file order.
    std::vector<JpegSegment> segments;
    for (auto& [marker, data] : SegmentsWithPayloads(file)) {
        segments.push_back({marker, data});
    }
    // The result has two layers, and both must hold a value before the double dereference. If
    // either is empty, the EXPECT marks the test failed but lets it run on with a default record,
    // so a caller that needs a real rectangle has to check it itself.
    auto record = FindRecord(segments);
    EXPECT_TRUE(record && record->has_value());
    return record && record->has_value() ? **record : StampRecord{};
}

// Pixels that differ by more than the noise of a new encoding, outside a rectangle grown by one
// iMCU (a changed chroma block reaches into its neighbours' pixels when they are upsampled).
int PixelsChangedOutside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                         const StampRecord& rectangle, const JpegLayout& layout) {
    // Both photos are decoded whole and compared byte for byte with no tolerance, so a channel
    // value that is off by one counts. The sum is of bytes: a pixel with three changed channels
    // adds 3. The loops follow the first photo's size and pixel format, which the second must
    // share.
    DecodedPhoto first, second;
    EXPECT_TRUE(DecodeJpeg(a, DecodeExtent::FullImage, first));
    EXPECT_TRUE(DecodeJpeg(b, DecodeExtent::FullImage, second));
    // With McuX 3, McuColumns 4 and iMCUs 16 pixels wide, the stamp covers x from 48 up to 112,
    // and the skipped range grows to 32 up to 128. A rectangle at the picture's edge gives a
    // negative left or top, which is harmless because these are only compared with x and y.
    const int left = (rectangle.McuX - 1) * layout.McuWidth;
    const int top = (rectangle.McuY - 1) * layout.McuHeight;
    const int right = (rectangle.McuX + rectangle.McuColumns + 1) * layout.McuWidth;
    const int bottom = (rectangle.McuY + rectangle.McuRows + 1) * layout.McuHeight;
    int changed = 0;
    for (int y = 0; y < first.Height; ++y) {
        for (int x = 0; x < first.Width; ++x) {
            const bool near = x >= left && x < right && y >= top && y < bottom;
            for (int k = 0; k < first.BytesPerPixel() && !near; ++k) {
                const size_t at = static_cast<size_t>(x * first.BytesPerPixel() + k);
                changed += first.Row(y)[at] != second.Row(y)[at] ? 1 : 0;
            }
        }
    }
    return changed;
}

// The base settings of these tests; a test changes single fields on its copy. The typed date as
// fallback lets photos without an EXIF date be stamped too, at the price of the warning that
// StampingWarnings removes.
StampSettings LosslessBeside() {
    StampSettings settings;
    settings.Lossless = true;
    settings.Where = Placement::NearOrig;
    settings.Fallback = FallbackSource::TypedDate;
    return settings;
}

// The suffix follows the whole name, extension included: "photo.jpg" becomes
// "photo.jpg.Marked.jpg". This has to match the name that Placement::NearOrig writes, for stamping
// and unstamping alike, or the tests will look for their results in the wrong place.
fs::path Beside(const fs::path& source) {
    return fs::path(source.string() + ".Marked.jpg");
}

// The warnings about the stamping: a photo without an EXIF date also hears that the typed date
// stood in for it.
std::vector<Warning> StampingWarnings(std::vector<Warning> warnings) {
    // The list was passed by value, so the caller's outcome keeps its full set of warnings.
    std::erase_if(warnings, [](const Warning& w) { return w.Kind == WarningKind::DateFromTypedDate; });
    return warnings;
}

// Each photo makes a round trip: it is copied, stamped, compared with the original, then unstamped
// and compared again. The photos are picked to cover different samplings, restart markers,
// progressive coding, a single component and trailing MPF images. The djpeg and cjpeg tools must
// be on the path for the grey one.
TEST(LosslessStamp, ChangesOnlyTheBlocksUnderTheStampAndKeepsTheCodingAndEverySegment) {
    const char* photos[] = {
        "recurser/Landscape_1.jpg",                   // 4:2:0
        "drewnoakes/Sony DSC-HX5V (2).jpg",           // 4:2:2
        "drewnoakes/Photoshop (3).jpg",               // 4:4:4
        "drewnoakes/Nokia 3110c (Mobile Phone).jpg",  // 4:4:0 with restart markers
        "drewnoakes/Nikon E885.jpg",                  // restart markers
        "drewnoakes/Panasonic DMC-LC70 (Lumix).jpg",  // progressive
        "drewnoakes/Panasonic Lumix DMC-LX7.jpg",     // MPF images after the picture
    };
    TempFolder folder;
    // The one grey photo of the collection is damaged beyond writing back; a clean grey,
    // progressive photo is made from a real one with libjpeg's own tools.
    const auto grey = folder / "grey-progressive.jpg";
    ASSERT_EQ(RunCommand("djpeg -grayscale " + ShellQuote(SharedPhoto("recurser/Landscape_1.jpg")) +
                         " | cjpeg -progressive -quality 85 > " + ShellQuote(grey.string()))
                  .ExitCode,
              0);
    std::vector<fs::path> sources;
    for (const char* name : photos) {
        sources.push_back(SharedPhoto(name));
    }
    sources.push_back(grey);
    for (const auto& photo : sources) {
        SCOPED_TRACE(photo.string());
        // The result is written beside its source, so working on a copy keeps the output in the
        // temporary folder. The prefix also gives the grey photo, which already lies in that
        // folder, a separate copy.
        const auto source = folder / ("copy-" + photo.filename().string());
        const auto original = ReadBytes(photo);
        WriteBytes(source, original);
        const auto outcome = ProcessPhoto(source, LosslessBeside());
        ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
        // A wide, low photo gets the line a pixel past its bottom edge, and hears of it.
        for (const auto& warning : StampingWarnings(outcome.Warnings)) {
            EXPECT_EQ(warning.Kind, WarningKind::StampOutside) << EnglishText(warning);
        }
        const auto stamped = ReadBytes(Beside(source));

        // Quantization, sampling, component count, baseline or progressive, restart interval, and
        // every APPn and COM segment byte for byte; the record comes on top.
        EXPECT_TRUE(CodingOf(stamped) == CodingOf(original));
        EXPECT_EQ(Metadata(stamped), Metadata(original));
        const auto after = SegmentsWithPayloads(stamped);
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), IsOurRecord));

        // The rectangle comes from the record in the stamped file, so the checks below also test
        // that the record tells the truth about where the stamp lies. An empty rectangle ends the
        // test here.
        const StampRecord rectangle = RecordOf(stamped);
        ASSERT_GT(rectangle.McuColumns, 0);
        const auto layout = (*JpegCoefficients::Read(original))->Layout();
        const auto blocks = CompareBlocks(original, stamped, rectangle, layout);
        EXPECT_EQ(blocks.Outside, 0);
        // Without this check a run that changed nothing at all would pass the comparison of the
        // blocks outside.
        EXPECT_GT(blocks.Inside, 0);
        EXPECT_EQ(PixelsChangedOutside(original, stamped, rectangle, layout), 0);
        // The images an MPF index points to come along after the stamped picture, as they were.
        const auto before = SegmentsWithPayloads(original);
        if (std::any_of(before.begin(), before.end(), IsMpfIndex)) {
            // The carried images end the stamped file, but at another offset than in the source,
            // so the last 65536 bytes are searched for in the original instead of being compared
            // in place. The stamped file must be at least that long for the iterator to be valid.
            constexpr long Tail = 65536;
            EXPECT_NE(
                std::search(original.begin(), original.end(), stamped.end() - Tail, stamped.end()),
                original.end());
        }

        // Taking the stamp off gives the source's coefficients and segments back.
        const auto restored = folder / ("restored-" + source.filename().string());
        WriteBytes(restored, stamped);
        StampSettings unstamp = LosslessBeside();
        const auto undone = PhotoStamper(unstamp).UnstampPhoto(restored);
        ASSERT_TRUE(undone.Succeeded()) << EnglishText(*undone.Failure);
        const auto back = ReadBytes(Beside(restored));
        EXPECT_EQ(Metadata(back), Metadata(original));
        EXPECT_TRUE(CodingOf(back) == CodingOf(original));
        const auto backSegments = SegmentsWithPayloads(back);
        EXPECT_FALSE(std::any_of(backSegments.begin(), backSegments.end(), IsOurRecord));
        // The empty rectangle is enough here, since the sum of both counters must be zero wherever
        // a block lies.
        const auto whole = CompareBlocks(original, back, {}, layout);
        EXPECT_EQ(whole.Inside + whole.Outside, 0);
    }
}

// A part holds about 65 KB of the record; a large stamp on a large photo keeps more blocks than
// that, and the parts must join again into the record that undoes the stamp.
TEST(LosslessStamp, ARecordOfSeveralPartsUndoesTheStampExactly) {
    TempFolder folder;
    const auto original = ReadBytes(SharedPhoto("drewnoakes/Canon EOS 450D.jpg"));  // 4272x2848
    const auto layout = (*JpegCoefficients::Read(original))->Layout();
    struct Case {
        const char* sizeRatio;
        size_t leastParts;
    };
    // The larger size amount must need at least three parts, so joining is tested with more than a
    // single seam.
    const Case cases[] = {{"3", 2}, {"8", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("size ratio ") + c.sizeRatio);
        const auto source = folder / (std::string("ratio-") + c.sizeRatio + ".jpg");
        WriteBytes(source, original);
        StampSettings settings = LosslessBeside();
        settings.AutoSizeAmount = c.sizeRatio;
        const auto stamped = ProcessPhoto(source, settings);
        ASSERT_TRUE(stamped.Succeeded()) << EnglishText(*stamped.Failure);
        const auto segments = SegmentsWithPayloads(ReadBytes(Beside(source)));
        // A JPEG segment's length field has 16 bits and counts its own two bytes, so a payload
        // ends at 65533 bytes and a longer record takes several segments. Counting them proves
        // that the photo really exercises the joining; otherwise the undo below could pass on a
        // record of one part.
        const auto parts =
            static_cast<size_t>(std::count_if(segments.begin(), segments.end(), IsOurRecord));
        ASSERT_GE(parts, c.leastParts);

        const auto restored = folder / (std::string("restored-") + c.sizeRatio + ".jpg");
        fs::rename(Beside(source), restored);
        const auto undone = PhotoStamper(settings).UnstampPhoto(restored);
        ASSERT_TRUE(undone.Succeeded()) << parts << " parts: " << EnglishText(*undone.Failure);
        const auto whole = CompareBlocks(original, ReadBytes(Beside(restored)), {}, layout);
        EXPECT_EQ(whole.Inside + whole.Outside, 0) << parts << " parts";
    }
}

// Lossless mode falls back to encoding the photo again when it cannot serve it: the run still
// succeeds, and the reason travels in the warning's Cause.
TEST(LosslessStamp, APhotoItCannotServeIsEncodedAgainWithAWarningThatSaysWhy) {
    struct Case {
        const char* photo;
        UnservedReason why;
    };
    const Case cases[] = {
        {"drewnoakes/Multiple ICC segments.jpg", UnservedReason::Cmyk},
        // Damaged: coefficients out of the range an encoder takes.
        {"drewnoakes/c3018ebe53d0046eecb58858ca869a99.jpg",
         UnservedReason::CoefficientsOutOfRange},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const auto source = folder / fs::path(c.photo).filename().string();
        WriteBytes(source, ReadBytes(SharedPhoto(c.photo)));
        const auto outcome = ProcessPhoto(source, LosslessBeside());
        ASSERT_TRUE(outcome.Succeeded()) << c.photo << ": " << EnglishText(*outcome.Failure);
        ASSERT_FALSE(outcome.Warnings.empty()) << c.photo;
        // Other warnings, such as the one about the typed date, may come first; the one about the
        // new encoding is expected last.
        const Warning& warning = outcome.Warnings.back();
        EXPECT_EQ(warning.Kind, WarningKind::EncodedAgain) << EnglishText(warning);
        ASSERT_TRUE(warning.Cause) << c.photo;
        EXPECT_EQ(warning.Cause->Kind, ErrorKind::Unserved);
        EXPECT_EQ(warning.Cause->Why, c.why) << EnglishText(warning);
        // A photo that was encoded again must not carry a record, since its old coefficients were
        // not kept.
        const auto segments = SegmentsWithPayloads(ReadBytes(Beside(source)));
        EXPECT_FALSE(std::any_of(segments.begin(), segments.end(), IsOurRecord)) << c.photo;
    }
}

// Black at quality 100 puts every block's DC at -1024, the lowest an 8-bit JPEG holds: the edge
// of the range check, which must not take it for damage.
TEST(LosslessStamp, ABlackPhotoAtFullQualityIsServed) {
    TempFolder folder;
    WriteFlatJpeg(folder / "flat.jpg", 320, 240, SyntheticKind::Rgb, 0x000000);
    const auto source = folder / "black.jpg";
    // At quality 100 the quantization steps are all 1. A black luma sample of 0 is shifted to
    // -128, and the DC of a flat block is 8 times that, -1024.
    ASSERT_EQ(RunCommand("djpeg " + ShellQuote((folder / "flat.jpg").string()) +
                         " | cjpeg -quality 100 > " + ShellQuote(source.string()))
                  .ExitCode,
              0);
    const auto outcome = ProcessPhoto(source, LosslessBeside());
    ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
    const auto warnings = StampingWarnings(outcome.Warnings);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(warnings.empty()) << EnglishText(warnings.front());
    const auto segments = SegmentsWithPayloads(ReadBytes(Beside(source)));
    EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), IsOurRecord));
}

// With Placement::OverWrite every step works on the file the step before left behind, so the order
// matters: stamp, two refusals, restamp, unstamp, and an unstamp that finds nothing.
TEST(LosslessStamp, AStampedPhotoIsRefusedUnlessRestampedAndThenCarriesOneStamp) {
    TempFolder folder;
    const auto source = folder / "photo.jpg";
    const auto original = ReadBytes(SharedPhoto("drewnoakes/Sony DSC-HX5V (2).jpg"));
    WriteBytes(source, original);
    StampSettings overwrite = LosslessBeside();
    overwrite.Where = Placement::OverWrite;
    ASSERT_TRUE(ProcessPhoto(source, overwrite).Succeeded());
    const auto once = ReadBytes(source);

    // The refusal must not depend on the mode of the second run, and it must leave the file byte
    // for byte as it was.
    for (const bool lossless : {true, false}) {
        StampSettings again = overwrite;
        again.Lossless = lossless;
        const auto refused = ProcessPhoto(source, again);
        ASSERT_FALSE(refused.Succeeded());
        EXPECT_EQ(refused.Failure->Kind, ErrorKind::AlreadyStamped);
        EXPECT_EQ(ReadBytes(source), once);
    }

    overwrite.Restamp = true;
    overwrite.Template = ReadyMadeStampTemplate(2);
    ASSERT_TRUE(ProcessPhoto(source, overwrite).Succeeded());
    const auto twice = ReadBytes(source);
    EXPECT_EQ(Metadata(twice), Metadata(original));
    const auto layout = (*JpegCoefficients::Read(original))->Layout();
    // The comparison is with the unstamped original but uses the new record's rectangle. Blocks of
    // the first stamp left behind beyond that rectangle would be counted as outside.
    EXPECT_EQ(CompareBlocks(original, twice, RecordOf(twice), layout).Outside, 0);

    ASSERT_TRUE(PhotoStamper(overwrite).UnstampPhoto(source).Succeeded());
    // One unstamping must lead back to the original, not to the first stamp, so the second record
    // has to hold the blocks from before any stamp.
    const auto whole = CompareBlocks(original, ReadBytes(source), {}, layout);
    EXPECT_EQ(whole.Inside + whole.Outside, 0);
    const auto notStamped = PhotoStamper(overwrite).UnstampPhoto(source);
    ASSERT_FALSE(notStamped.Succeeded());
    EXPECT_EQ(notStamped.Failure->Kind, ErrorKind::NotStamped);
}

TEST(LosslessStamp, TheStampStandsWhereAndAsTheDefaultModeDrawsIt) {
    TempFolder folder;
    const auto original = ReadBytes(SharedPhoto("recurser/Landscape_1.jpg"));
    const auto lossless = folder / "lossless.jpg";
    const auto reencoded = folder / "reencoded.jpg";
    WriteBytes(lossless, original);
    WriteBytes(reencoded, original);
    ASSERT_TRUE(ProcessPhoto(lossless, LosslessBeside()).Succeeded());
    StampSettings byDefault = LosslessBeside();
    byDefault.Lossless = false;
    ASSERT_TRUE(ProcessPhoto(reencoded, byDefault).Succeeded());

    auto changedBox = [&](const fs::path& stamped) {
        DecodedPhoto source, result;
        EXPECT_TRUE(DecodeJpeg(original, DecodeExtent::FullImage, source));
        EXPECT_TRUE(DecodeJpeg(ReadBytes(stamped), DecodeExtent::FullImage, result));
        // The box is left, top, right, bottom in pixels, right and bottom included. It starts
        // inside out, so the first changed pixel sets all four edges.
        std::array<int, 4> box = {1 << 30, 1 << 30, -1, -1};
        for (int y = 0; y < source.Height; ++y) {
            // x runs over bytes, three to a pixel, so x / 3 is the pixel column: byte 301 belongs
            // to column 100. The threshold of 48 keeps the small changes of a new encoding out of
            // the box, which would otherwise spread over the picture.
            for (int x = 0; x < source.Width * 3; ++x) {
                if (std::abs(source.Row(y)[x] - result.Row(y)[x]) > 48) {
                    box = {std::min(box[0], x / 3), std::min(box[1], y), std::max(box[2], x / 3),
                           std::max(box[3], y)};
                }
            }
        }
        return box;
    };
    const auto a = changedBox(Beside(lossless));
    const auto b = changedBox(Beside(reencoded));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i], b[i], 3) << "edge " << i;
    }
    // If neither run had drawn anything, both boxes would keep their starting values and agree;
    // the width check catches that.
    EXPECT_GT(a[2] - a[0], 100);
}

}  // namespace
}  // namespace stampora
