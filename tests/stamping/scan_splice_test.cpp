// The splice against the transcode: for every photo both can serve, the splice's output holds,
// block for block, what the transcode writes, with the same quantization tables and segments, and
// libjpeg reads it without a complaint; the splice takes the stamp off again to the source's
// blocks. Real camera photos, and JPEGs made with libjpeg's cjpeg in every sampling, with and
// without restart markers, of odd sizes, with the stamp at each edge and end of the rows. Where
// the photo's tables were optimized for it, the splice's stamp is the transcode's with its blocks
// fitted to those tables, and reads as well.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/codec/jpeg_decoder.h"
#include "stamping/jpeg_inspection.h"
#include "stamping/lossless/scan_splice.h"
#include "stamping/lossless/stamp_record.h"
#include "stamping/process_photo.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::AllBlocks;
using testing::CodingOf;
using testing::ReadBytes;
using testing::RunCommand;
using testing::SegmentsWithPayloads;
using testing::ShellQuote;
using testing::SharedPhoto;
using testing::SharedPhotosFolder;
using testing::TempFolder;
using testing::WriteBytes;

bool SameBlocks(const BlockRegion& a, const BlockRegion& b) {
    if (a.Planes.size() != b.Planes.size()) {
        return false;
    }
    for (size_t c = 0; c < a.Planes.size(); ++c) {
        if (a.Planes[c].Coefficients != b.Planes[c].Coefficients) {
            return false;
        }
    }
    return true;
}

std::vector<testing::Segment> HuffmanTables(const std::vector<uint8_t>& file) {
    auto segments = SegmentsWithPayloads(file);
    std::erase_if(segments, [](const testing::Segment& segment) { return segment.first != 0xC4; });
    return segments;
}

StampRecord RecordOf(const std::vector<uint8_t>& file) {
    std::vector<JpegSegment> segments;
    for (auto& [marker, data] : SegmentsWithPayloads(file)) {
        segments.push_back({marker, data});
    }
    const auto record = FindRecord(segments);
    EXPECT_TRUE(record && record->has_value());
    return record && record->has_value() ? **record : StampRecord{};
}

std::vector<std::string> ReadingComplaints(const std::vector<uint8_t>& file) {
    auto read = JpegCoefficients::Read(file);
    return read ? (*read)->Warnings() : std::vector<std::string>{"cannot be read"};
}

// The transcode's blocks with the stamp's fitted to the source's Huffman tables, as the splice
// fits them; the iMCUs the stamp changed are those whose blocks differ from the source's.
BlockRegion FittedTranscode(const std::vector<uint8_t>& source,
                            const std::vector<uint8_t>& transcoded) {
    std::vector<JpegSegment> segments;
    for (auto& [marker, data] : SegmentsWithPayloads(transcoded)) {
        segments.push_back({marker, data});
    }
    const auto record = FindRecord(segments);
    auto photo = JpegCoefficients::Read(transcoded, JpegCoefficients::Arrays::Own);
    auto before = JpegCoefficients::Read(source, JpegCoefficients::Arrays::Own);
    auto splice = ScanSplice::Read(source);
    if (!record || !record->has_value() || !photo || !before || !splice) {
        ADD_FAILURE() << "cannot be read";
        return {};
    }
    const StampRecord& area = **record;
    if (area.McuColumns > 0) {
        BlockRegion stamp = (*photo)->Copy(area.McuX, area.McuY, area.McuColumns, area.McuRows);
        const BlockRegion was =
            (*before)->Copy(area.McuX, area.McuY, area.McuColumns, area.McuRows);
        std::vector<bool> changed(static_cast<size_t>(area.McuColumns * area.McuRows));
        const JpegLayout& layout = (*photo)->Layout();
        for (size_t c = 0; c < stamp.Planes.size(); ++c) {
            const auto& plane = stamp.Planes[c];
            for (size_t at = 0; at < plane.Coefficients.size(); ++at) {
                const int block = static_cast<int>(at / 64);
                const int x = block % plane.Columns / layout.Components[c].HorizontalSampling;
                const int y = block / plane.Columns / layout.Components[c].VerticalSampling;
                if (plane.Coefficients[at] != was.Planes[c].Coefficients[at]) {
                    changed[static_cast<size_t>(y * area.McuColumns + x)] = true;
                }
            }
        }
        EXPECT_TRUE((*splice)->Blocks(area.McuX, area.McuY, area.McuColumns, area.McuRows));
        EXPECT_TRUE((*splice)->FitToTables(stamp, changed));
        (*photo)->Paste(stamp, changed);
    }
    std::vector<uint8_t> fitted;
    EXPECT_TRUE((*photo)->Write((*photo)->Segments(), fitted));
    return AllBlocks(fitted);
}

