#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "stamping/codec/decoded_photo.h"
#include "stamping/codec/huffman_table.h"
#include "stamping/result.h"

namespace stampora {

struct ScanComponent {
    int HorizontalSampling = 1;
    int VerticalSampling = 1;
    int DcTable = 0;
    int AcTable = 0;
    int BlocksAcross = 0;  // the component's own blocks, without those that only fill an MCU
    int BlocksDown = 0;
    int QuantTable = 0;
};

// Where a bit of a scan's entropy-coded data stands in the file: the byte that holds it (never a
// stuffed zero) and the bit, 0 for the byte's highest.
struct ScanPosition {
    size_t Byte = 0;
    int Bit = 0;
};

// The layout of a sequential, Huffman-coded, 8-bit JPEG of one scan, found by walking its markers
// and its data without decoding a block: enough to read and write its entropy-coded data on our
// own. The file must outlive it.
struct BaselineScan {
    int Width = 0;
    int Height = 0;
    std::vector<ScanComponent> Components;
    std::array<std::optional<HuffmanTable>, 4> DcTables;
    std::array<std::optional<HuffmanTable>, 4> AcTables;
    std::array<std::optional<std::array<uint16_t, 64>>, 4> QuantTables;  // in zigzag order
    int RestartInterval = 0;  // MCUs, 0 for none
    int McuColumns = 0;
    int McuRows = 0;
    int BlocksInMcu = 0;
    std::vector<JpegSegment> Segments;              // APPn and COM, in their order
    std::vector<std::span<const uint8_t>> Tables;  // DQT, DHT, SOF, DRI and SOS whole, in order
    std::span<const uint8_t> File;
    size_t DataStart = 0;         // the scan's first byte
    size_t DataEnd = 0;           // its end marker
    std::vector<size_t> Restarts;  // each restart marker, in order

    int McuCount() const { return McuColumns * McuRows; }
    int IntervalCount() const;
    int IntervalOf(int mcu) const;
    int FirstMcuOf(int interval) const;
    size_t IntervalStart(int interval) const;
    size_t IntervalEnd(int interval) const;  // its restart marker, or the end marker
    size_t PictureEnd() const { return DataEnd + 2; }
};

// The file's scan, or a failure of kind Unserved that says why the file is not one that can be
// read this way (another mode, several scans, damage seen in its markers).
Result<BaselineScan> ReadBaselineScan(std::span<const uint8_t> file);

}  // namespace stampora
