/*
 * Turns a StampRecord into APP9 segments and back, and digests the coefficients a stamp left.
 * Writing lays the fields and the blocks out as one run of bytes, cuts it into numbered parts and
 * adds the digest as a segment of its own. Reading gathers the parts, checks that they belong
 * together, joins them and parses the fields from fixed offsets, so the two directions must change
 * together. FileCarriesRecord works on a file's bytes instead and looks only for the signature, so
 * a true from it does not promise that FindRecord will succeed.
 */
#include "stamping/lossless/stamp_record.h"

#include "stamping/codec/byte_order.h"
#include "stamping/photo_file.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

namespace stampora {

namespace {

constexpr int RecordMarker = 0xE9;  // APP9
// The closing zero byte is part of the signature: it keeps the digest's segments, which have '-'
// in that place, from passing as record parts.
constexpr std::string_view Signature{"STAMPORA\0", 9};
constexpr std::string_view DigestSignature{"STAMPORA-LEFT-AS\0", 17};
// The version byte is also the only place where OnStrip and AddedTables are stored; FindRecord
// sets both from it.
constexpr uint8_t Version = 1;
constexpr uint8_t StripVersion = 2;  // a record of a stamp on a band
constexpr uint8_t AddedTablesVersion = 3;  // of a stamp that added Huffman codes to the photo's
constexpr size_t PartHeader = Signature.size() + 1 + 2 + 2;  // version, part, parts
// A JPEG segment's 16-bit length counts its own two bytes, which leaves 65535 - 2 for the data.
// Less the 14 bytes of PartHeader, each part carries up to 65519 bytes of the record.
constexpr size_t MaxPayload = 65533;
constexpr size_t PartData = MaxPayload - PartHeader;
constexpr size_t RecordHeader = 5 * 4;  // x, y, columns, rows, length of the blocks
constexpr size_t StripFields = 1 + 4 + 4 * 4;  // after the blocks: side, thickness, EXIF sizes

Error Damaged(std::string why) {
    return Error{.Kind = ErrorKind::DamagedStampRecord, .Detail = std::move(why)};
}

// The record's bytes, put together from its parts in their order.
Result<std::vector<uint8_t>> JoinParts(std::span<const JpegSegment> segments, uint8_t& version) {
    // Keyed by part number, so the segments may stand in any order in the file and are still
    // joined from part 0 upwards. The spans point into the segments' data, which is copied only at
    // the end.
    std::map<uint32_t, std::span<const uint8_t>> parts;
    uint32_t count = 0;
    version = 0;
    for (const auto& segment : segments) {
        if (!IsRecordSegment(segment)) {
            continue;
        }
        const std::span<const uint8_t> data(segment.Data);
        // The size is checked before the version byte is read. All parts must carry the same
        // version; 0 means that no part has been seen yet.
        if (data.size() < PartHeader ||
            (data[Signature.size()] != Version && data[Signature.size()] != StripVersion &&
             data[Signature.size()] != AddedTablesVersion) ||
            (version != 0 && data[Signature.size()] != version)) {
            return Damaged("a part is too short or of an unknown version");
        }
        version = data[Signature.size()];
        const uint32_t index = ReadNumber(data, Signature.size() + 1, 2);
        const uint32_t parts_here = ReadNumber(data, Signature.size() + 3, 2);
        // emplace reports false for a part number already taken, so a repeated part is refused
        // rather than ignored.
        if (parts_here == 0 || index >= parts_here || (count != 0 && parts_here != count) ||
            !parts.emplace(index, data.subspan(PartHeader)).second) {
            return Damaged("its parts do not fit together");
        }
        count = parts_here;
    }
    // The numbers are distinct and below count by now, so an equal size proves that 0 to count - 1
    // are all there.
    if (parts.size() != count) {
        return Damaged("parts are missing");
    }
    std::vector<uint8_t> joined;
    for (const auto& [index, part] : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

bool IsDigestSegment(const JpegSegment& segment) {
    return segment.Marker == RecordMarker && segment.Data.size() == DigestSignature.size() + 8 &&
           std::memcmp(segment.Data.data(), DigestSignature.data(), DigestSignature.size()) == 0;
}

}  // namespace

// Digests are stored in photos and compared later, so any change to the steps, their order or the
// blocks skipped makes the stored ones disagree. Each plane must hold whole blocks of 64
// coefficients, as the inner loop reads 64 for every block begun.
uint64_t DigestOf(const BlockRegion& blocks, const JpegLayout& layout, int mcuX, int mcuY) {
    // FNV-1a's steps over four coefficients at a time, plane after plane, each step's product
    // folded back so that every bit reaches the low ones.
    uint64_t digest = 0xcbf29ce484222325;
    const auto mix = [&](uint64_t word) {
        digest = (digest ^ word) * 0x100000001b3;
        digest ^= digest >> 29;
    };
    for (size_t c = 0; c < blocks.Planes.size() && c < layout.Components.size(); ++c) {
        const BlockRegion::Plane& plane = blocks.Planes[c];
        const JpegComponent& component = layout.Components[c];
        // The size goes in first, so planes of different extent differ even where the extra blocks
        // are skipped below.
        mix(plane.Coefficients.size());
        for (size_t block = 0; block * 64 < plane.Coefficients.size(); ++block) {
            // Only the blocks the picture shows: those that only fill an MCU at its right or
            // bottom edge are written as the coder likes.
            const int column = mcuX * component.HorizontalSampling +
                               static_cast<int>(block) % std::max(1, plane.Columns);
            // With mcuX 3, a horizontal sampling of 2 and 4 blocks to a plane row, block 5 is at
            // column 3 * 2 + 5 % 4 = 7, in the region's second row of blocks. The max keeps a
            // plane without columns from dividing by zero.
            const int row = mcuY * component.VerticalSampling +
                            static_cast<int>(block) / std::max(1, plane.Columns);
            if (column >= component.WidthInBlocks || row >= component.HeightInBlocks) {
                continue;
            }
            for (size_t at = block * 64; at < block * 64 + 64; at += 4) {
                uint64_t word = 0;
                for (size_t k = at; k < at + 4; ++k) {
                    // The cast to 16 bits stops a negative coefficient's sign from spreading over
                    // those already packed: -1 adds 0xFFFF and nothing above it.
                    word = word << 16 | static_cast<uint16_t>(plane.Coefficients[k]);
                }
                mix(word);
            }
        }
    }
    return digest;
}

bool IsRecordSegment(const JpegSegment& segment) {
    return segment.Marker == RecordMarker && segment.Data.size() >= Signature.size() &&
           std::memcmp(segment.Data.data(), Signature.data(), Signature.size()) == 0;
}

bool IsStampSegment(const JpegSegment& segment) {
    return IsRecordSegment(segment) || IsDigestSegment(segment);
}

std::vector<JpegSegment> RecordSegments(const StampRecord& record) {
    std::vector<uint8_t> bytes;
    for (const int value : {record.McuX, record.McuY, record.McuColumns, record.McuRows}) {
        AppendNumber(bytes, 4, static_cast<uint32_t>(value));
    }
    AppendNumber(bytes, 4, static_cast<uint32_t>(record.OriginalBlocks.size()));
    bytes.insert(bytes.end(), record.OriginalBlocks.begin(), record.OriginalBlocks.end());
    // Without a thickness the record simply ends after the blocks, a form FindRecord accepts too.
    // The order and widths here must add up to StripFields.
    if (record.OnStrip && record.StripThickness > 0) {
        bytes.push_back(static_cast<uint8_t>(record.StripSide));
        AppendNumber(bytes, 4, static_cast<uint32_t>(record.StripThickness));
        for (const uint32_t value : record.SourceExifDimensions) {
            AppendNumber(bytes, 4, value);
        }
    }

    // Rounds up: 65519 bytes make one part, 65520 make two, the second with a single byte. The
    // five numbers at the front ensure at least one part even without blocks.
    const size_t parts = (bytes.size() + PartData - 1) / PartData;
    std::vector<JpegSegment> segments;
    for (size_t part = 0; part < parts; ++part) {
        JpegSegment segment{RecordMarker, {Signature.begin(), Signature.end()}};
        // OnStrip takes precedence, so a record with both flags set reads back with OnStrip alone.
        segment.Data.push_back(record.OnStrip       ? StripVersion
                               : record.AddedTables ? AddedTablesVersion
                                                    : Version);
        AppendNumber(segment.Data, 2, static_cast<uint32_t>(part));
        AppendNumber(segment.Data, 2, static_cast<uint32_t>(parts));
        const size_t from = part * PartData;
        const size_t to = std::min(bytes.size(), from + PartData);
        segment.Data.insert(segment.Data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
                            bytes.begin() + static_cast<std::ptrdiff_t>(to));
        segments.push_back(std::move(segment));
    }
    if (record.LeftAs) {
        JpegSegment digest{RecordMarker, {DigestSignature.begin(), DigestSignature.end()}};
        AppendNumber(digest.Data, 4, static_cast<uint32_t>(*record.LeftAs >> 32));
        AppendNumber(digest.Data, 4, static_cast<uint32_t>(*record.LeftAs));
        segments.push_back(std::move(digest));
    }
    return segments;
}

Result<std::optional<StampRecord>> FindRecord(std::span<const JpegSegment> segments) {
    // No record is a normal answer, not a failure; a digest segment on its own counts as none.
    if (std::none_of(segments.begin(), segments.end(), IsRecordSegment)) {
        return std::optional<StampRecord>{};
    }
    uint8_t version = 0;
    auto joined = JoinParts(segments, version);
    if (!joined) {
        return joined.Failure();
    }
    const std::vector<uint8_t>& bytes = *joined;
    if (bytes.size() < RecordHeader) {
        return Damaged("it is too short");
    }
    StampRecord record{static_cast<int>(ReadNumber(bytes, 0, 4)),
                       static_cast<int>(ReadNumber(bytes, 4, 4)),
                       static_cast<int>(ReadNumber(bytes, 8, 4)),
                       static_cast<int>(ReadNumber(bytes, 12, 4)),
                       {}};
    const uint32_t length = ReadNumber(bytes, 16, 4);
    record.OnStrip = version == StripVersion;
    record.AddedTables = version == AddedTablesVersion;
    // A band's record from before its side and thickness were kept ends with the blocks.
    const size_t after =
        bytes.size() - RecordHeader - std::min<size_t>(length, bytes.size() - RecordHeader);
    const bool fieldsAgree = after == 0 || (record.OnStrip && after == StripFields);
    // With 141 bytes and a length of 100, 21 bytes follow the blocks, just StripFields. A length
    // of 500 is clamped to 121 above, so that the subtraction cannot wrap, and is refused here.
    // Stored numbers above the int range come out negative and are refused as well.
    if (length > bytes.size() - RecordHeader || !fieldsAgree || record.McuX < 0 ||
        record.McuY < 0 || record.McuColumns < 0 || record.McuRows < 0) {
        return Damaged("its sizes do not agree");
    }
    const size_t blocksEnd = RecordHeader + length;
    record.OriginalBlocks.assign(bytes.begin() + RecordHeader,
                                 bytes.begin() + static_cast<std::ptrdiff_t>(blocksEnd));
    if (after == StripFields) {
        // Checked before the cast, so that StripSide never holds a value beyond the last side
        // accepted.
        if (bytes[blocksEnd] > static_cast<uint8_t>(StoredSide::Left)) {
            return Damaged("its band lies on no side");
        }
        record.StripSide = static_cast<StoredSide>(bytes[blocksEnd]);
        record.StripThickness = static_cast<int32_t>(ReadNumber(bytes, blocksEnd + 1, 4));
        for (size_t i = 0; i < record.SourceExifDimensions.size(); ++i) {
            record.SourceExifDimensions[i] = ReadNumber(bytes, blocksEnd + 5 + 4 * i, 4);
        }
        // Zero is what a record without these fields leaves in StripThickness, so it may not also
        // be stored as a value.
        if (record.StripThickness <= 0) {
            return Damaged("its band has no thickness");
        }
    }
    for (const JpegSegment& segment : segments) {
        if (IsDigestSegment(segment)) {
            // High half first, as RecordSegments writes it. Should there be several digests, the
            // last one counts; with none, LeftAs stays empty.
            record.LeftAs = uint64_t{ReadNumber(segment.Data, DigestSignature.size(), 4)} << 32 |
                            ReadNumber(segment.Data, DigestSignature.size() + 4, 4);
        }
    }
    return std::optional<StampRecord>{std::move(record)};
}

bool FileCarriesRecord(const std::filesystem::path& file) {
    // The segments before the picture: a camera's EXIF, XMP and ICC profile fit in this many.
    constexpr size_t HeaderBytes = 256 * 1024;
    std::vector<uint8_t> head(HeaderBytes);
    const auto read = ReadUntouched(file, 0, head);
    if (!read || *read < 4 || head[0] != 0xFF || head[1] != 0xD8) {
        return false;
    }
    // Each segment skipped by its length, up to the picture's data.
    for (size_t at = 2; at + 4 <= *read && head[at] == 0xFF;) {
        const int marker = head[at + 1];
        const size_t length = static_cast<size_t>(head[at + 2]) << 8 | head[at + 3];
        if (marker == 0xDA || marker == 0xD9 || length < 2) {
            return false;
        }
        const size_t payload = at + 4;
        if (marker == RecordMarker && payload + Signature.size() <= *read &&
            std::memcmp(&head[payload], Signature.data(), Signature.size()) == 0) {
            return true;
        }
        at += 2 + length;
    }
    return false;
}

// Goes by signature alone, so parts that FindRecord would refuse are dropped too, along with the
// digest; the rest keep their order.
std::vector<JpegSegment> WithoutRecord(std::span<const JpegSegment> segments) {
    std::vector<JpegSegment> kept;
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(kept),
                 [](const JpegSegment& segment) { return !IsStampSegment(segment); });
    return kept;
}

}  // namespace stampora