// How far a stamped photo's pixels stand from the source's, as root mean squares: in brightness,
// and in every channel (its colour too).
struct Contrast {
    double Brightness = 0;
    double Channels = 0;
};

Contrast StampContrast(const std::vector<uint8_t>& stamped, const std::vector<uint8_t>& source) {
    DecodedPhoto a, b;
    if (!DecodeJpeg(stamped, DecodeExtent::FullImage, a) ||
        !DecodeJpeg(source, DecodeExtent::FullImage, b)) {
        ADD_FAILURE() << "cannot be decoded";
        return {};
    }
    const int channels = a.BytesPerPixel();
    double brightness = 0, each = 0;
    for (int y = 0; y < a.Height; ++y) {
        const uint8_t* p = a.Pixels.Data() + static_cast<size_t>(y) * a.Stride;
        const uint8_t* q = b.Pixels.Data() + static_cast<size_t>(y) * b.Stride;
        for (int x = 0; x < a.Width * channels; x += channels) {
            double luma = 0;
            for (int c = 0; c < channels; ++c) {
                const double difference = static_cast<double>(p[x + c]) - q[x + c];
                each += difference * difference;
                luma += difference * (channels == 1 ? 1.0 : c == 0 ? 0.299 : c == 1 ? 0.587 : 0.114);
            }
            brightness += luma * luma;
        }
    }
    const double pixels = static_cast<double>(a.Width) * a.Height;
    return {std::sqrt(brightness / pixels), std::sqrt(each / (pixels * channels))};
}

struct Place {
    const char* name;
    VerticalEdge edge;
    const char* margin;
    HorizontalAlign align;
    const char* sideMargin;
};

// Where the stamp stands: the first MCU rows or the last, the first MCU column or the last, and
// the default place.
constexpr Place Places[] = {
    {"top, first column", VerticalEdge::Top, "0", HorizontalAlign::Left, "0"},
    {"bottom, last column", VerticalEdge::Bottom, "0", HorizontalAlign::Right, "0"},
    {"the default place", VerticalEdge::Bottom, "15", HorizontalAlign::Left, "5"},
};

StampSettings SettingsFor(const Place& place, bool splice) {
    StampSettings settings;
    settings.Lossless = true;
    settings.NoSplice = !splice;
    settings.Fallback = FallbackSource::TypedDate;
    settings.Edge = place.edge;
    settings.FromTopMarg = std::string(place.margin);
    settings.Align = place.align;
    settings.FromLeftMarg = std::string(place.sideMargin);
    settings.AutoSizeAmount = std::string("5");  // several MCU rows even on a small picture
    return settings;
}

