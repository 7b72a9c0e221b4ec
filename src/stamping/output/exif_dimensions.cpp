/*
 * Finds the size fields inside an EXIF segment and reads or overwrites them in place, so the
 * segment keeps its length and its other offsets stay valid. Setting, reading and restoring share
 * one walk, which numbers the fields 0 to 3; that numbering ties a value read earlier to the field
 * it is restored to.
 */
#include "stamping/output/exif_dimensions.h"

#include <cstring>
#include <optional>
#include <span>

#include "stamping/codec/byte_order.h"

namespace stampora {

namespace {

constexpr size_t TiffStart = 6;  // after "Exif\0\0"
constexpr uint16_t ExifIfdTag = 0x8769;
constexpr int ShortType = 3;
constexpr int LongType = 4;

// A view into a segment's data, so writes through it change the segment, which must outlive it.
// Offsets count from the byte-order mark, as those stored in the TIFF do.
struct Tiff {
    std::span<uint8_t> Bytes;
    ByteOrder Order;

    bool Holds(size_t at, size_t size) const {
        // Subtracting, rather than adding `at` and `size`, keeps a huge offset from the file from
        // wrapping round and passing.
        return at <= Bytes.size() && size <= Bytes.size() - at;
    }
    uint32_t Read(size_t at, int width) const { return ReadNumber(Bytes, at, width, Order); }
};

// Calls `entry` with each 12-byte entry's offset of the IFD at `ifd`, while it lies whole.
template <typename Entry>
void ForEachEntry(const Tiff& tiff, size_t ifd, Entry entry) {
    if (!tiff.Holds(ifd, 2)) {
        return;
    }
    const uint32_t count = tiff.Read(ifd, 2);
    // Entries follow the 2-byte count: an IFD at 8 has them at 10, 22, 34. A count larger than the
    // data holds ends the walk at the last whole entry.
    for (uint32_t i = 0; i < count && tiff.Holds(ifd + 2 + 12 * size_t{i}, 12); ++i) {
        entry(ifd + 2 + 12 * size_t{i});
    }
}

// The field's value, where it is one number of a type the size can be written in.
std::optional<uint32_t> FieldValue(const Tiff& tiff, size_t entry) {
    const uint32_t type = tiff.Read(entry + 2, 2);
    if (tiff.Read(entry + 4, 4) != 1) {
        return std::nullopt;
    }
    if (type == LongType) {
        return tiff.Read(entry + 8, 4);
    }
    if (type == ShortType) {
        // A short fills the first two of the four value bytes. Big-endian 4000 is 0F A0 00 00,
        // which read as four bytes would give 262144000.
        return tiff.Read(entry + 8, 2);
    }
    return std::nullopt;
}

void SetField(const Tiff& tiff, size_t entry, uint32_t value) {
    const uint32_t type = tiff.Read(entry + 2, 2);
    if (tiff.Read(entry + 4, 4) != 1) {
        return;
    }
    if (type == LongType) {
        WriteNumber(tiff.Bytes, entry + 8, 4, value, tiff.Order);
    } else if (type == ShortType && value <= 0xFFFF) {
        WriteNumber(tiff.Bytes, entry + 8, 2, value, tiff.Order);
    }
}

// Calls `field` with each dimension field's entry and its place in ExifDimensionValues.
template <typename Field>
void ForEachDimensionField(const Tiff& tiff, Field field) {
    // Only noted during the first walk and followed after it; 0 means that IFD0 has no pointer to
    // the Exif IFD.
    size_t exifIfd = 0;
    ForEachEntry(tiff, tiff.Read(4, 4), [&](size_t entry) {
        switch (tiff.Read(entry, 2)) {
            case 0x0100: field(entry, 0); break;
            case 0x0101: field(entry, 1); break;
            case ExifIfdTag: exifIfd = tiff.Read(entry + 8, 4); break;
            default: break;
        }
    });
    if (exifIfd == 0) {
        return;
    }
    ForEachEntry(tiff, exifIfd, [&](size_t entry) {
        switch (tiff.Read(entry, 2)) {
            case 0xA002: field(entry, 2); break;
            case 0xA003: field(entry, 3); break;
            default: break;
        }
    });
}

// The photo's EXIF block as a TIFF, in the first EXIF segment; nothing where it reads as none.
std::optional<Tiff> FindTiff(std::vector<JpegSegment>& segments) {
    for (auto& segment : segments) {
        auto& data = segment.Data;
        // The 8 bytes past the prefix are the TIFF header, so the IFD0 offset at 4 can be read
        // without a further check. Other APP1 data, such as XMP, is passed over.
        if (segment.Marker != 0xE1 || data.size() < TiffStart + 8 ||
            std::memcmp(data.data(), "Exif\0\0", TiffStart) != 0) {
            continue;
        }
        const std::span<uint8_t> bytes = std::span(data).subspan(TiffStart);
        if (bytes[0] == 'I' && bytes[1] == 'I') {
            return Tiff{bytes, ByteOrder::LittleEndian};
        }
        if (bytes[0] == 'M' && bytes[1] == 'M') {
            return Tiff{bytes, ByteOrder::BigEndian};
        }
        return std::nullopt;  // the first EXIF segment is the photo's
    }
    return std::nullopt;
}

}  // namespace

void SetExifDimensions(std::vector<JpegSegment>& segments, uint32_t width, uint32_t height) {
    if (const auto tiff = FindTiff(segments)) {
        ForEachDimensionField(*tiff, [&](size_t entry, size_t which) {
            // Even places are widths (0 and 2), odd ones heights (1 and 3).
            SetField(*tiff, entry, which % 2 == 0 ? width : height);
        });
    }
}

ExifDimensionValues ReadExifDimensions(std::span<const JpegSegment> segments) {
    ExifDimensionValues values{};
    // FindTiff gives a writable view, so it works on a copy here. Keeping the APP1 segments in
    // order makes it find the same block as in the original.
    std::vector<JpegSegment> copy;
    for (const JpegSegment& segment : segments) {
        if (segment.Marker == 0xE1) {
            copy.push_back(segment);
        }
    }
    if (const auto tiff = FindTiff(copy)) {
        ForEachDimensionField(*tiff, [&](size_t entry, size_t which) {
            values[which] = FieldValue(*tiff, entry).value_or(0);
        });
    }
    return values;
}

void RestoreExifDimensions(std::vector<JpegSegment>& segments, const ExifDimensionValues& values) {
    if (const auto tiff = FindTiff(segments)) {
        ForEachDimensionField(*tiff, [&](size_t entry, size_t which) {
            if (FieldValue(*tiff, entry)) {
                SetField(*tiff, entry, values[which]);
            }
        });
    }
}

}  // namespace stampora
