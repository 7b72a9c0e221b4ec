#include "stamping/jpeg_inspection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "stamping/codec/jpeg_markers.h"
#include "stamping/lossless/stamp_record.h"

namespace stampora::testing {

// Every marker segment before the first scan, with its payload: tables, frame, restart
// interval, APPn and COM.
std::vector<Segment> SegmentsWithPayloads(const std::vector<uint8_t>& file) {
    std::vector<Segment> segments;
    for (const auto& segment : stampora::HeaderSegments(file)) {
        if (segment.Marker != 0xDA) {
            const auto payload = file.begin() + static_cast<long>(segment.Payload);
            segments.emplace_back(
                segment.Marker,
                std::vector<uint8_t>(payload, payload + static_cast<long>(segment.Length)));
        }
    }
    return segments;
}

bool IsMetadata(int marker) {
    return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

bool IsMpfIndex(const Segment& segment) {
    return segment.first == 0xE2 && segment.second.size() >= 4 &&
           std::equal(segment.second.begin(), segment.second.begin() + 4, "MPF");
}

// The APPn and COM segments, in their order, without our own record and without an MPF index,
// whose offsets change with the stamped picture's length.
std::vector<Segment> Metadata(const std::vector<uint8_t>& file) {
    std::vector<Segment> metadata;
    for (auto& segment : SegmentsWithPayloads(file)) {
        if (IsMetadata(segment.first) && !IsStampSegment({segment.first, segment.second}) &&
            !IsMpfIndex(segment)) {
            metadata.push_back(std::move(segment));
        }
    }
    return metadata;
}

Coding CodingOf(const std::vector<uint8_t>& file) {
    Coding coding;
    for (const auto& [marker, data] : SegmentsWithPayloads(file)) {
        if (marker == 0xDB) {
            for (size_t at = 0; at < data.size();) {
                const size_t size = 1 + ((data[at] >> 4) != 0 ? 128 : 64);
                coding.QuantizationTables[data[at] & 0x0F] = std::vector<uint8_t>(
                    data.begin() + static_cast<long>(at),
                    data.begin() + static_cast<long>(std::min(data.size(), at + size)));
                at += size;
            }
        } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                   marker != 0xCC) {
            coding.FrameMarker = marker;
            coding.Frame = data;
        } else if (marker == 0xDD && data.size() >= 2) {
            coding.RestartInterval = (data[0] << 8) | data[1];
        }
    }
    return coding;
}

bool IsOurRecord(const Segment& segment) {
    return IsStampSegment({segment.first, segment.second});
}

// Each block's coefficients of the whole picture, component by component.
BlockRegion AllBlocks(const std::vector<uint8_t>& file) {
    auto coefficients = JpegCoefficients::Read(file);
    EXPECT_TRUE(coefficients) << EnglishText(coefficients.Failure());
    const JpegLayout& layout = (*coefficients)->Layout();
    BlockRegion all = (*coefficients)->Copy(0, 0, layout.McuColumns(), layout.McuRows());
    // Only the blocks inside the picture count: a partial iMCU's padding is never coded.
    for (size_t c = 0; c < all.Planes.size(); ++c) {
        auto& plane = all.Planes[c];
        const JpegComponent& component = layout.Components[c];
        for (int row = 0; row < plane.Rows; ++row) {
            for (int column = 0; column < plane.Columns; ++column) {
                if (row >= component.HeightInBlocks || column >= component.WidthInBlocks) {
                    std::fill_n(plane.Coefficients.begin() + (row * plane.Columns + column) * 64,
                                64, int16_t{0});
                }
            }
        }
    }
    return all;
}

}  // namespace stampora::testing