// Stamps the source both ways and takes the splice's stamp off; returns how the splice's stamp
// went on.
std::optional<StampMethod> CompareThePaths(const fs::path& source, const Place& place,
                                          const fs::path& folder) {
    const auto original = ReadBytes(source);
    const auto spliced = folder / "spliced.jpg";
    const auto transcoded = folder / "transcoded.jpg";
    const auto a = PhotoStamper(SettingsFor(place, true)).ProcessPhoto(source, spliced);
    const auto b = PhotoStamper(SettingsFor(place, false)).ProcessPhoto(source, transcoded);
    EXPECT_TRUE(a.Succeeded() && b.Succeeded());
    EXPECT_NE(b.Method, StampMethod::Splice);  // --no-splice keeps to the transcode
    if (!a.Succeeded() || !b.Succeeded() || b.Method != StampMethod::Transcode) {
        return a.Method;
    }
    const auto one = ReadBytes(spliced);
    const auto two = ReadBytes(transcoded);
    // With the standard tables, the fitting changes nothing.
    EXPECT_TRUE(SameBlocks(AllBlocks(one), a.Method == StampMethod::Splice
                                               ? FittedTranscode(original, two)
                                               : AllBlocks(two)));
    // The fitted stamp reads as the transcode's: its brightness within a tenth, its colour within
    // a fifth.
    const Contrast fitted = StampContrast(one, original);
    const Contrast asDrawn = StampContrast(two, original);
    EXPECT_NEAR(fitted.Brightness, asDrawn.Brightness, 0.1 * asDrawn.Brightness);
    EXPECT_NEAR(fitted.Channels, asDrawn.Channels, 0.2 * asDrawn.Channels);
    EXPECT_TRUE(CodingOf(one) == CodingOf(original));
    EXPECT_EQ(testing::Metadata(one), testing::Metadata(two));
    const StampRecord kept = RecordOf(one);
    const StampRecord drawn = RecordOf(two);
    EXPECT_EQ(std::tie(kept.McuX, kept.McuY, kept.McuColumns, kept.McuRows, kept.OriginalBlocks),
              std::tie(drawn.McuX, drawn.McuY, drawn.McuColumns, drawn.McuRows,
                       drawn.OriginalBlocks));
    // Huffman codes the photo lacked come in one DHT of the stamp's own, which its record tells.
    if (a.Method == StampMethod::Splice) {
        EXPECT_EQ(HuffmanTables(one).size(),
                  HuffmanTables(original).size() + (kept.AddedTables ? 1 : 0));
    }
    EXPECT_EQ(ReadingComplaints(one), ReadingComplaints(two));

    if (a.Method == StampMethod::Splice) {
        const auto restored = folder / "restored.jpg";
        const auto undone = PhotoStamper(SettingsFor(place, true)).UnstampPhoto(spliced, restored);
        EXPECT_TRUE(undone.Succeeded());
        EXPECT_EQ(undone.Method, StampMethod::Splice);
        const auto back = ReadBytes(restored);
        EXPECT_TRUE(SameBlocks(AllBlocks(back), AllBlocks(original)));
        EXPECT_EQ(testing::Metadata(back), testing::Metadata(original));
        EXPECT_EQ(HuffmanTables(back), HuffmanTables(original));
        EXPECT_TRUE(ReadingComplaints(back).empty());
    }
    return a.Method;
}

// The warnings about the stamping: a photo without an EXIF date also hears that the typed date
// stood in for it.
std::vector<Warning> StampingWarnings(std::vector<Warning> warnings) {
    std::erase_if(warnings, [](const Warning& w) { return w.Kind == WarningKind::DateFromTypedDate; });
    return warnings;
}

TEST(ScanSplice, GivesTheTranscodesBlocksOnEverySharedPhoto) {
    TempFolder folder;
    int spliced = 0, photos = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SharedPhotosFolder())) {
        const auto extension = entry.path().extension().string();
        if (extension != ".jpg" && extension != ".JPG" && extension != ".jpeg") {
            continue;
        }
        const auto source = folder / "source.jpg";
        WriteBytes(source, ReadBytes(entry.path()));
        // Every other photo with the stamp in its top left corner, the others at the default place.
        const Place& place = Places[photos % 2 == 0 ? 0 : 2];
        SCOPED_TRACE(entry.path().string() + ", " + place.name);
        const auto method = CompareThePaths(source, place, folder.Path());
        spliced += method == StampMethod::Splice ? 1 : 0;
        ++photos;
        // Every undamaged baseline photo of one scan, whatever its Huffman tables.
        const auto bytes = ReadBytes(source);
        if (ScanSplice::Read(bytes) && ReadingComplaints(bytes).empty()) {
            EXPECT_EQ(method, StampMethod::Splice);
        }
    }
    EXPECT_GT(spliced, photos / 2);
}

