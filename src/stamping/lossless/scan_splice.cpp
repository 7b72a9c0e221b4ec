/*
 * Replaces blocks in a rectangle of a baseline JPEG scan and carries the rest of the data over
 * undecoded or bit for bit. Read parses the file, Blocks decodes the rectangle and keeps its MCUs
 * with their bit positions and the DC predictors before them, FitToTables moves altered blocks to
 * values the Huffman tables can code, and Write assembles the new file. Blocks has to run before
 * the other two, which work from what it kept, and a second call replaces that. Since old bits are
 * carried over, a table that takes another's place must keep its codes.
 */
#include "stamping/lossless/scan_splice.h"

#include <algorithm>
#include <cmath>

#include "stamping/codec/block_coding.h"
#include "stamping/codec/byte_order.h"
#include "stamping/codec/constrained_coding.h"
#include "stamping/codec/huffman_widening.h"

namespace stampora {

namespace {

constexpr size_t BlockSize = 64;

// Unserved tells the caller that this way of writing cannot handle the photo, not that stamping
// has failed for good: StampStripLosslessly goes on to the transcode on this kind and stops on
// others.
Error Refused(const char* why) {
    return Error{.Kind = ErrorKind::Unserved, .Detail = why};
}

JpegLayout LayoutOf(const BaselineScan& scan) {
    JpegLayout layout;
    layout.Width = scan.Width;
    layout.Height = scan.Height;
    layout.Grey = scan.Components.size() == 1;
    for (const ScanComponent& component : scan.Components) {
        // The iMCU takes the largest sampling of the components: 2x2 for one and 1x1 for the
        // others gives 16x16 pixels.
        layout.McuWidth = std::max(layout.McuWidth, 8 * component.HorizontalSampling);
        layout.McuHeight = std::max(layout.McuHeight, 8 * component.VerticalSampling);
        layout.Components.push_back({component.HorizontalSampling, component.VerticalSampling,
                                     component.BlocksAcross, component.BlocksDown});
    }
    return layout;
}

void AppendSegment(std::vector<uint8_t>& output, int marker, std::span<const uint8_t> data) {
    output.push_back(0xFF);
    output.push_back(static_cast<uint8_t>(marker));
    // A segment's length counts its own two bytes but not the marker: 10 bytes of data are written
    // with length 12. The field has 16 bits, so the data may hold at most 65533 bytes.
    AppendNumber(output, 2, static_cast<uint32_t>(data.size() + 2));
    output.insert(output.end(), data.begin(), data.end());
}

}  // namespace

// LayoutOf reads the scan_ already moved in, so scan_ has to be declared before layout_. The loop
// lists an MCU's blocks in the order the scan codes them: with 2x2, 1x1 and 1x1 sampling, four of
// the first component, row by row, then one of each other. The arrays in kept_ follow this order
// too. The entries point at tables owned by scan_, not at copies.
ScanSplice::ScanSplice(BaselineScan scan) : scan_(std::move(scan)), layout_(LayoutOf(scan_)) {
    for (size_t c = 0; c < scan_.Components.size(); ++c) {
        const ScanComponent& component = scan_.Components[c];
        for (int row = 0; row < component.VerticalSampling; ++row) {
            for (int column = 0; column < component.HorizontalSampling; ++column) {
                mcuBlocks_.push_back({&*scan_.DcTables[static_cast<size_t>(component.DcTable)],
                                      &*scan_.AcTables[static_cast<size_t>(component.AcTable)],
                                      static_cast<int>(c), column, row});
            }
        }
    }
}

// The object is built on the heap, so the table pointers in mcuBlocks_ stay good when the returned
// pointer is moved. scan_.File is a span, so the file's bytes must outlive the object.
Result<std::unique_ptr<ScanSplice>> ScanSplice::Read(std::span<const uint8_t> file) {
    auto scan = ReadBaselineScan(file);
    if (!scan) {
        return scan.Failure();
    }
    return std::unique_ptr<ScanSplice>(new ScanSplice(std::move(*scan)));
}

// Without Keep the blocks are decoded just to pass over them, and `blocks` may be null. The
// predictors still move along, because the next MCU that is kept needs them.
template <bool Keep>
bool ScanSplice::ReadMcu(ScanBitReader& reader, Predictors& predictors, int16_t* blocks) const {
    for (const BlockCoding& block : mcuBlocks_) {
        if (!ReadBlock<Keep>(reader, *block.Dc, *block.Ac,
                             predictors[static_cast<size_t>(block.Component)], blocks)) {
            return false;
        }
        if constexpr (Keep) {
            blocks += BlockSize;
        }
    }
    return true;
}

// One of an MCU's blocks in a region's plane, the MCU at (x, y) in the region's iMCUs.
template <typename Region>
auto* ScanSplice::InRegion(Region& region, const BlockCoding& block, int x, int y) const {
    const JpegComponent& component = layout_.Components[static_cast<size_t>(block.Component)];
    auto& plane = region.Planes[static_cast<size_t>(block.Component)];
    // With 2x2 sampling, the block at column 1, row 0 of the MCU at (3, 1) lies at column 7, row 2
    // of its plane. In a region 5 MCUs wide the plane has 10 columns, so this is block 27 and
    // starts at coefficient 1728.
    const int column = x * component.HorizontalSampling + block.Column;
    const int row = y * component.VerticalSampling + block.Row;
    return &plane.Coefficients[static_cast<size_t>(row * plane.Columns + column) * BlockSize];
}

// Gives an MCU its place in kept_ and keptMcus_, or -1 if it is not kept. A row of the rectangle
// has one slot more than its columns, for the MCU that follows it: that one's DC difference
// depends on the row's last MCU. In a picture 10 MCUs wide with a rectangle from (2, 1), 3 wide
// and 2 high, MCUs 12 to 14 get slots 0 to 2, MCU 15 slot 3 and MCU 22 slot 4.
int ScanSplice::Slot(int mcu) const {
    const int columns = scan_.McuColumns;
    const int x = mcu % columns;
    const int y = mcu / columns;
    const int width = columns_ + 1;
    if (y >= mcuY_ && y < mcuY_ + rows_ && x >= mcuX_ && x < mcuX_ + columns_) {
        return (y - mcuY_) * width + x - mcuX_;
    }
    // The MCU after a row: in the same row, or the next row's first when the rectangle ends at
    // the right edge.
    const int row = mcuX_ + columns_ < columns ? y : (x == 0 ? y - 1 : -1);
    // In a picture 10 MCUs wide with a rectangle over columns 7 to 9 from row 1, the MCU after
    // that row is number 20, which takes slot 3. When the rectangle spans the full width, the next
    // row's first MCU lies inside it and was found above, except after its last row.
    const int after = mcuX_ + columns_ < columns ? mcuX_ + columns_ : 0;
    if (row >= mcuY_ && row < mcuY_ + rows_ && x == after) {
        return (row - mcuY_) * width + columns_;
    }
    return -1;
}

// Reads an interval (the whole scan without restart markers) to its end, keeping the MCUs that
// have a slot and passing over the others without their values, and keeps where its data ends.
Result<> ScanSplice::Walk(int interval) {
    ScanBitReader reader(scan_.File, scan_.IntervalStart(interval), scan_.IntervalEnd(interval));
    // The last interval may be shorter than the others: with 103 MCUs and a restart interval of
    // 25, interval 4 covers MCUs 100 to 102, not 100 to 124.
    const int end = scan_.RestartInterval == 0
                        ? scan_.McuCount()
                        : std::min(scan_.McuCount(), scan_.FirstMcuOf(interval + 1));
    const size_t mcuSize = mcuBlocks_.size() * BlockSize;
    // The predictors start from zero because a restart resets them. This is why an interval can be
    // read by itself, but has to be read from its start.
    Predictors predictors{};
    for (int mcu = scan_.RestartInterval == 0 ? 0 : scan_.FirstMcuOf(interval); mcu < end; ++mcu) {
        const int slot = Slot(mcu);
        bool read = false;
        if (slot < 0) {
            read = ReadMcu<false>(reader, predictors, nullptr);
        } else {
            KeptMcu& kept = keptMcus_[static_cast<size_t>(slot)];
            // Position and predictors are taken before ReadMcu, which moves both. WriteInterval
            // carries the old bits up to Start and goes on coding from Before.
            kept.Start = reader.Position();
            kept.Before = predictors;
            read = ReadMcu<true>(reader, predictors, &kept_[static_cast<size_t>(slot) * mcuSize]);
            kept.Read = read && !reader.Overran();
            if (kept.Read) {
                kept.End = reader.Position();
            }
        }
        if (!read || reader.Overran()) {
            return Refused("damaged data on the way to the blocks to change");
        }
    }
    // After its last MCU an interval holds nothing more than the padding of its last byte
    // (libjpeg reports more as damage).
    if (!reader.OnlyPaddingLeft(8)) {
        return Refused("data past an interval's last block");
    }
    intervalEnds_.emplace_back(interval, reader.Position());
    return {};
}

Result<BlockRegion> ScanSplice::Blocks(int mcuX, int mcuY, int columns, int rows) {
    // Refused before any member is set, so what an earlier call kept is still there after this
    // failure.
    if (columns <= 0 || rows <= 0 || mcuX < 0 || mcuY < 0 ||
        mcuX + columns > scan_.McuColumns || mcuY + rows > scan_.McuRows) {
        return Refused("the rectangle lies outside the picture");
    }
    mcuX_ = mcuX;
    mcuY_ = mcuY;
    columns_ = columns;
    rows_ = rows;
    const size_t slots = static_cast<size_t>((columns + 1) * rows);
    kept_.assign(slots * mcuBlocks_.size() * BlockSize, 0);
    keptMcus_.assign(slots, {});
    intervalEnds_.clear();

    const int lastRow = mcuY + rows - 1;
    if (scan_.RestartInterval == 0) {
        // To the end, wherever the rectangle stands: only there is it known how many bits of
        // the last byte are padding, and one byte of padding too many is damage to libjpeg.
        if (auto walked = Walk(0); !walked) {
            return walked.Failure();
        }
    } else {
        // Each interval that holds an MCU of the rectangle, read whole; the others not at all.
        int done = -1;
        for (int y = mcuY; y <= lastRow; ++y) {
            // Rows can share an interval, which must not be read twice. With a restart interval of
            // 25 in a picture 10 MCUs wide, MCUs 12 to 14 and 22 to 24 all lie in interval 0:
            // after the first row `done` is 0, so the second row starts at 1, past its last
            // interval, and reads nothing.
            const int first = std::max(done + 1, scan_.IntervalOf(y * scan_.McuColumns + mcuX));
            const int last = scan_.IntervalOf(y * scan_.McuColumns + mcuX + columns - 1);
            for (int index = first; index <= last; ++index) {
                if (auto walked = Walk(index); !walked) {
                    return walked.Failure();
                }
            }
            done = std::max(done, last);
        }
    }

    BlockRegion region{mcuX, mcuY, columns, rows, {}};
    for (const JpegComponent& component : layout_.Components) {
        BlockRegion::Plane plane{columns * component.HorizontalSampling,
                                 rows * component.VerticalSampling, {}};
        plane.Coefficients.resize(static_cast<size_t>(plane.Columns) *
                                  static_cast<size_t>(plane.Rows) * BlockSize);
        region.Planes.push_back(std::move(plane));
    }
    // Copies the blocks from coding order into one plane per component. The region is the caller's
    // to alter; kept_ stays as the file had it and serves later for comparing and for coding
    // unchanged MCUs again.
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const int16_t* blocks =
                &kept_[static_cast<size_t>(Slot((mcuY + y) * scan_.McuColumns + mcuX + x)) *
                       mcuBlocks_.size() * BlockSize];
            for (const BlockCoding& block : mcuBlocks_) {
                std::copy_n(blocks, BlockSize, InRegion(region, block, x, y));
                blocks += BlockSize;
            }
        }
    }
    return region;
}

