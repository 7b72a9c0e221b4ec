// The splice's carry where it starts inside an 0xFF byte of the scan: the part of that byte after
// the re-coded MCU is carried, and the stuffed zero after it is not data. One carry in 256 starts
// so; this picture is searched for the MCUs that end there, and each is changed alone and held to
// the transcode, coefficient for coefficient.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "stamping/codec/baseline_scan.h"
#include "stamping/codec/block_coding.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/codec/scan_bit_reader.h"
#include "stamping/jpeg_inspection.h"
#include "stamping/lossless/scan_splice.h"
#include "support/test_support.h"

namespace stampora {
namespace {

using testing::AllBlocks;
using testing::ReadBytes;
using testing::RunCommand;
using testing::ShellQuote;
using testing::TempFolder;

struct McuEnd {
    int Mcu;
    ScanPosition End;
};

// Where each MCU's bits end, read with the codec's own reader over a scan without restart
// markers.
std::vector<McuEnd> McuEnds(const std::vector<uint8_t>& file) {
    auto scan = ReadBaselineScan(file);
    EXPECT_TRUE(scan.HasValue());
    if (!scan) {
        return {};
    }
    EXPECT_EQ(scan->RestartInterval, 0);
    struct Coding {
        const HuffmanTable* Dc;
        const HuffmanTable* Ac;
        size_t Component;
    };
    std::vector<Coding> blocks;
    for (size_t c = 0; c < scan->Components.size(); ++c) {
        const ScanComponent& component = scan->Components[c];
        for (int i = 0; i < component.HorizontalSampling * component.VerticalSampling; ++i) {
            blocks.push_back({&*scan->DcTables[static_cast<size_t>(component.DcTable)],
                              &*scan->AcTables[static_cast<size_t>(component.AcTable)], c});
        }
    }
    ScanBitReader reader(scan->File, scan->IntervalStart(0), scan->IntervalEnd(0));
    std::array<int, 3> predictors{};
    std::vector<McuEnd> ends;
    for (int mcu = 0; mcu < scan->McuCount(); ++mcu) {
        for (const Coding& block : blocks) {
            if (!ReadBlock<false>(reader, *block.Dc, *block.Ac, predictors[block.Component],
                                  nullptr)) {
                ADD_FAILURE() << "the scan cannot be read at MCU " << mcu;
                return ends;
            }
        }
        ends.push_back({mcu, reader.Position()});
    }
    return ends;
}

TEST(ScanSpliceCarry, StartingInsideAnFFByteKeepsTheStuffedZeroOutOfTheData) {
    TempFolder folder;
    // Noise at quality 100: the last block of nearly every MCU codes its last coefficient, whose
    // value bits (unlike an end-of-block code, which ends in a 0) can leave the MCU's end inside
    // an 0xFF byte.
    const auto pixels = folder / "noise.ppm";
    {
        std::mt19937 random(22);
        std::vector<uint8_t> ppm;
        const std::string header = "P6\n512 256\n255\n";
        ppm.assign(header.begin(), header.end());
        for (int i = 0; i < 512 * 256 * 3; ++i) {
            ppm.push_back(static_cast<uint8_t>(random() & 0xFF));
        }
        testing::WriteBytes(pixels, ppm);
    }
    const auto source = folder / "made.jpg";
    ASSERT_EQ(RunCommand("cjpeg -quality 100 -sample 1x1 " + ShellQuote(pixels.string()) + " > " +
                         ShellQuote(source.string()))
                  .ExitCode,
              0);
    const auto original = ReadBytes(source);
    auto splice = ScanSplice::Read(original);
    ASSERT_TRUE(splice.HasValue());
    const JpegLayout& layout = (*splice)->Layout();
    const int columns = (layout.Width + layout.McuWidth - 1) / layout.McuWidth;

    // The MCUs whose last bit falls inside an 0xFF byte, not at its end: the carry after such an
    // MCU, changed, starts in the middle of a byte that a stuffed zero follows.
    std::vector<McuEnd> inFF;
    for (const McuEnd& end : McuEnds(original)) {
        if (end.End.Bit > 0 && original[end.End.Byte] == 0xFF) {
            inFF.push_back(end);
        }
    }
    ASSERT_FALSE(inFF.empty()) << "the picture no longer has an MCU that ends inside 0xFF";

    for (const McuEnd& end : inFF) {
        SCOPED_TRACE("MCU " + std::to_string(end.Mcu));
        const int x = end.Mcu % columns;
        const int y = end.Mcu / columns;
        auto region = (*splice)->Blocks(x, y, 1, 1);
        ASSERT_TRUE(region.HasValue());
        // Another AC value in the first block; the DC values stay, so the MCU after it is the
        // file's own and the carry starts right where this MCU ends.
        int16_t& changed = region->Planes[0].Coefficients[1];
        changed = static_cast<int16_t>(changed == 5 ? 6 : 5);

        std::vector<uint8_t> spliced;
        ASSERT_TRUE((*splice)->Write(*region, {}, (*splice)->Segments(), spliced).HasValue());

        auto transcode = JpegCoefficients::Read(original, JpegCoefficients::Arrays::Own);
        ASSERT_TRUE(transcode.HasValue());
        (*transcode)->Paste(*region);
        std::vector<uint8_t> transcoded;
        ASSERT_TRUE((*transcode)->Write((*transcode)->Segments(), transcoded).HasValue());

        const BlockRegion mine = AllBlocks(spliced);
        const BlockRegion theirs = AllBlocks(transcoded);
        ASSERT_EQ(mine.Planes.size(), theirs.Planes.size());
        for (size_t c = 0; c < mine.Planes.size(); ++c) {
            EXPECT_EQ(mine.Planes[c].Coefficients, theirs.Planes[c].Coefficients)
                << "component " << c;
        }
        auto reread = JpegCoefficients::Read(spliced, JpegCoefficients::Arrays::Own);
        ASSERT_TRUE(reread.HasValue());
        EXPECT_TRUE((*reread)->Warnings().empty());
    }
}

}  // namespace
}  // namespace stampora