TEST(ScanSplice, GivesTheTranscodesBlocksInEverySamplingAndRestartInterval) {
    TempFolder folder;
    const auto pixels = folder / "pixels.ppm";
    ASSERT_EQ(RunCommand("djpeg " + ShellQuote(SharedPhoto("recurser/Landscape_1.jpg").string()) +
                         " > " + ShellQuote(pixels.string()))
                  .ExitCode,
              0);
    struct Sampling {
        const char* name;
        const char* options;
    };
    const Sampling samplings[] = {{"4:4:4", "-sample 1x1"},
                                  {"4:2:2", "-sample 2x1"},
                                  {"4:2:0", "-sample 2x2"},
                                  {"4:4:0", "-sample 1x2"},
                                  {"grey", "-grayscale"}};
    // No markers; a marker after every MCU; every seven MCUs, so that the stamp's rows cross
    // intervals in their middle; after every MCU row.
    const char* restarts[] = {"", "-restart 1B", "-restart 7B", "-restart 1"};
    const char* sizes[] = {"333x217", "250x171", "401x300"};
    int index = 0;
    for (const auto& sampling : samplings) {
        for (const char* restart : restarts) {
            const char* size = sizes[index++ % 3];
            const auto source = folder / "made.jpg";
            ASSERT_EQ(RunCommand("convert " + ShellQuote(pixels.string()) + " -crop " + size +
                                 "+37+19 +repage ppm:- | cjpeg -quality 88 " + sampling.options +
                                 " " + restart + " > " + ShellQuote(source.string()))
                          .ExitCode,
                      0);
            for (const Place& place : Places) {
                SCOPED_TRACE(std::string(sampling.name) + ", " + size + ", restart '" + restart +
                             "', " + place.name);
                EXPECT_EQ(CompareThePaths(source, place, folder.Path()), StampMethod::Splice);
            }
        }
    }
}

// Optimized tables hold only the codes the photo uses: the splice serves the photo all the same,
// the stamp's blocks fitted to them. cjpeg's at several qualities and in each sampling, with
// restart markers too, and ImageMagick's.
TEST(ScanSplice, ServesPhotosWhoseTablesWereOptimizedForThem) {
    TempFolder folder;
    const auto pixels = folder / "pixels.ppm";
    ASSERT_EQ(RunCommand("convert " + ShellQuote(SharedPhoto("recurser/Landscape_1.jpg").string()) +
                         " -crop 1000x640+400+400 +repage " + ShellQuote(pixels.string()))
                  .ExitCode,
              0);
    const std::string input = ShellQuote(pixels.string());
    const std::string made[] = {
        "cjpeg -optimize -quality 50 -sample 1x1 " + input,
        "cjpeg -optimize -quality 75 -sample 2x1 -restart 1 " + input,
        "cjpeg -optimize -quality 95 -sample 2x2 " + input,
        "cjpeg -optimize -quality 60 -sample 1x2 -restart 7B " + input,
        "cjpeg -optimize -quality 85 -grayscale " + input,
        "convert " + input + " -quality 85 jpg:-",
        "convert " + input + " -quality 60 -sampling-factor 4:4:4 jpg:-",
    };
    int index = 0;
    for (const auto& command : made) {
        const auto source = folder / "optimized.jpg";
        ASSERT_EQ(RunCommand(command + " > " + ShellQuote(source.string())).ExitCode, 0);
        const Place& place = Places[index++ % 3];
        SCOPED_TRACE(command + ", " + place.name);
        EXPECT_EQ(CompareThePaths(source, place, folder.Path()), StampMethod::Splice);
    }
}

