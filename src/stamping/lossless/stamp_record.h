#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "stamping/codec/decoded_photo.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/drawing/strip_band.h"
#include "stamping/output/exif_dimensions.h"
#include "stamping/result.h"

namespace stampora {

// What a lossless stamp keeps in the photo so that it can be taken off again: the rectangle of
// iMCUs it replaced and, as a small JPEG coded like the photo, the blocks that stood there.
struct StampRecord {
    int McuX = 0;
    int McuY = 0;
    int McuColumns = 0;
    int McuRows = 0;
    std::vector<uint8_t> OriginalBlocks;  // a JPEG
    // The stamp's blocks needed codes the photo's Huffman tables lacked: a DHT segment of the
    // stamp's own, just before the scan, defines them again with those codes added.
    bool AddedTables = false;
    // The stamp stands on a band added under the picture, which kept every block: nothing to
    // put back, the band is taken off.
    bool OnStrip = false;
    // The band's stored side and thickness in pixels (0 where an older record does not say), and
    // the EXIF dimension fields of the photo it was added to.
    StoredSide StripSide = StoredSide::Bottom;
    int32_t StripThickness = 0;
    ExifDimensionValues SourceExifDimensions{};
    // A digest of the rectangle's coefficients as the stamp left them, kept in a segment of its
    // own beside the record (where older programs pass it over): taking the stamp off first sees
    // that they are still so, since a program that turned, cut or coded the photo again may have
    // kept our segments. Nothing in a record from before it was kept.
    std::optional<uint64_t> LeftAs;
};

// The digest of the coefficients of a region whose first iMCU is (mcuX, mcuY) in the photo.
uint64_t DigestOf(const BlockRegion& blocks, const JpegLayout& layout, int mcuX, int mcuY);

// The record as APP9 segments of our own, split where one segment cannot hold it.
std::vector<JpegSegment> RecordSegments(const StampRecord& record);

bool IsRecordSegment(const JpegSegment& segment);
// A segment of the record or of its digest.
bool IsStampSegment(const JpegSegment& segment);

// The photo's record, nothing when it has none, or a failure when its segments do not make one.
Result<std::optional<StampRecord>> FindRecord(std::span<const JpegSegment> segments);

// True when the file's header holds a part of our record: only the segments before the picture
// are looked at, each skipped by its length, so that a folder walk can ask it of every photo.
// A file that cannot be read without moving its access time is not looked into (false).
bool FileCarriesRecord(const std::filesystem::path& file);

// The segments without the record's.
std::vector<JpegSegment> WithoutRecord(std::span<const JpegSegment> segments);

}  // namespace stampora
