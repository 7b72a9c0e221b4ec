#include "stamping/lossless/strip_splice.h"

#include <array>
#include <cmath>

#include "stamping/codec/baseline_scan.h"
#include "stamping/codec/block_coding.h"
#include "stamping/codec/byte_order.h"
#include "stamping/codec/constrained_coding.h"

namespace stampora {

// libjpeg reads no picture taller than this (JPEG_MAX_DIMENSION), though the frame could say
// 65535: a band past it is left to the transcode, which refuses it as libjpeg does.
constexpr int64_t LibjpegMostRows = 65500;

namespace {

constexpr size_t BlockSize = 64;
constexpr int Rst0 = 0xD0;

Error Refused(const char* why) {
    return Error{.Kind = ErrorKind::Unserved, .Detail = why};
}

using Predictors = std::array<int, 3>;

// One block of an MCU in coding order: its component, its tables and its place in the MCU.
struct McuBlock {
    size_t Component;
    const HuffmanTable* Dc;
    const HuffmanTable* Ac;
    int Column;
    int Row;
};

std::vector<McuBlock> McuBlocks(const BaselineScan& scan) {
    std::vector<McuBlock> blocks;
    for (size_t c = 0; c < scan.Components.size(); ++c) {
        const ScanComponent& component = scan.Components[c];
        for (int row = 0; row < component.VerticalSampling; ++row) {
            for (int column = 0; column < component.HorizontalSampling; ++column) {
                blocks.push_back({c, &*scan.DcTables[static_cast<size_t>(component.DcTable)],
                                  &*scan.AcTables[static_cast<size_t>(component.AcTable)], column,
                                  row});
            }
        }
    }
    return blocks;
}

// Where the picture's coded data ends, after its last MCU's bits, and the DC predictors there.
struct PictureTail {
    ScanPosition End;
    Predictors Before{};
};

// The last interval (the whole scan without restart markers) passed over to its end, as the
// splice reads it: nothing but the padding of its last byte may follow the last MCU.
Result<PictureTail> ReadTail(const BaselineScan& scan, std::span<const McuBlock> blocks) {
    const int last = scan.IntervalCount() - 1;
    ScanBitReader reader(scan.File, scan.IntervalStart(last), scan.IntervalEnd(last));
    PictureTail tail;
    for (int mcu = scan.RestartInterval == 0 ? 0 : scan.FirstMcuOf(last); mcu < scan.McuCount();
         ++mcu) {
        for (const McuBlock& block : blocks) {
            if (!ReadBlock<false>(reader, *block.Dc, *block.Ac, tail.Before[block.Component],
                                  nullptr)) {
                return Refused("damaged data in the picture's last blocks");
            }
        }
        if (reader.Overran()) {
            return Refused("damaged data in the picture's last blocks");
        }
    }
    if (!reader.OnlyPaddingLeft(8)) {
        return Refused("data past an interval's last block");
    }
    tail.End = reader.Position();
    return tail;
}

template <typename Region>
auto* BandBlock(Region& band, const JpegLayout& layout, const McuBlock& block, int x, int y) {
    const JpegComponent& component = layout.Components[block.Component];
    auto& plane = band.Planes[block.Component];
    const int column = x * component.HorizontalSampling + block.Column;
    const int row = y * component.VerticalSampling + block.Row;
    return &plane.Coefficients[static_cast<size_t>(row * plane.Columns + column) * BlockSize];
}

// The band's blocks changed where they must be to the nearest the photo's tables code: each
// stretch of the band within one restart interval a chain of DC values per component, from the
// predictor it starts with, then each block's AC coefficients. Refused where the stamp's detail
// on the band would change by more than a tenth, weighed by the quantization steps.
Result<> FitBand(const BaselineScan& scan, std::span<const McuBlock> blocks,
                 const JpegLayout& layout, const Predictors& tail, BlockRegion& band) {
    const Error cannot = Refused("the photo's Huffman tables cannot code the band's blocks");
    std::vector<CodableSymbols> symbols;
    bool all = true;
    for (const McuBlock& block : blocks) {
        symbols.push_back(CodableBy(*block.Dc, *block.Ac));
        all = all && symbols.back().All();
    }
    if (all) {
        return {};
    }
    const BlockRegion drawn = band;
    const int columns = scan.McuColumns;
    const int first = scan.McuCount();
    const int count = band.McuRows * columns;
    std::vector<int16_t*> chain;
    for (int start = 0; start < count;) {
        const int mcu = first + start;
        int end = count;
        if (scan.RestartInterval != 0) {
            end = std::min(count, scan.FirstMcuOf(scan.IntervalOf(mcu) + 1) - first);
        }
        const bool continues = scan.RestartInterval == 0 || mcu % scan.RestartInterval != 0;
        for (size_t c = 0; c < layout.Components.size(); ++c) {
            chain.clear();
            uint16_t dcSizes = 0;
            for (int at = start; at < end; ++at) {
                for (const McuBlock& block : blocks) {
                    if (block.Component == c) {
                        dcSizes = symbols[static_cast<size_t>(&block - blocks.data())].DcSizes;
                        chain.push_back(BandBlock(band, layout, block, at % columns, at / columns));
                    }
                }
            }
            if (!FitDcChain(dcSizes, continues ? tail[c] : 0, std::nullopt, chain)) {
                return cannot;
            }
        }
        start = end;
    }
    // The stamp's contrast against the band, as drawn and as fitted (with any DC value moved),
    // each coefficient weighed by its step as the pixels weigh it.
    double drawnDetail = 0, fittedDetail = 0;
    for (int at = 0; at < count; ++at) {
        for (size_t b = 0; b < blocks.size(); ++b) {
            const McuBlock& block = blocks[b];
            const auto& table =
                scan.QuantTables[static_cast<size_t>(scan.Components[block.Component].QuantTable)];
            std::array<uint16_t, 64> steps{};
            if (table) {
                steps = *table;
            } else {
                steps.fill(1);
            }
            int16_t* coefficients = BandBlock(band, layout, block, at % columns, at / columns);
            if (!FitAcToTable(symbols[b], steps, coefficients)) {
                return cannot;
            }
            const int16_t* wanted = BandBlock(drawn, layout, block, at % columns, at / columns);
            const double dc = (coefficients[0] - wanted[0]) * static_cast<double>(steps[0]);
            fittedDetail += dc * dc;
            for (size_t k = 1; k < BlockSize; ++k) {
                const size_t natural = ZigzagToNatural[k];
                const double step = steps[k];
                drawnDetail += wanted[natural] * step * wanted[natural] * step;
                fittedDetail += coefficients[natural] * step * coefficients[natural] * step;
            }
        }
    }
    constexpr double MostChange = 0.1;
    const double contrast = drawnDetail > 0 ? std::sqrt(fittedDetail / drawnDetail) : 1;
    if (std::abs(contrast - 1) > MostChange || (drawnDetail == 0 && fittedDetail > 0)) {
        return Refused("the photo's Huffman tables code no blocks near enough to the band's");
    }
    return {};
}

// The band's MCUs after the picture's, in the same bit stream: a restart marker, numbered on
// from the picture's, before each MCU that starts an interval.
Result<> WriteBand(ScanBitWriter& writer, const BaselineScan& scan,
                   std::span<const McuBlock> blocks, const JpegLayout& layout,
                   Predictors predictors, BlockRegion& band) {
    const int columns = scan.McuColumns;
    for (int at = 0; at < band.McuRows * columns; ++at) {
        const int mcu = scan.McuCount() + at;
        if (scan.RestartInterval != 0 && mcu % scan.RestartInterval == 0) {
            writer.PadToByte();
            const std::array<uint8_t, 2> marker{
                0xFF, static_cast<uint8_t>(Rst0 + (mcu / scan.RestartInterval - 1) % 8)};
            writer.Bytes(marker);
            predictors = {};
        }
        for (const McuBlock& block : blocks) {
            if (!WriteBlock(writer, *block.Dc, *block.Ac, predictors[block.Component],
                            BandBlock(band, layout, block, at % columns, at / columns))) {
                return Refused("the photo's Huffman tables lack a code the band's blocks need");
            }
        }
    }
    writer.PadToByte();
    return {};
}

void AppendSegment(std::vector<uint8_t>& output, int marker, std::span<const uint8_t> data) {
    output.push_back(0xFF);
    output.push_back(static_cast<uint8_t>(marker));
    AppendNumber(output, 2, static_cast<uint32_t>(data.size() + 2));
    output.insert(output.end(), data.begin(), data.end());
}

// SOI, the segments, and the file's tables with the frame's height changed.
void WriteHeader(const BaselineScan& scan, std::span<const JpegSegment> segments, int height,
                 std::vector<uint8_t>& output) {
    output.push_back(0xFF);
    output.push_back(0xD8);
    for (const JpegSegment& segment : segments) {
        AppendSegment(output, segment.Marker, segment.Data);
    }
    for (const auto& table : scan.Tables) {
        const size_t at = output.size();
        output.insert(output.end(), table.begin(), table.end());
        if (table[1] == 0xC0 || table[1] == 0xC1) {
            WriteNumber(std::span(output).subspan(at), 5, 2, static_cast<uint32_t>(height));
        }
    }
}

}  // namespace

Result<> AppendRowsBySplice(const BaselineScan& file, BlockRegion band, int height,
                            std::span<const JpegSegment> segments, std::vector<uint8_t>& output) {
    const BaselineScan* scan = &file;
    JpegLayout layout;
    layout.McuWidth = 0;
    layout.McuHeight = 0;
    for (const ScanComponent& component : scan->Components) {
        layout.McuWidth = std::max(layout.McuWidth, 8 * component.HorizontalSampling);
        layout.McuHeight = std::max(layout.McuHeight, 8 * component.VerticalSampling);
        layout.Components.push_back({component.HorizontalSampling, component.VerticalSampling,
                                     component.BlocksAcross, component.BlocksDown});
    }
    if (height > LibjpegMostRows || band.McuX != 0 || band.McuY != scan->McuRows ||
        band.McuColumns != scan->McuColumns || scan->Height % layout.McuHeight != 0 ||
        band.Planes.size() != scan->Components.size()) {
        return Refused("the band is not whole MCU rows under the picture");
    }
    const std::vector<McuBlock> blocks = McuBlocks(*scan);
    auto tail = ReadTail(*scan, blocks);
    if (!tail) {
        return tail.Failure();
    }
    if (auto fitted = FitBand(*scan, blocks, layout, tail->Before, band); !fitted) {
        return fitted;
    }
    output.clear();
    output.reserve(scan->File.size() + scan->File.size() / 4);
    WriteHeader(*scan, segments, height, output);
    ScanBitWriter writer(output);
    writer.Carry(scan->File, {scan->DataStart, 0}, tail->End);
    // Where the picture ends with an interval, the band's first MCU starts the next from zeros.
    if (auto written = WriteBand(writer, *scan, blocks, layout, tail->Before, band); !written) {
        return written;
    }
    output.push_back(0xFF);
    output.push_back(0xD9);
    return {};
}

}  // namespace stampora