// Tells whether an MCU, numbered in the whole picture, takes its blocks from the region. MCU 22 of
// a picture 10 wide is (0, 1) in a region at (2, 1). MCUs outside the region are unchanged, and an
// empty mask means the whole region is replaced.
bool ScanSplice::Changed(int mcu, const BlockRegion& region, const std::vector<bool>& mask) const {
    const int x = mcu % scan_.McuColumns - region.McuX;
    const int y = mcu / scan_.McuColumns - region.McuY;
    if (x < 0 || y < 0 || x >= region.McuColumns || y >= region.McuRows) {
        return false;
    }
    return mask.empty() || mask[static_cast<size_t>(y * region.McuColumns + x)];
}

// Null for an MCU without a slot and for one that was not read, such as the MCU after a row when
// it lies in an interval Blocks did not walk. Callers have to test for this.
const ScanSplice::KeptMcu* ScanSplice::Kept(int mcu) const {
    const int slot = Slot(mcu);
    return slot >= 0 && keptMcus_[static_cast<size_t>(slot)].Read
               ? &keptMcus_[static_cast<size_t>(slot)]
               : nullptr;
}

// DC differences link blocks within an interval only, so a chain of changed values ends where this
// turns false.
bool ScanSplice::SameInterval(int a, int b) const {
    return scan_.IntervalOf(a) == scan_.IntervalOf(b);
}