// Tables so bare (a flat picture's) that they code almost none of the stamp's blocks: their
// code space has room, so the codes the stamp needs are added, and the splice serves the photo.
// The Nikon D70's tables once optimized lack the widest chroma DC differences (the photo is of
// quality 97), which the orange stamp needs.
TEST(ScanSplice, TablesWithRoomAreGivenTheCodesTheStampNeeds) {
    TempFolder folder;
    const auto flat = folder / "flat.jpg";
    const auto camera = folder / "camera.jpg";
    ASSERT_EQ(RunCommand("convert -size 320x240 xc:'#204060' ppm:- | cjpeg -optimize -quality 50 > " +
                         ShellQuote(flat.string()))
                  .ExitCode,
              0);
    ASSERT_EQ(RunCommand("jpegtran -copy all -optimize " +
                         ShellQuote(SharedPhoto("drewnoakes/Nikon D70.jpg").string()) + " > " +
                         ShellQuote(camera.string()))
                  .ExitCode,
              0);
    for (const auto& source : {flat, camera}) {
        SCOPED_TRACE(source.string());
        EXPECT_EQ(CompareThePaths(source, Places[2], folder.Path()), StampMethod::Splice);
        EXPECT_TRUE(RecordOf(ReadBytes(folder / "spliced.jpg")).AddedTables);
    }
}

