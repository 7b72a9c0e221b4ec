#pragma once

// What a test reads out of a JPEG to compare two of them: its marker segments, how its picture
// is coded, and every block's coefficients.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "stamping/codec/jpeg_coefficients.h"

namespace stampora::testing {

using Segment = std::pair<int, std::vector<uint8_t>>;

// Every marker segment before the first scan, with its payload: tables, frame, restart
// interval, APPn and COM.
std::vector<Segment> SegmentsWithPayloads(const std::vector<uint8_t>& file);

bool IsMetadata(int marker);
bool IsMpfIndex(const Segment& segment);
bool IsOurRecord(const Segment& segment);

// The APPn and COM segments, in their order, without our own record and without an MPF index,
// whose offsets change with the stamped picture's length.
std::vector<Segment> Metadata(const std::vector<uint8_t>& file);

// How the picture is coded, apart from its Huffman tables: each quantization table by its slot,
// the frame (its kind, baseline or progressive; size; components and their sampling) and the
// restart interval (0 for none).
struct Coding {
    std::map<int, std::vector<uint8_t>> QuantizationTables;
    int FrameMarker = 0;
    std::vector<uint8_t> Frame;
    int RestartInterval = 0;

    friend bool operator==(const Coding&, const Coding&) = default;
};

Coding CodingOf(const std::vector<uint8_t>& file);

// Each block's coefficients of the whole picture, component by component; the blocks that only
// fill a partial iMCU, which no decoder shows, as zeros.
BlockRegion AllBlocks(const std::vector<uint8_t>& file);

}  // namespace stampora::testing