bool ScanSplice::TablesCodeEveryBlock() const {
    return std::all_of(mcuBlocks_.begin(), mcuBlocks_.end(), [](const BlockCoding& block) {
        return CodableBy(*block.Dc, *block.Ac).All();
    });
}

Result<> ScanSplice::FitToTables(BlockRegion& region, const std::vector<bool>& mask,
                                 ColourPlanes planes) {
    if (TablesCodeEveryBlock()) {
        return {};
    }
    // The stamp as near as codes added to the tables bring it, fitted once; where the photo's own
    // tables code what that gave, nothing is added.
    std::vector<CodableSymbols> own;
    // The photo's own codes are noted first, because WidenTables points mcuBlocks_ at the wider
    // tables. The fit works with the wider ones and reports through needsAdded whether it used a
    // code missing from these.
    for (const BlockCoding& block : mcuBlocks_) {
        own.push_back(CodableBy(*block.Dc, *block.Ac));
    }
    const bool widened = WidenTables();
    bool needsAdded = false;
    auto fitted = FitWithinTables(region, mask, planes, own, needsAdded);
    if (widened && !needsAdded) {
        NarrowTables();
    }
    return fitted;
}

void ScanSplice::NarrowTables() {
    // The widened tables are emptied before CodeWith runs, which then finds none and points the
    // blocks back at the tables in scan_. In between, mcuBlocks_ may hold pointers to tables that
    // are gone.
    addedTables_.clear();
    widenedDc_ = {};
    widenedAc_ = {};
    CodeWith(widenedDc_, widenedAc_);
}