// A grey picture whose AC table has codes of every length from 1 to 16, one each: the end of
// block and fifteen symbols of long runs, its code space full. Every block is flat, a DC
// difference of 0 and the end of block, both coded with one bit.
std::vector<uint8_t> PictureWithFullAcTable() {
    std::vector<uint8_t> file{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    file.insert(file.end(), 64, 8);
    const uint8_t frame[] = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x60, 0x00, 0x80,
                             0x01, 0x01, 0x11, 0x00};
    file.insert(file.end(), std::begin(frame), std::end(frame));
    const uint8_t dc[] = {0xFF, 0xC4, 0x00, 0x14, 0x00, 1, 0, 0, 0, 0, 0, 0, 0,
                          0,    0,    0,    0,    0,    0, 0, 0, 0x00};
    file.insert(file.end(), std::begin(dc), std::end(dc));
    const uint8_t acHeader[] = {0xFF, 0xC4, 0x00, 0x23, 0x10};
    file.insert(file.end(), std::begin(acHeader), std::end(acHeader));
    file.insert(file.end(), 16, 1);
    const uint8_t acSymbols[] = {0x00, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7,
                                 0xF8, 0xF9, 0xFA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5};
    file.insert(file.end(), std::begin(acSymbols), std::end(acSymbols));
    const uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
    file.insert(file.end(), std::begin(scan), std::end(scan));
    file.insert(file.end(), 16 * 12 * 2 / 8, 0x00);  // 192 blocks of two bits
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

// Tables that code no blocks near the stamp and have no room for the codes it needs: the
// transcode serves the photo, with the same result.
TEST(ScanSplice, FullTablesThatCodeNoBlocksNearTheStampLeaveThePhotoToTheTranscode) {
    TempFolder folder;
    const auto source = folder / "full.jpg";
    WriteBytes(source, PictureWithFullAcTable());
    ASSERT_TRUE(ReadingComplaints(ReadBytes(source)).empty());
    EXPECT_EQ(CompareThePaths(source, Places[2], folder.Path()), StampMethod::Transcode);
}

// The photo with each AC table's end of block written as symbol 0x80 (a run of eight and no
// value), which libjpeg reads as an end of block all the same: the same picture, whose tables
// lack the 0x00 a block written again ends with.
std::vector<uint8_t> WithEndOfBlockRenamed(std::vector<uint8_t> file) {
    for (size_t at = 2; at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA;) {
        const size_t length = static_cast<size_t>(file[at + 2]) << 8 | file[at + 3];
        if (file[at + 1] == 0xC4) {
            for (size_t table = at + 4; table + 17 <= at + 2 + length;) {
                size_t count = 0;
                for (size_t i = 1; i <= 16; ++i) {
                    count += file[table + i];
                }
                for (size_t i = 0; i < count && (file[table] >> 4) == 1; ++i) {
                    uint8_t& symbol = file[table + 17 + i];
                    symbol = symbol == 0x00 ? 0x80 : symbol;
                }
                table += 17 + count;
            }
        }
        at += 2 + length;
    }
    return file;
}

// A stamp that added codes to the tables, and then the photo changed by something else: its
// tables rewritten whole (`jpegtran -optimize` keeps our record), or its tables such that the
// blocks put back need a code only the added DHT has. Taking the stamp off goes by the transcode
// and gives the source's blocks back whole.
TEST(ScanSplice, TablesChangedSinceTheStampAddedCodesNeverMakeABrokenUnstamp) {
    TempFolder folder;
    const auto flat = folder / "flat.jpg";
    ASSERT_EQ(RunCommand("convert -size 320x240 xc:'#204060' ppm:- | cjpeg -optimize -quality 50 > " +
                         ShellQuote(flat.string()))
                  .ExitCode,
              0);
    const auto renamed = folder / "renamed.jpg";
    WriteBytes(renamed, WithEndOfBlockRenamed(ReadBytes(flat)));
    ASSERT_TRUE(SameBlocks(AllBlocks(ReadBytes(renamed)), AllBlocks(ReadBytes(flat))));
    const auto rewrite = [&](const fs::path& stamped) {
        const auto rewritten = folder / "rewritten.jpg";
        EXPECT_EQ(RunCommand("jpegtran -copy all -optimize " + ShellQuote(stamped.string()) +
                             " > " + ShellQuote(rewritten.string()))
                      .ExitCode,
                  0);
        return rewritten;
    };
    const auto asStamped = [](const fs::path& stamped) { return stamped; };
    const struct {
        const char* name;
        fs::path source;
        std::function<fs::path(const fs::path&)> since;
    } cases[] = {{"its tables rewritten", flat, rewrite}, {"its end of block renamed", renamed, asStamped}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto stamped = folder / "stamped.jpg";
        const auto stamp = PhotoStamper(SettingsFor(Places[2], true)).ProcessPhoto(each.source, stamped);
        ASSERT_TRUE(stamp.Succeeded());
        ASSERT_EQ(stamp.Method, StampMethod::Splice);
        ASSERT_TRUE(RecordOf(ReadBytes(stamped)).AddedTables);
        const auto restored = folder / "restored.jpg";
        fs::remove(restored);
        const auto undone =
            PhotoStamper(SettingsFor(Places[2], true)).UnstampPhoto(each.since(stamped), restored);
        ASSERT_TRUE(undone.Succeeded());
        EXPECT_EQ(undone.Method, StampMethod::Transcode);
        const auto back = ReadBytes(restored);
        EXPECT_TRUE(ReadingComplaints(back).empty());
        EXPECT_TRUE(SameBlocks(AllBlocks(back), AllBlocks(ReadBytes(each.source))));
    }
}

// Damage in an interval the stamp does not touch is carried over as it was, by the stamp that
// added codes to the tables and by its taking off, which gives the source's blocks back (the
// fuzzer found it refused when the unstamp was read back for damage).
TEST(ScanSplice, DamageCarriedOverDoesNotStopTakingOffAddedCodes) {
    TempFolder folder;
    const auto made = folder / "made.jpg";
    ASSERT_EQ(RunCommand("convert -size 320x240 xc:'#204060' ppm:- | cjpeg -optimize -quality 50 "
                         "-restart 1 > " + ShellQuote(made.string()))
                  .ExitCode,
              0);
    // Bytes that belong to no code before the first restart marker.
    auto bytes = ReadBytes(made);
    const uint8_t restart[] = {0xFF, 0xD0};
    const auto marker = std::search(bytes.begin(), bytes.end(), std::begin(restart), std::end(restart));
    ASSERT_NE(marker, bytes.end());
    bytes.insert(marker, {0x12, 0x34, 0x56, 0x78, 0x9A});
    const auto source = folder / "damaged.jpg";
    WriteBytes(source, bytes);
    ASSERT_FALSE(ReadingComplaints(bytes).empty());
    const auto stamped = folder / "stamped.jpg";
    const auto stamp = PhotoStamper(SettingsFor(Places[2], true)).ProcessPhoto(source, stamped);
    ASSERT_TRUE(stamp.Succeeded());
    ASSERT_EQ(stamp.Method, StampMethod::Splice);
    ASSERT_TRUE(RecordOf(ReadBytes(stamped)).AddedTables);
    const auto restored = folder / "restored.jpg";
    const auto undone = PhotoStamper(SettingsFor(Places[2], true)).UnstampPhoto(stamped, restored);
    ASSERT_TRUE(undone.Succeeded());
    EXPECT_EQ(undone.Method, StampMethod::Splice);
    EXPECT_TRUE(SameBlocks(AllBlocks(ReadBytes(restored)), AllBlocks(bytes)));
    EXPECT_EQ(HuffmanTables(ReadBytes(restored)), HuffmanTables(bytes));
}

// A stamped photo another program changed, keeping our segments: where the blocks under the
// stamp are not as it left them (the photo turned, flipped or coded again), the stamp is not taken
// off, and nothing is written, whichever way it went on; where only its tags or its coding changed,
// or the record is from before the digest was kept, the source's blocks come back.
TEST(ScanSplice, AStampWhoseBlocksWereChangedSinceIsNotTakenOff) {
    TempFolder folder;
    const auto source = folder / "source.jpg";
    WriteBytes(source, ReadBytes(SharedPhoto("drewnoakes/Samsung GT-I9000 (Galaxy S).jpg")));
    const auto original = ReadBytes(source);
    const auto stamped = folder / "stamped.jpg";
    const auto changed = folder / "changed.jpg";
    const auto run = [&](const std::string& command) {
        EXPECT_EQ(RunCommand(command).ExitCode, 0) << command;
    };
    const std::string from = ShellQuote(stamped.string()), to = ShellQuote(changed.string());
    const struct {
        const char* name;
        std::function<void()> change;
        bool comesOff;
    } cases[] = {
        {"turned", [&] { run("jpegtran -copy all -rotate 180 -outfile " + to + " " + from); }, false},
        {"flipped", [&] { run("jpegtran -copy all -flip horizontal -outfile " + to + " " + from); }, false},
        {"coded again", [&] { run("convert " + from + " -quality 70 " + to); }, false},
        {"its tags edited", [&] {
             fs::copy_file(stamped, changed, fs::copy_options::overwrite_existing);
             run("exiftool -q -overwrite_original -Artist=x " + to);
         }, true},
        {"its tables optimized", [&] { run("jpegtran -copy all -optimize -outfile " + to + " " + from); }, true},
        {"a record from before the digest", [&] {
             auto bytes = ReadBytes(stamped);
             std::vector<uint8_t> kept(bytes.begin(), bytes.begin() + 2);
             for (size_t at = 2; at + 4 <= bytes.size();) {
                 const size_t length = static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
                 const JpegSegment segment{bytes[at + 1], {bytes.begin() + static_cast<long>(at + 4),
                                                           bytes.begin() + static_cast<long>(at + 2 + length)}};
                 if (bytes[at + 1] == 0xDA) {
                     kept.insert(kept.end(), bytes.begin() + static_cast<long>(at), bytes.end());
                     break;
                 }
                 if (IsRecordSegment(segment) || !IsStampSegment(segment)) {
                     kept.insert(kept.end(), bytes.begin() + static_cast<long>(at),
                                 bytes.begin() + static_cast<long>(at + 2 + length));
                 }
                 at += 2 + length;
             }
             WriteBytes(changed, kept);
         }, true},
    };
    for (const bool splice : {true, false}) {
        const auto stamp = PhotoStamper(SettingsFor(Places[2], splice)).ProcessPhoto(source, stamped);
        ASSERT_TRUE(stamp.Succeeded());
        ASSERT_EQ(stamp.Method, splice ? StampMethod::Splice : StampMethod::Transcode);
        // Unchanged, also with the stamp in the last MCUs of a picture of odd size.
        const auto odd = folder / "odd.jpg";
        ASSERT_EQ(RunCommand("convert " + ShellQuote(source.string()) + " -crop 333x217+7+5 +repage "
                             "ppm:- | cjpeg -quality 85 > " + ShellQuote(odd.string()))
                      .ExitCode,
                  0);
        const auto oddStamped = folder / "odd-stamped.jpg";
        ASSERT_TRUE(PhotoStamper(SettingsFor(Places[1], splice)).ProcessPhoto(odd, oddStamped).Succeeded());
        const auto oddBack = folder / "odd-back.jpg";
        fs::remove(oddBack);
        ASSERT_TRUE(PhotoStamper(SettingsFor(Places[1], true)).UnstampPhoto(oddStamped, oddBack).Succeeded());
        EXPECT_TRUE(SameBlocks(AllBlocks(ReadBytes(oddBack)), AllBlocks(ReadBytes(odd))));
        for (const auto& each : cases) {
            SCOPED_TRACE(std::string(each.name) + (splice ? ", spliced" : ", transcoded"));
            each.change();
            const auto restored = folder / "restored.jpg";
            fs::remove(restored);
            const auto undone = PhotoStamper(SettingsFor(Places[2], true)).UnstampPhoto(changed, restored);
            EXPECT_EQ(undone.Succeeded(), each.comesOff);
            if (undone.Succeeded()) {
                EXPECT_TRUE(SameBlocks(AllBlocks(ReadBytes(restored)), AllBlocks(original)));
            } else {
                EXPECT_EQ(undone.Failure->Kind, ErrorKind::DamagedStampRecord);
                EXPECT_FALSE(fs::exists(restored));
            }
        }
    }
}

// Restart markers out of their order are damage the splice does not carry over: the transcode
// serves the photo, and says what libjpeg found.
TEST(ScanSplice, RestartMarkersOutOfOrderLeaveThePhotoToTheTranscode) {
    TempFolder folder;
    const auto made = folder / "made.jpg";
    ASSERT_EQ(RunCommand("convert " + ShellQuote(SharedPhoto("recurser/Landscape_1.jpg").string()) +
                         " -resize 320x ppm:- | cjpeg -restart 1 > " + ShellQuote(made.string()))
                  .ExitCode,
              0);
    auto bytes = ReadBytes(made);
    const std::vector<uint8_t> second{0xFF, 0xD1};
    const auto marker = std::search(bytes.begin(), bytes.end(), second.begin(), second.end());
    ASSERT_NE(marker, bytes.end());
    marker[1] = 0xD5;
    const auto source = folder / "out-of-order.jpg";
    WriteBytes(source, bytes);
    const auto outcome = PhotoStamper(SettingsFor(Places[0], true)).ProcessPhoto(source, folder / "out.jpg");
    ASSERT_TRUE(outcome.Succeeded());
    EXPECT_EQ(outcome.Method, StampMethod::Transcode);
    const auto warnings = StampingWarnings(outcome.Warnings);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.front().Kind, WarningKind::DamagedData);
}

}  // namespace
}  // namespace stampora
