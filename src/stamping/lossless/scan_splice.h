#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "stamping/codec/baseline_scan.h"
#include "stamping/codec/constrained_coding.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/codec/scan_bit_reader.h"
#include "stamping/codec/scan_bit_writer.h"
#include "stamping/result.h"

namespace stampora {

// A baseline JPEG whose blocks are changed in one rectangle without decoding and coding the
// others: the MCUs of the rectangle are decoded, the others only passed over (to the end of the
// scan without restart markers; with them, only the intervals that hold the rectangle are read),
// the MCUs that change are coded again with the photo's own Huffman tables, and every other byte
// of the data is carried over as it was, shifted to its new bit position where it must be.
class ScanSplice {
  public:
    // The file's scan, or a failure of kind Unserved when the splice cannot serve it: not a
    // sequential Huffman-coded 8-bit JPEG of one scan, or damaged where its markers show it.
    static Result<std::unique_ptr<ScanSplice>> Read(std::span<const uint8_t> file);
    ScanSplice(const ScanSplice&) = delete;  // it points into its own tables
    ScanSplice& operator=(const ScanSplice&) = delete;

    const JpegLayout& Layout() const { return layout_; }
    const std::vector<JpegSegment>& Segments() const { return scan_.Segments; }
    size_t PictureEnd() const { return scan_.PictureEnd(); }
    bool HasRestartMarkers() const { return scan_.RestartInterval != 0; }

    // The blocks of a rectangle of iMCUs, and what the writing needs around them; a failure of
    // kind Unserved where the data is damaged on the way.
    Result<BlockRegion> Blocks(int mcuX, int mcuY, int columns, int rows);

    // The region's blocks in the iMCUs the mask marks changed where they must be to the nearest
    // the photo's Huffman tables code, their DC values too, so that the blocks after them keep
    // theirs; the region must be the rectangle last asked of Blocks. Where the tables have room
    // for codes the fitted blocks need, they are added (see AddsTables). A value the tables cannot
    // code falls on the stamp's own pixels rather than on the photo around it. A failure of kind
    // Unserved where no blocks fit the tables near enough to the stamp as drawn, which `planes`
    // tells how to judge.
    enum class ColourPlanes { YCbCr, Rgb };
    Result<> FitToTables(BlockRegion& region, const std::vector<bool>& mask,
                         ColourPlanes planes = ColourPlanes::YCbCr);
    // Whether the photo's Huffman tables code every block, so that FitToTables changes none.
    bool TablesCodeEveryBlock() const;
    // Whether the fitting gave the tables codes they lacked: the photo is written with a DHT
    // segment of its own just before the scan, which defines them again, wider, with every code
    // they had kept as it was.
    bool AddsTables() const { return !addedTables_.empty(); }
    // Leaves out of the writing the DHT segment a stamp added just before the scan, and writes
    // with the tables the photo had before it: after Blocks, which reads the stamp's blocks with
    // the codes added. False where the segment there is no DHT, or defines a table not defined
    // before it, or changes a code of one that was (something else has been at the photo since).
    bool LeaveOutAddedTables();

    // The photo again, with the region's blocks in place of its own in the iMCUs the mask marks
    // (row by row over the region; an empty mask marks them all), the segments given in place of
    // the file's APPn and COM segments, and nothing after its end marker. The region must lie in
    // the rectangle last asked of Blocks. A failure of kind Unserved where the photo's Huffman
    // tables have no code for a symbol the new blocks need.
    Result<> Write(const BlockRegion& region, const std::vector<bool>& mask,
                   std::span<const JpegSegment> segments, std::vector<uint8_t>& output) const;

  private:
    using Predictors = std::array<int, 3>;
    struct BlockCoding {
        const HuffmanTable* Dc;
        const HuffmanTable* Ac;
        int Component;
        int Column;  // within the component's blocks of the MCU
        int Row;
    };
    // An MCU decoded whole: where it starts and ends, and the DC predictors it starts from.
    struct KeptMcu {
        bool Read = false;
        ScanPosition Start;
        ScanPosition End;
        Predictors Before{};
    };
    struct Span {
        int First;
        int Last;
    };

    explicit ScanSplice(BaselineScan scan);
    int Slot(int mcu) const;
    template <typename Region>
    auto* InRegion(Region& region, const BlockCoding& block, int x, int y) const;
    Result<> Walk(int interval);
    template <bool Keep>
    bool ReadMcu(ScanBitReader& reader, Predictors& predictors, int16_t* blocks) const;
    bool WriteMcu(ScanBitWriter& writer, Predictors& predictors, int mcu,
                  const BlockRegion& region, const std::vector<bool>& mask) const;
    const KeptMcu* Kept(int mcu) const;
    bool SameInterval(int a, int b) const;
    // The fitting to the tables as they stand; says whether what it gave needs a code the
    // photo's own tables (`own`) lack.
    Result<> FitWithinTables(BlockRegion& region, const std::vector<bool>& mask,
                             ColourPlanes planes, std::span<const CodableSymbols> own,
                             bool& needsAdded) const;
    using Tables = std::array<std::optional<HuffmanTable>, 4>;
    bool WidenTables();
    void NarrowTables();  // back to the photo's own
    // The blocks coded with the tables given, the file's where a slot holds none.
    void CodeWith(const Tables& dc, const Tables& ac);
    bool Changed(int mcu, const BlockRegion& region, const std::vector<bool>& mask) const;
    std::vector<Span> ChangedSpans(const BlockRegion& region, const std::vector<bool>& mask) const;
    Result<> WriteInterval(ScanBitWriter& writer, int interval, std::span<const Span> spans,
                           const BlockRegion& region, const std::vector<bool>& mask) const;

    BaselineScan scan_;
    JpegLayout layout_;
    std::vector<BlockCoding> mcuBlocks_;
    // The tables with the codes the fitting added, and the DHT segment's data that defines them;
    // or, with a stamp's DHT left out, the tables before it and that segment's place among the
    // file's.
    Tables widenedDc_, widenedAc_;
    std::vector<uint8_t> addedTables_;
    Tables ownDc_, ownAc_;
    std::optional<size_t> leftOut_;
    // The rectangle last asked for. Its MCUs are kept, and so is the MCU after each of its rows,
    // whose DC difference may have to be coded again: slot by slot, each row's MCUs and then
    // the one after it.
    int mcuX_ = 0, mcuY_ = 0, columns_ = 0, rows_ = 0;
    std::vector<int16_t> kept_;
    std::vector<KeptMcu> keptMcus_;
    // Where the data of each interval read ends, after its last MCU's bits.
    std::vector<std::pair<int, ScanPosition>> intervalEnds_;
};

}  // namespace stampora