// Points the blocks at the given tables, slot by slot, and at those of scan_ where a slot is
// empty. The pointers lead into the arguments, so these must be members that live as long as the
// blocks are coded.
void ScanSplice::CodeWith(const Tables& dc, const Tables& ac) {
    for (BlockCoding& block : mcuBlocks_) {
        const ScanComponent& component = scan_.Components[static_cast<size_t>(block.Component)];
        const auto dcSlot = static_cast<size_t>(component.DcTable);
        const auto acSlot = static_cast<size_t>(component.AcTable);
        block.Dc = dc[dcSlot] ? &*dc[dcSlot] : &*scan_.DcTables[dcSlot];
        block.Ac = ac[acSlot] ? &*ac[acSlot] : &*scan_.AcTables[acSlot];
    }
}

// Each table the scan uses with the codes it lacks, as many as its room holds.
bool ScanSplice::WidenTables() {
    std::vector<uint8_t> definitions;
    const auto widen = [&](std::optional<HuffmanTable>& table, std::optional<HuffmanTable>& wide,
                           HuffmanClass kind, size_t slot) {
        // Components often share a table slot. The second one finds the table already widened and
        // must not define it again.
        if (!table || wide) {
            return;
        }
        auto widened = WidenTable(*table, kind, SymbolsWorthWidening(kind));
        if (!widened) {
            return;
        }
        // A definition as a DHT segment holds it: a byte with the class in the high half and the
        // slot in the low half, the counts of codes by length, then the symbols. AC slot 1 gives
        // 0x11. Several definitions follow one another in one segment.
        definitions.push_back(static_cast<uint8_t>((kind == HuffmanClass::Ac ? 0x10 : 0) | slot));
        definitions.insert(definitions.end(), widened->Counts.begin(), widened->Counts.end());
        definitions.insert(definitions.end(), widened->Symbols.begin(), widened->Symbols.end());
        wide = std::move(widened->Table);
    };
    for (const ScanComponent& component : scan_.Components) {
        const auto dc = static_cast<size_t>(component.DcTable);
        const auto ac = static_cast<size_t>(component.AcTable);
        widen(scan_.DcTables[dc], widenedDc_[dc], HuffmanClass::Dc, dc);
        widen(scan_.AcTables[ac], widenedAc_[ac], HuffmanClass::Ac, ac);
    }
    if (definitions.empty()) {
        return false;
    }
    addedTables_ = std::move(definitions);
    CodeWith(widenedDc_, widenedAc_);
    return true;
}

