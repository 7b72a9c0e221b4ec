// Any bytes through the splice's reading and writing of a scan: its markers found, the blocks of a
// rectangle the last four bytes choose read (a JPEG ends there, and the splice reads nothing past
// its end marker), and the photo written again with some of them
// changed: their AC signs turned, which the tables code as they are, or values of other sizes,
// fitted to the tables first. What it writes must read back, by the splice and by libjpeg, with
// exactly the blocks it was given and every other block as it was.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz_limits.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/lossless/scan_splice.h"

namespace {

using stampora::BlockRegion;
using stampora::JpegCoefficients;
using stampora::ScanSplice;

// The region's blocks with the sign of every AC coefficient turned: other blocks, whose codes the
// photo's tables hold all the same.
BlockRegion Changed(BlockRegion region, bool resized) {
    for (auto& plane : region.Planes) {
        for (size_t at = 0; at < plane.Coefficients.size(); ++at) {
            int value = plane.Coefficients[at];
            if (resized) {
                value = at % 64 == 0 ? value + 300 * (at / 64 % 3) - 300 : value * 5 + (at % 7 == 0);
            } else if (at % 64 != 0) {
                value = -value;
            }
            plane.Coefficients[at] = static_cast<int16_t>(std::clamp(value, -1023, 1023));
        }
    }
    return region;
}

bool Clean(std::span<const uint8_t> file) {
    const auto read = JpegCoefficients::Read(file, JpegCoefficients::Arrays::Own);
    return read && (*read)->Warnings().empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    const std::span<const uint8_t> photo(data, size);
    const uint8_t* choice = data + size - 4;
    if (stampora::fuzzing::ClaimsTooManyPixels(photo)) {
        return 0;
    }
    auto splice = ScanSplice::Read(photo);
    if (!splice) {
        return 0;
    }
    const auto& layout = (*splice)->Layout();
    const int x = choice[0] % layout.McuColumns();
    const int y = choice[1] % layout.McuRows();
    const int columns = 1 + choice[2] % (layout.McuColumns() - x);
    const int rows = 1 + choice[3] % (layout.McuRows() - y);
    auto blocks = (*splice)->Blocks(x, y, columns, rows);
    if (!blocks) {
        return 0;  // damaged on the way: the photo goes the other way
    }
    std::vector<bool> mask(static_cast<size_t>(columns * rows));
    for (size_t i = 0; i < mask.size(); ++i) {
        mask[i] = ((choice[0] ^ choice[1]) >> (i % 8)) & 1;
    }
    const bool resized = choice[3] & 1;
    BlockRegion changed = Changed(*blocks, resized);
    if (!(*splice)->FitToTables(changed, mask)) {
        if (!resized) {
            std::abort();  // blocks the tables code as they are need no fitting
        }
        return 0;
    }
    std::vector<uint8_t> output;
    if (!(*splice)->Write(changed, mask, (*splice)->Segments(), output)) {
        std::abort();  // the tables code every value the fitted blocks hold
    }

    // Read back by the splice: the changed blocks where the mask says, the others as they were.
    auto again = ScanSplice::Read(output);
    if (!again) {
        std::abort();
    }
    auto written = (*again)->Blocks(x, y, columns, rows);
    if (!written) {
        std::abort();
    }
    for (size_t c = 0; c < changed.Planes.size(); ++c) {
        const auto& plane = written->Planes[c];
        const int across = plane.Columns / columns;
        const int down = plane.Rows / rows;
        for (size_t at = 0; at < plane.Coefficients.size(); ++at) {
            const size_t block = at / 64;
            const size_t mcu = (block / static_cast<size_t>(plane.Columns)) / static_cast<size_t>(down) *
                                   static_cast<size_t>(columns) +
                               (block % static_cast<size_t>(plane.Columns)) / static_cast<size_t>(across);
            const auto& expected = mask[mcu] ? changed.Planes[c] : blocks->Planes[c];
            if (plane.Coefficients[at] != expected.Coefficients[at]) {
                std::abort();
            }
        }
    }
    // Read back by libjpeg: as clean as the photo was.
    if (Clean(photo) && !Clean(output)) {
        std::abort();
    }
    // Codes added to the tables come in a DHT of their own, which the photo's blocks put back
    // are written without, with the photo's own tables: where those lack a code the blocks
    // written again need (an end of block the photo writes as another run of no value), the
    // writing says so and the transcode serves; where it writes, the blocks are the photo's.
    if ((*splice)->AddsTables()) {
        if (!(*again)->LeaveOutAddedTables()) {
            std::abort();
        }
        std::vector<uint8_t> undone;
        if (!(*again)->Write(*blocks, mask, (*again)->Segments(), undone)) {
            return 0;
        }
        auto back = ScanSplice::Read(undone);
        if (!back) {
            std::abort();
        }
        auto kept = (*back)->Blocks(x, y, columns, rows);
        if (!kept) {
            std::abort();
        }
        for (size_t c = 0; c < kept->Planes.size(); ++c) {
            if (kept->Planes[c].Coefficients != blocks->Planes[c].Coefficients) {
                std::abort();
            }
        }
    }
    return 0;
}