bool ScanSplice::LeaveOutAddedTables() {
    // The table segments end with the scan's header; the DHT is the one before it.
    const size_t count = scan_.Tables.size();
    if (count < 2 || scan_.Tables[count - 2].size() < 2 || scan_.Tables[count - 2][1] != 0xC4) {
        return false;
    }
    const std::span<const uint8_t> file = scan_.File;
    // The entries of scan_.Tables are views into the file, so the distance between the pointers is
    // the segment's offset.
    const auto at = static_cast<size_t>(scan_.Tables[count - 2].data() - file.data());
    std::vector<uint8_t> without(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
    without.insert(without.end(),
                   file.begin() + static_cast<std::ptrdiff_t>(at + scan_.Tables[count - 2].size()),
                   file.end());
    // The file is read again without the segment to learn which tables would then be in force. If
    // it cannot be read so, the segment is needed and stays.
    auto own = ReadBaselineScan(without);
    if (!own) {
        return false;
    }
    // Every table the photo had, each of its codes as it was, and no other.
    const auto widens = [](const std::optional<HuffmanTable>& wide,
                           const std::optional<HuffmanTable>& had) {
        return had && wide ? KeepsEveryCode(*wide, *had) : !had && !wide;
    };
    // A slot has to be filled in both readings or empty in both. A code that differed would make
    // the carried bits decode to other values.
    for (size_t slot = 0; slot < 4; ++slot) {
        if (!widens(scan_.DcTables[slot], own->DcTables[slot]) ||
            !widens(scan_.AcTables[slot], own->AcTables[slot])) {
            return false;
        }
    }
    // Moved into members before CodeWith takes pointers to them, since `own` ends with this call.
    // Write skips the segment numbered by leftOut_.
    ownDc_ = std::move(own->DcTables);
    ownAc_ = std::move(own->AcTables);
    CodeWith(ownDc_, ownAc_);
    leftOut_ = count - 2;
    return true;
}

// Run by run of changed MCUs in coding order: each component's DC values as one chain, from the
// predictor the file has before the run to the DC value of the block after it, then each block's
// AC coefficients on their own.
Result<> ScanSplice::FitWithinTables(BlockRegion& region, const std::vector<bool>& mask,
                                     ColourPlanes planes, std::span<const CodableSymbols> own,
                                     bool& needsAdded) const {
    const Error cannot = Refused("the photo's Huffman tables cannot code the new blocks");
    std::vector<CodableSymbols> symbols;
    for (const BlockCoding& block : mcuBlocks_) {
        symbols.push_back(CodableBy(*block.Dc, *block.Ac));
    }
    std::vector<std::array<uint16_t, 64>> steps(mcuBlocks_.size());
    for (size_t b = 0; b < mcuBlocks_.size(); ++b) {
        // The steps stand in zigzag order while the coefficients stand in natural order, hence
        // ZigzagToNatural wherever the two meet. Without a quantization table the coefficients
        // weigh alike, with step 1.
        const auto& table = scan_.QuantTables[static_cast<size_t>(
            scan_.Components[static_cast<size_t>(mcuBlocks_[b].Component)].QuantTable)];
        steps[b] = table ? *table : std::array<uint16_t, 64>{};
        if (!table) {
            steps[b].fill(1);
        }
    }
    // How far the stamp moves the photo's pixels, as drawn and as fitted, component by component
    // (each coefficient weighed by its step as the pixels weigh it), and how far the fitting moves
    // those the stamp left as they were.
    std::array<FittedChange, 3> changes{};
    double tint = 0;
    const auto weigh = [&](size_t b, const int16_t* from, const int16_t* to) {
        double sum = 0;
        for (size_t k = 0; k < BlockSize; ++k) {
            // A coefficient moved by 3 levels with a step of 16 counts as 48, and adds 2304 to the
            // sum.
            const double change =
                (to[ZigzagToNatural[k]] - from[ZigzagToNatural[k]]) * static_cast<double>(steps[b][k]);
            sum += change * change;
        }
        return sum;
    };
    const int columns = scan_.McuColumns;
    const size_t mcuSize = mcuBlocks_.size() * BlockSize;
    std::vector<int16_t*> chain;
    std::vector<int16_t> asDrawn;
    // An MCU whose new blocks are its own again is left as it is: its DC value, too, stays.
    const auto changed = [&](int mcu) {
        if (!Changed(mcu, region, mask)) {
            return false;
        }
        const int16_t* original = &kept_[static_cast<size_t>(Slot(mcu)) * mcuSize];
        for (size_t b = 0; b < mcuBlocks_.size(); ++b, original += BlockSize) {
            const int16_t* coefficients = InRegion(
                region, mcuBlocks_[b], mcu % columns - region.McuX, mcu / columns - region.McuY);
            if (!std::equal(original, original + BlockSize, coefficients)) {
                return true;
            }
        }
        return false;
    };
    for (int y = 0; y < region.McuRows; ++y) {
        for (int x = 0; x < region.McuColumns; ++x) {
            const int first = (region.McuY + y) * columns + region.McuX + x;
            // An MCU whose changed predecessor lies in the same interval was fitted with that
            // one's run. A run can pass from one row to the next when the region spans the full
            // width.
            if (!changed(first) ||
                (first > 0 && changed(first - 1) && SameInterval(first - 1, first))) {
                continue;
            }
            int last = first;
            while (last + 1 < scan_.McuCount() && changed(last + 1) &&
                   SameInterval(last, last + 1)) {
                ++last;
            }
            // The MCU before the run keeps its blocks, so the predictors the file had there still
            // hold.
            const KeptMcu* start = Kept(first);
            // At the end of an interval or of the picture nothing depends on the run's last DC
            // value, and the chain may end anywhere. Otherwise it has to end where the next
            // block's difference still has a code.
            const bool followed = last + 1 < scan_.McuCount() && SameInterval(last, last + 1);
            const KeptMcu* after = followed ? Kept(last + 1) : nullptr;
            if (start == nullptr || (followed && after == nullptr)) {
                return cannot;
            }
            const auto block = [&](int mcu, size_t b) {
                return InRegion(region, mcuBlocks_[b], mcu % columns - region.McuX,
                                mcu / columns - region.McuY);
            };
            // The fitting writes over the region, so the blocks as drawn are copied first. They
            // serve to find what the fitting altered and to measure how far it went from the
            // stamp. The region stays altered even if the fit is refused at the end.
            asDrawn.clear();
            for (int mcu = first; mcu <= last; ++mcu) {
                for (size_t b = 0; b < mcuBlocks_.size(); ++b) {
                    asDrawn.insert(asDrawn.end(), block(mcu, b), block(mcu, b) + BlockSize);
                }
            }
            // Each block's AC coefficients fitted first: a shortfall there moves its DC value
            // (see DcShiftKeepingUntouched), which the chain then reaches.
            {
                const int16_t* wantedAc = asDrawn.data();
                for (int mcu = first; mcu <= last; ++mcu) {
                    const int16_t* original = &kept_[static_cast<size_t>(Slot(mcu)) * mcuSize];
                    for (size_t b = 0; b < mcuBlocks_.size(); ++b, wantedAc += BlockSize) {
                        int16_t* coefficients = block(mcu, b);
                        if (!FitAcToTable(symbols[b], steps[b], coefficients)) {
                            return cannot;
                        }
                        if (!std::equal(coefficients, coefficients + BlockSize, wantedAc)) {
                            coefficients[0] = static_cast<int16_t>(std::clamp<int>(
                                coefficients[0] + DcShiftKeepingUntouched(original + b * BlockSize,
                                                                          wantedAc, coefficients,
                                                                          steps[b]),
                                MinDcValue, MaxDcValue));
                        }
                    }
                }
            }
            for (size_t c = 0; c < layout_.Components.size(); ++c) {
                chain.clear();
                size_t firstOfComponent = mcuBlocks_.size();
                for (int mcu = first; mcu <= last; ++mcu) {
                    for (size_t b = 0; b < mcuBlocks_.size(); ++b) {
                        if (mcuBlocks_[b].Component == static_cast<int>(c)) {
                            firstOfComponent = std::min(firstOfComponent, b);
                            chain.push_back(block(mcu, b));
                        }
                    }
                }
                std::optional<int> afterDc;
                if (after != nullptr) {
                    const size_t slot = static_cast<size_t>(Slot(last + 1));
                    // The component's first block in the following MCU is the one coded against
                    // the run's last value. With six blocks to an MCU, slot 3 and block 4, its DC
                    // value is at (3 * 6 + 4) * 64 = 1408.
                    afterDc = kept_[(slot * mcuBlocks_.size() + firstOfComponent) * BlockSize];
                }
                // What needs a code is the difference between neighbours, not the value. From
                // predictor 10, the DC values 300 and 20 followed by a kept 12 are coded as 290,
                // -280 and -8, of sizes 9, 9 and 4. Changing one value changes two differences, so
                // the component's chain is fitted as a whole.
                if (!FitDcChain(symbols[firstOfComponent].DcSizes, start->Before[c], afterDc,
                                chain)) {
                    return cannot;
                }
                // The differences as written: into the chain, along it, and out to the block after.
                int predictor = start->Before[c];
                for (const int16_t* each : chain) {
                    needsAdded |= !CodesDcDifference(own[firstOfComponent].DcSizes, each[0] - predictor);
                    predictor = each[0];
                }
                if (afterDc) {
                    needsAdded |= !CodesDcDifference(own[firstOfComponent].DcSizes, *afterDc - predictor);
                }
            }
            // The MCU after the run is coded again too (its DC difference changes): with the
            // photo's own tables where they code its blocks.
            if (after != nullptr) {
                const int16_t* next = &kept_[static_cast<size_t>(Slot(last + 1)) * mcuSize];
                for (size_t b = 0; b < mcuBlocks_.size(); ++b) {
                    needsAdded = needsAdded || !CodesAc(own[b], next + b * BlockSize);
                }
            }
            const int16_t* wanted = asDrawn.data();
            for (int mcu = first; mcu <= last; ++mcu) {
                const int16_t* original = &kept_[static_cast<size_t>(Slot(mcu)) * mcuSize];
                for (size_t b = 0; b < mcuBlocks_.size(); ++b, wanted += BlockSize) {
                    const int16_t* coefficients = block(mcu, b);
                    needsAdded = needsAdded || !CodesAc(own[b], coefficients);
                    FittedChange& change = changes[static_cast<size_t>(mcuBlocks_[b].Component)];
                    // A block the fitting left alone moves the pixels just as the stamp drew it,
                    // so one sum serves for both totals.
                    if (std::equal(coefficients, coefficients + BlockSize, wanted)) {
                        const double moved = weigh(b, original + b * BlockSize, wanted);
                        change.Drawn += moved;
                        change.Fitted += moved;
                    } else {
                        const FittedChange fit = MeasureFittedBlock(original + b * BlockSize,
                                                                    wanted, coefficients, steps[b]);
                        change.Drawn += fit.Drawn;
                        change.Fitted += fit.Fitted;
                        tint += fit.Tint;
                    }
                }
            }
        }
    }
    // Having a code for each block is not enough: the fitted stamp must also stay close to the
    // drawn one over the whole region, which is why the totals are judged after the last run.
    if (!FitReadsAsDrawn(std::span(changes).first(layout_.Components.size()), tint,
                         planes == ColourPlanes::YCbCr)) {
        return Refused("the photo's Huffman tables code no blocks near enough to the stamp's");
    }
    return {};
}

bool ScanSplice::WriteMcu(ScanBitWriter& writer, Predictors& predictors, int mcu,
                          const BlockRegion& region, const std::vector<bool>& mask) const {
    // Fails for an MCU that was not kept, and when a table lacks a code for one of its blocks.
    // Part of the MCU may have been written by then, so callers give up the whole output.
    const int slot = Slot(mcu);
    if (slot < 0 || !keptMcus_[static_cast<size_t>(slot)].Read) {
        return false;
    }
    const bool changed = Changed(mcu, region, mask);
    // `kept` advances with the blocks even when the region supplies them, so that both sources
    // stay in step. An unchanged MCU is coded from here because its DC difference may be new
    // though its values are not.
    const int16_t* kept = &kept_[static_cast<size_t>(slot) * mcuBlocks_.size() * BlockSize];
    const int x = mcu % scan_.McuColumns - region.McuX;
    const int y = mcu / scan_.McuColumns - region.McuY;
    for (const BlockCoding& block : mcuBlocks_) {
        const int16_t* coefficients = changed ? InRegion(region, block, x, y) : kept;
        if (!WriteBlock(writer, *block.Dc, *block.Ac,
                        predictors[static_cast<size_t>(block.Component)], coefficients)) {
            return false;
        }
        kept += BlockSize;
    }
    return true;
}

// In each row, the MCUs from the first changed to the last, cut where an interval ends.
std::vector<ScanSplice::Span> ScanSplice::ChangedSpans(const BlockRegion& region,
                                                       const std::vector<bool>& mask) const {
    std::vector<Span> spans;
    for (int y = 0; y < region.McuRows; ++y) {
        const int rowStart = (region.McuY + y) * scan_.McuColumns + region.McuX;
        int first = -1, last = -1;
        for (int x = 0; x < region.McuColumns; ++x) {
            if (Changed(rowStart + x, region, mask)) {
                first = first < 0 ? rowStart + x : first;
                last = rowStart + x;
            }
        }
        while (first >= 0 && first <= last) {
            // If MCUs 12 and 14 of a row change, the span is 12 to 14, and 13 is coded again from
            // its kept blocks. With a restart interval of 7, interval 1 ends at MCU 13, so the row
            // gives two spans, 12 to 13 and 14 to 14.
            const int intervalLast =
                scan_.RestartInterval == 0
                    ? last
                    : scan_.FirstMcuOf(scan_.IntervalOf(first) + 1) - 1;
            spans.push_back({first, std::min(last, intervalLast)});
            first = std::min(last, intervalLast) + 1;
        }
    }
    return spans;
}

Result<> ScanSplice::Write(const BlockRegion& region, const std::vector<bool>& mask,
                           std::span<const JpegSegment> segments,
                           std::vector<uint8_t>& output) const {
    output.clear();
    output.reserve(scan_.File.size() + 65536);
    output.push_back(0xFF);
    output.push_back(0xD8);
    for (const JpegSegment& segment : segments) {
        AppendSegment(output, segment.Marker, segment.Data);
    }
    for (size_t i = 0; i < scan_.Tables.size(); ++i) {
        // The last table segment is the scan's header. Definitions placed just before it replace
        // the photo's earlier ones in the same slots and are in force when the scan begins.
        if (i + 1 == scan_.Tables.size() && AddsTables()) {
            AppendSegment(output, 0xC4, addedTables_);
        }
        if (i != leftOut_) {
            output.insert(output.end(), scan_.Tables[i].begin(), scan_.Tables[i].end());
        }
    }
    ScanBitWriter writer(output);
    const std::vector<Span> spans = ChangedSpans(region, mask);
    size_t copiedTo = scan_.DataStart;
    for (size_t first = 0; first < spans.size();) {
        const int interval = scan_.IntervalOf(spans[first].First);
        size_t last = first;
        // Spans of one interval are handled together, because its bits form one unbroken run.
        // Intervals without a span are copied as bytes, restart markers included, and since their
        // number does not change, the markers keep their order.
        while (last < spans.size() && scan_.IntervalOf(spans[last].First) == interval) {
            ++last;
        }
        const size_t start = scan_.IntervalStart(interval);
        writer.Bytes(scan_.File.subspan(copiedTo, start - copiedTo));
        if (auto written = WriteInterval(writer, interval,
                                         std::span(spans).subspan(first, last - first), region,
                                         mask);
            !written) {
            return written;
        }
        copiedTo = scan_.IntervalEnd(interval);  // its marker, copied with what follows
        first = last;
    }
    writer.Bytes(scan_.File.subspan(copiedTo, scan_.DataEnd - copiedTo));
    // The file ends here with the end-of-image marker; what followed the picture in the source is
    // not written by this method.
    output.push_back(0xFF);
    output.push_back(0xD9);
    return {};
}

// One interval with changed MCUs: the data up to each span carried over as it was, the span
// coded again, and after it the MCUs until the DC predictors are the file's again; then the rest
// of the interval carried over up to the end of its last MCU, and its last byte padded.
Result<> ScanSplice::WriteInterval(ScanBitWriter& writer, int interval,
                                   std::span<const Span> spans, const BlockRegion& region,
                                   const std::vector<bool>& mask) const {
    const Error lacksCode =
        Refused("the photo's Huffman tables lack a code the new blocks need");
    const int end = scan_.RestartInterval == 0
                        ? scan_.McuCount()
                        : std::min(scan_.McuCount(), scan_.FirstMcuOf(interval + 1));
    // The cursor marks the place in the old file up to which the data is dealt with, as a byte and
    // a bit, since MCUs seldom end on a byte boundary.
    ScanPosition cursor{scan_.IntervalStart(interval), 0};
    int next = scan_.RestartInterval == 0 ? 0 : scan_.FirstMcuOf(interval);
    Predictors predictors{};
    const auto kept = [&](int mcu) { return Kept(mcu); };
    for (const Span& span : spans) {
        // `next` can already have reached this span, when coding on after the one before ran into
        // the next row. Then nothing is carried, and coding continues with the predictors at hand.
        if (span.First > next) {
            const KeptMcu* first = kept(span.First);
            if (first == nullptr) {
                return lacksCode;
            }
            writer.Carry(scan_.File, cursor, first->Start);
            predictors = first->Before;
            next = span.First;
        }
        for (; next <= span.Last; ++next) {
            if (!WriteMcu(writer, predictors, next, region, mask)) {
                return lacksCode;
            }
        }
        // The MCU after a changed one starts from other DC predictors than in the file: coded
        // again, and the next, until they are the file's (after an unchanged MCU they are).
        for (bool afterChange = true; next < end; ++next) {
            const KeptMcu* after = kept(next);
            // Predictors equal to the file's mean that the old bits from here on decode to the
            // same values. An MCU without a slot has no record to compare with; it may follow an
            // unchanged MCU, whose DC values are the file's own.
            if (after != nullptr ? predictors == after->Before : !afterChange) {
                break;
            }
            if (after == nullptr || !WriteMcu(writer, predictors, next, region, mask)) {
                return lacksCode;
            }
            afterChange = Changed(next, region, mask);
        }
        // The old bits of the MCUs just coded again are skipped: carrying resumes where the last
        // of them ended in the file.
        cursor = kept(next - 1)->End;
    }
    const auto known = std::find_if(intervalEnds_.begin(), intervalEnds_.end(),
                                    [&](const auto& pair) { return pair.first == interval; });
    if (known == intervalEnds_.end()) {
        return Refused("an interval with changed blocks was not read");
    }
    // Carried up to the end of the last MCU and not to the end of its byte, because the bits have
    // shifted. If the data ended 3 bits into a byte and the new blocks take 2 bits more, it now
    // ends 5 bits in and needs 3 bits of padding in place of 5. The padding also brings the writer
    // to a byte boundary for the marker that follows.
    writer.Carry(scan_.File, cursor, known->second);
    writer.PadToByte();
    return {};
}

}  // namespace stampora
